#pragma once

#include "Core/Ring/KeyChord.hpp"

#include <cstdint>
#include <optional>

namespace orvane {

// Sends keystrokes to the app in front.
class KeyPosting {
public:
    virtual ~KeyPosting() = default;

    // The process identifier of the frontmost app, when there is one.
    virtual std::optional<std::int32_t> frontmostPID() const = 0;
    // Posts the chord (key down, key up, marked as the program's own) only while `pid` is still the frontmost app's;
    // true when it was sent.
    virtual bool post(const KeyChord& chord, std::int32_t pid) = 0;
};

} // namespace orvane
