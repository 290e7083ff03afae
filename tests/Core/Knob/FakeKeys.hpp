#pragma once

#include "Core/Actions/KeyPosting.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::test {

// Sends keystrokes to a scripted front app and logs what reached it.
class FakeKeys final : public KeyPosting {
public:
    std::optional<std::int32_t> frontmostPID() const override { return front; }
    bool post(const KeyChord& chord, std::int32_t pid) override {
        if (pid != front) return false;
        posted.push_back(chord.keyCode);
        chords.push_back(chord);
        return true;
    }
    std::optional<std::int32_t> front = 42;
    // The key codes, and the whole chords, in the order they were sent.
    std::vector<int> posted;
    std::vector<KeyChord> chords;
};

} // namespace orvane::test
