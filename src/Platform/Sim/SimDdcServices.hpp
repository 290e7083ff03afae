/*
 * Hands out a list of ports held in memory and counts the searches for it, with one mutex over
 * both so that threads can search while a test changes the list.
 */
#pragma once

#include "Platform/DdcServices.hpp"

#include <mutex>

namespace orvane::sim {

// The simulated machine's DDC/CI channels, set by the test.
class SimDdcServices final : public DdcServices {
public:
    bool available() const override { return available_; }
    std::vector<DdcPort> externalServices() override {
        std::lock_guard lock(mutex_);
        ++searches_;
        return ports_;
    }

    void setAvailable(bool available) { available_ = available; }
    void setPorts(std::vector<DdcPort> ports) {
        std::lock_guard lock(mutex_);
        // Takes effect from the next search; lists already returned are copies.
        ports_ = std::move(ports);
    }
    int searches() const {
        std::lock_guard lock(mutex_);
        return searches_;
    }

private:
    mutable std::mutex mutex_;
    bool available_ = true;
    std::vector<DdcPort> ports_;
    int searches_ = 0;
};

} // namespace orvane::sim
