#pragma once

#include "Platform/ScreenLocker.hpp"

namespace orvane::sim {

// A session that counts its locks and answers at once; a test can take the session manager away.
class SimScreenLocker final : public ScreenLocker {
public:
    void lock(Answer answered) override {
        if (available_) ++locks_;
        answered(available_);
    }
    void setAvailable(bool available) { available_ = available; }
    int locks() const { return locks_; }

private:
    bool available_ = true;
    int locks_ = 0;
};

} // namespace orvane::sim
