#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane {

// What the program does and does not do with data, one symbol and sentence a line, naming the data folder it
// really uses.
struct PrivacySummaryLines {
    struct Line {
        std::string symbol;
        std::string text;

        bool operator==(const Line&) const = default;
    };

    // `dataFolder` is shown with "~" for `homeFolder` when it lies inside it.
    static std::vector<Line> lines(const std::filesystem::path& dataFolder, const std::filesystem::path& homeFolder);
    static std::string shownFolder(const std::filesystem::path& folder, const std::filesystem::path& homeFolder);
};

} // namespace orvane
