/*
 * Keeps display levels in a map that a test fills directly, and logs accepted volume writes so the
 * test can compare what was sent where, in order.
 */
#pragma once

#include "Core/Audio/SpeakerDisplays.hpp"

#include <map>
#include <utility>

namespace orvane::testing {

// Displays with DDC/CI speakers in memory; a speaker write lands at once and is recorded.
class FakeSpeakerDisplays final : public SpeakerDisplays {
public:
    std::vector<std::uint32_t> speakerDisplays() const override {
        std::vector<std::uint32_t> ids;
        for (const auto& [id, level] : levels) ids.push_back(id);
        return ids;
    }
    std::optional<Level> speakerLevel(std::uint32_t display) const override {
        auto it = levels.find(display);
        if (it == levels.end()) return std::nullopt;
        return it->second;
    }
    std::vector<Screen> screens() const override { return screenList; }
    bool writeSpeakerVolume(double percent, std::uint32_t display) override {
        auto it = levels.find(display);
        // An unknown display is refused before the log is touched, so writes holds accepted writes
        // alone.
        if (it == levels.end()) return false;
        writes.emplace_back(display, percent);
        // The percentage is scaled to the display's own maximum: 20 on a display with maximum 50
        // stores 10.
        it->second.current = percent / 100 * it->second.maximum;
        return true;
    }

    std::map<std::uint32_t, Level> levels;
    std::vector<Screen> screenList;
    std::vector<std::pair<std::uint32_t, double>> writes;
};

} // namespace orvane::testing
