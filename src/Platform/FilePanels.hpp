#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The desktop's panels for choosing a file to open, a place to save one (backups, Ring packs) or a folder. Main thread only;
// neither call blocks: `done` runs once on the main thread with the chosen absolute path, or nothing when the user
// cancelled.
class FilePanels {
public:
    struct Request {
        std::string title;
        // Where the panel starts; empty for the panel's own choice.
        std::string directory;
        // The name proposed for a file to save; unused when opening.
        std::string proposedName;
        // Filters as the user sees them, each "Description (*.ext ...)"; the first is selected.
        std::vector<std::string> filters;
        // A sentence shown in the panel about what choosing does; empty for none.
        std::string message;
        bool operator==(const Request&) const = default;
    };
    using Done = std::function<void(std::optional<std::string>)>;

    virtual ~FilePanels() = default;

    virtual void chooseFileToOpen(const Request& request, Done done) = 0;
    // The user confirms replacing an existing file in the panel itself.
    virtual void chooseFileToSave(const Request& request, Done done) = 0;
    // One folder and no files; `filters` and `proposedName` are unused.
    virtual void chooseFolder(const Request& request, Done done) = 0;
};

} // namespace orvane
