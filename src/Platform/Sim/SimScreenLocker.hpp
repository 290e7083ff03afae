#pragma once

#include "Platform/ScreenLocker.hpp"

namespace orvane::sim {

// A session that counts its locks; a test can take the session manager away.
class SimScreenLocker final : public ScreenLocker {
public:
    bool lock() override {
        if (!available_) return false;
        ++locks_;
        return true;
    }
    void setAvailable(bool available) { available_ = available; }
    int locks() const { return locks_; }

private:
    bool available_ = true;
    int locks_ = 0;
};

} // namespace orvane::sim
