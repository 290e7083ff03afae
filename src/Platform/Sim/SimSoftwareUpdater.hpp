#pragma once

#include "Platform/SoftwareUpdater.hpp"

#include <vector>

namespace orvane::sim {

// An update mechanism whose state a test sets; it records what it was asked.
class SimSoftwareUpdater final : public SoftwareUpdater {
public:
    bool canCheck = true;
    std::optional<double> lastCheck;
    bool automatic = true;
    int checks = 0;
    std::vector<bool> automaticWrites;

    bool canCheckForUpdates() const override { return canCheck; }
    std::optional<double> lastUpdateCheckDate() const override { return lastCheck; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override {
        automatic = on;
        automaticWrites.push_back(on);
    }
    void checkForUpdates() override { ++checks; }
    void setChangeHandler(std::function<void()> handler) override { changed = std::move(handler); }

    // As the mechanism would, from any thread.
    void finishCheck(double when) {
        lastCheck = when;
        if (changed) changed();
    }

private:
    std::function<void()> changed;
};

} // namespace orvane::sim
