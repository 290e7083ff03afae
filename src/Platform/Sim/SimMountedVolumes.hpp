#pragma once

#include "Platform/MountedVolumes.hpp"

#include <algorithm>
#include <set>

namespace orvane::sim {

// The simulated mounts, answering at once: a test mounts volumes, makes some refuse to eject, and reads which ones
// were ejected.
class SimMountedVolumes final : public MountedVolumes {
public:
    void volumes(Listed listed) override { listed(volumes_); }
    void eject(const std::string& path, Ejected ejected) override {
        attempts_.push_back(path);
        const auto it = std::find_if(volumes_.begin(), volumes_.end(), [&](const auto& v) { return v.path == path; });
        const bool ejectable = it != volumes_.end() && !busy_.count(path);
        if (ejectable) volumes_.erase(it);
        ejected(ejectable);
    }

    const std::vector<MountedVolume>& mounted() const { return volumes_; }
    void mount(MountedVolume volume) { volumes_.push_back(std::move(volume)); }
    void unmount(const std::string& path) {
        std::erase_if(volumes_, [&](const auto& v) { return v.path == path; });
    }
    // The volume is in use: ejecting it fails.
    void setBusy(const std::string& path) { busy_.insert(path); }
    const std::vector<std::string>& ejectAttempts() const { return attempts_; }

private:
    std::vector<MountedVolume> volumes_;
    std::set<std::string> busy_;
    std::vector<std::string> attempts_;
};

} // namespace orvane::sim
