#pragma once

#include "Platform/DesktopIcons.hpp"

namespace orvane::sim {

// The desktop's icon switch, which a test can take away or make ignore writes.
class SimDesktopIcons final : public DesktopIcons {
public:
    std::optional<bool> areHidden() const override {
        if (!offered_) return std::nullopt;
        return hidden_;
    }
    bool setHidden(bool hidden) override {
        if (!offered_) return false;
        if (!ignoring_) hidden_ = hidden;
        return true;
    }
    // The desktop has no switch for its icons.
    void setOffered(bool offered) { offered_ = offered; }
    // The write is accepted but nothing changes.
    void setIgnoring(bool ignoring) { ignoring_ = ignoring; }

private:
    bool offered_ = true;
    bool hidden_ = false;
    bool ignoring_ = false;
};

} // namespace orvane::sim
