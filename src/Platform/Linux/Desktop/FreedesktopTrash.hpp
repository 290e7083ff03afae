#pragma once

#include "Platform/Trash.hpp"

#include <filesystem>

namespace orvane::linux_platform {

// The home trash of the FreeDesktop layout: "files" holds the deleted items, "info" one ".trashinfo" entry per
// item, and "directorysizes" a cache of folder sizes. Emptying removes each item before its entry (so an entry
// never outlives an item it could be restored from), then whatever is left in both folders.
class FreedesktopTrash final : public Trash {
public:
    // The trash under $XDG_DATA_HOME (else ~/.local/share), as it is when the object is made.
    FreedesktopTrash();
    explicit FreedesktopTrash(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::optional<std::string> empty() override;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

} // namespace orvane::linux_platform
