#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One mounted filesystem as the desktop reports it.
struct MountedVolume {
    // Where it is mounted; its last component is the name the user sees.
    std::string path;
    // Part of the machine itself; none when the device does not say.
    std::optional<bool> isInternal;
    // On a device of this machine (a network share is not).
    bool isLocal = true;
    // Its drive can be ejected or powered off.
    bool isEjectable = false;
    // Kept out of the desktop's lists (system partitions and the like).
    bool isHidden = false;

    bool operator==(const MountedVolume&) const = default;
};

// The mounted filesystems and their ejection. Main thread only. Answers come on the main thread, in the order they
// were asked for, and may come before the call returns; nothing waits on the system meanwhile (the eject Action
// runs while the Ring may still hold the pointer).
class MountedVolumes {
public:
    using Listed = std::function<void(std::vector<MountedVolume>)>;
    // False when the volume is not mounted any more or either step failed.
    using Ejected = std::function<void(bool ejected)>;

    virtual ~MountedVolumes() = default;

    virtual void volumes(Listed listed) = 0;
    // Unmounts the volume mounted at `path`, then ejects its drive (or powers it off when it has no tray).
    virtual void eject(const std::string& path, Ejected ejected) = 0;
};

} // namespace orvane
