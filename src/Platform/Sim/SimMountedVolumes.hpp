#pragma once

#include "Platform/MountedVolumes.hpp"

#include <algorithm>
#include <set>

namespace orvane::sim {

// The simulated mounts: a test mounts volumes, makes some refuse to eject, and reads which ones were ejected.
class SimMountedVolumes final : public MountedVolumes {
public:
    std::vector<MountedVolume> volumes() const override { return volumes_; }
    bool eject(const std::string& path) override {
        attempts_.push_back(path);
        const auto it = std::find_if(volumes_.begin(), volumes_.end(), [&](const auto& v) { return v.path == path; });
        if (it == volumes_.end() || busy_.count(path)) return false;
        volumes_.erase(it);
        return true;
    }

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
