#pragma once

#include "Base/Math/Point.hpp"

#include <cstdint>

namespace orvane {

// Written into the source user-data field of every key, media-key and mouse event the program posts, so that its own
// event taps pass them through untouched; the same four bytes ("ORVN") sign the toggle hot key.
inline constexpr std::int64_t syntheticInputMarker = 0x4F52564E;

// The media keys the program can press on the user's behalf.
enum class MediaKey { playPause, next, previous };

// Posts keyboard and mouse input as if the user made it. Every event is the program's own: the program's taps see
// it with syntheticInputMarker in its source user data. Each call answers false when nothing could be posted.
// Main thread.
class SyntheticInputPoster {
public:
    virtual ~SyntheticInputPoster() = default;

    // Presses and releases `keyCode` (a canonical key code) with exactly the modifiers of `flags` (event_flags
    // bits) held.
    virtual bool postKeyChord(std::uint16_t keyCode, std::uint64_t flags) = 0;
    virtual bool postMediaKey(MediaKey key) = 0;
    // One transition of a key or a mouse button (canonical button numbers: 0 left, 1 right, 2 middle, 3 and 4 the
    // side buttons), for input the program took and now hands on to the app.
    virtual bool postKey(std::uint16_t keyCode, bool isDown) = 0;
    virtual bool postMouseButton(int button, bool isDown) = 0;
    // A left-button drag in the model's global space: press at `from`, move to `to`, release there.
    virtual bool postDrag(Point from, Point to) = 0;
};

} // namespace orvane
