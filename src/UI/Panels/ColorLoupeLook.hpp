#pragma once

#include "Platform/ColorSampler.hpp"
#include "Platform/ScreenBackdrop.hpp"

#include <cstdint>
#include <string>

namespace orvane {

// Where the colour picker's loupe stands and what it magnifies, in the pixels of the desktop picture the picker
// shows: decided before any drawing, so it is tested without a display. The loupe and its label form one block
// that sits below and right of the pointer and moves to the other side where the desktop ends.
struct ColorLoupeLook {
    // Pixels across the magnified square; odd, so one of them is the pointer's.
    static constexpr int gridSize = 11;
    // How large one magnified pixel is drawn.
    static constexpr int cellSize = 12;
    static constexpr int loupeSize = gridSize * cellSize;
    // Between the pointer and the block, so the block never hides what is being aimed at.
    static constexpr int gap = 24;
    static constexpr int spacing = 8;
    static constexpr int labelWidth = 300;
    static constexpr int labelHeight = 30;
    static constexpr int blockWidth = labelWidth > loupeSize ? labelWidth : loupeSize;
    static constexpr int blockHeight = loupeSize + spacing + labelHeight;

    // The desktop pixel under the pointer.
    int pointerX = 0;
    int pointerY = 0;
    // The pixels shown magnified, centred on the pointer's; parts past the desktop's edge show nothing.
    DesktopArea source;
    DesktopArea loupe;
    // The pointer's own pixel inside the loupe.
    DesktopArea centreCell;
    // Below the loupe: a swatch of the pointer's colour and what to do.
    DesktopArea label;
    std::string hint;

    // `width` × `height` is the whole desktop; the pointer is clamped to it.
    static ColorLoupeLook make(int pointerX, int pointerY, int width, int height);
    // Where the loupe shows the source pixel in `column`, `row` (0 … gridSize − 1).
    DesktopArea cell(int column, int row) const;
    // A desktop pixel (0xAARRGGBB) as the colour the picker hands out.
    static SampledColor color(std::uint32_t pixel);
};

} // namespace orvane
