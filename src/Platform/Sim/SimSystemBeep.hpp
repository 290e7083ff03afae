#pragma once

#include "Platform/SystemBeep.hpp"

namespace orvane::sim {

// Counts the beeps.
class SimSystemBeep final : public SystemBeep {
public:
    void beep() override { ++count_; }
    int count() const { return count_; }

private:
    int count_ = 0;
};

} // namespace orvane::sim
