#pragma once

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

// The mounted filesystems and their ejection. Main thread only.
class MountedVolumes {
public:
    virtual ~MountedVolumes() = default;

    virtual std::vector<MountedVolume> volumes() const = 0;
    // Unmounts the volume mounted at `path`, then ejects its drive (or powers it off when it has no tray). False
    // when it is not mounted any more or either step failed.
    virtual bool eject(const std::string& path) = 0;
};

} // namespace orvane
