#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class Workspace;

// The list of the app chooser: the installed apps that a Ring may name, once each, by name; and the search.
struct AppChooserModel {
    struct Choice {
        std::string bundleID;
        std::string name;
        std::string icon; // a theme icon name or an image path
        friend bool operator==(const Choice&, const Choice&) = default;
    };

    // Apps whose identifier a Ring may store, the first entry of each identifier kept, in name order (letter case
    // folded).
    static std::vector<Choice> choices(const std::vector<Choice>& installed);
    // The choices among the apps the workspace has installed now.
    static std::vector<Choice> choices(const Workspace& workspace);
    // The choices whose name or identifier holds the search text, in letter case folded; all for an empty search.
    static std::vector<Choice> matching(const std::vector<Choice>& choices, std::string_view search);
};

} // namespace orvane
