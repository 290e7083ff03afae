#pragma once

#include <optional>
#include <string>

namespace orvane {

// The user's trash, where deleted files wait until it is emptied. Main thread only.
class Trash {
public:
    virtual ~Trash() = default;
    // Deletes everything in the trash for good; nothing when it is empty afterwards, else a short description of
    // what could not be deleted.
    virtual std::optional<std::string> empty() = 0;
};

} // namespace orvane
