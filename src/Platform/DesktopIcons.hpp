#pragma once

#include <optional>

namespace orvane {

// The icons a desktop draws over its background (the files of the Desktop folder), where the desktop has a switch
// for them that other programs may turn.
class DesktopIcons {
public:
    virtual ~DesktopIcons() = default;
    // Whether they are hidden now; none when this desktop has no such switch.
    virtual std::optional<bool> areHidden() const = 0;
    // Turns the switch; false when there is none or it cannot be written. Read `areHidden()` back to learn whether
    // it took.
    virtual bool setHidden(bool hidden) = 0;
};

} // namespace orvane
