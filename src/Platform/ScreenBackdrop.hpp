#pragma once

#include "Platform/PixelImage.hpp"

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// A part of the desktop in the window system's own device pixels: y down from the top-left of the whole desktop,
// as a window's native geometry gives it.
struct DesktopArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const DesktopArea&, const DesktopArea&) = default;
};

// What lies on screen behind a window about to appear: captured once (when the Ring opens) and frosted on our side
// (FrostBlur), so a glass surface looks the same on every desktop, with or without a compositor.
class ScreenBackdrop {
public:
    virtual ~ScreenBackdrop() = default;
    // Empty when captures work; otherwise why they do not.
    virtual std::string unavailableReason() const = 0;
    // The picture of `area` into `into`, made the area's size; parts of it off the screen are transparent. An `into`
    // of that size already is written over in place: a capture at every opening then touches no fresh memory, whose
    // pages would cost the opening more than the copy. False when the desktop cannot be captured (logged).
    virtual bool captureInto(const DesktopArea& area, PixelImage& into) = 0;
    // Sends the request for the picture of `area` without waiting: the next captureInto of the same area only reads
    // the answer, which may have come meanwhile. Nothing where a capture has no such request.
    virtual void ask(const DesktopArea&) {}
    // Gives back the memory kept for the next capture's speed (the Ring has rested a while); the next capture
    // touches fresh pages again.
    virtual void releaseKeptMemory() {}
    // A copy of what lies in `area`, to be made later: the server is asked (or its answer to `ask` read) now, and the
    // call returned, run on any thread, writes the picture into the one it is given, as captureInto would. Null when
    // the desktop cannot be captured (logged). Until the call has run or been dropped, the next capture waits for it.
    virtual std::function<void(PixelImage&)> captureLater(const DesktopArea& area) {
        PixelImage picture;
        if (!captureInto(area, picture)) return nullptr;
        return [picture = std::move(picture)](PixelImage& into) { into = picture; };
    }
    // The same into a picture of its own; none when the desktop cannot be captured.
    std::optional<PixelImage> capture(const DesktopArea& area) {
        PixelImage picture;
        if (!captureInto(area, picture)) return std::nullopt;
        return picture;
    }
};

} // namespace orvane
