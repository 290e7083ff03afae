#pragma once

#include "Platform/ScreenBackdrop.hpp"

#include <optional>
#include <utility>
#include <string>

namespace orvane {

// What the region selection shows, in the pixels of the desktop picture behind it: the dragged rectangle, its size
// and a hint, decided before any drawing so it is tested without a display.
struct RegionSelectionLook {
    // A drag shorter than this on either side is a click: it selects nothing.
    static constexpr int minimumSide = 4;
    static constexpr int hintWidth = 420;
    static constexpr int hintHeight = 34;
    // Between the hint and the top (or bottom) of its screen.
    static constexpr int hintMargin = 32;
    static constexpr int sizeLabelWidth = 140;
    static constexpr int sizeLabelHeight = 24;
    static constexpr int sizeLabelGap = 6;

    // The rectangle between the two corners, inside the desktop; none before the drag starts.
    std::optional<DesktopArea> selection;
    // Whether the selection is large enough to be taken when the button is let go.
    bool isDrag = false;
    // "320 × 48" beside the selection while it is dragged.
    std::string sizeText;
    DesktopArea sizeLabel;
    std::string hint;
    DesktopArea hintFrame;

    // The rectangle a drag from pixel `anchor` to pixel `current` covers: from the smaller to the larger corner,
    // the end pixel excluded, clipped to `width` × `height`.
    static DesktopArea normalized(int anchorX, int anchorY, int currentX, int currentY, int width, int height);
    // `screen` is where the hint is centred (the main screen); it moves to the screen's bottom when the pointer or
    // the selection comes near it at the top.
    static RegionSelectionLook make(std::optional<std::pair<int, int>> anchor, int currentX, int currentY, int width,
                                    int height, const DesktopArea& screen);
};

} // namespace orvane
