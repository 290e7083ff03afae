#pragma once

#include "Platform/KeyboardBacklight.hpp"

#include <optional>
#include <vector>

namespace orvane::sim {

// A keyboard light in memory, present with three steps at start; a test can remove it, report odd levels or
// refuse changes, and reads the levels that were set.
class SimKeyboardBacklight final : public KeyboardBacklight {
public:
    std::optional<KeyboardBacklightLevel> level() override { return level_; }
    bool setLevel(int value) override;

    // nullopt: no keyboard light.
    void setReported(std::optional<KeyboardBacklightLevel> level) { level_ = level; }
    void setRefusing(bool refusing) { refusing_ = refusing; }
    const std::vector<int>& setLevels() const { return setLevels_; }

private:
    std::optional<KeyboardBacklightLevel> level_ = KeyboardBacklightLevel{1, 3};
    bool refusing_ = false;
    std::vector<int> setLevels_;
};

} // namespace orvane::sim
