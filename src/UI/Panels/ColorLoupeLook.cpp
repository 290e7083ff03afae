/*
 * Computes the picker's layout in one pass: the pointer is clamped, the source square is centred
 * on it, and the block is placed on each axis separately. Loupe, centre cell and label then follow
 * from the block's corner.
 */
#include "UI/Panels/ColorLoupeLook.hpp"

#include <algorithm>

namespace orvane {
namespace {

// The block's start along one axis: after the pointer, or before it where it would run past the end.
int place(int pointer, int extent, int size) {
    // With a block 300 wide on a 1920 wide desktop, pointer 1500 gives 1524; pointer 1700 would
    // end at 2024, so the block starts at 1376.
    const int after = pointer + ColorLoupeLook::gap;
    if (after + size <= extent) return after;
    return std::max(0, pointer - ColorLoupeLook::gap - size);
}

} // namespace

ColorLoupeLook ColorLoupeLook::make(int pointerX, int pointerY, int width, int height) {
    ColorLoupeLook look;
    // std::clamp needs an upper bound no lower than the lower one, which the inner max ensures for
    // an empty desktop.
    look.pointerX = std::clamp(pointerX, 0, std::max(width - 1, 0));
    look.pointerY = std::clamp(pointerY, 0, std::max(height - 1, 0));
    // Half of 11 is 5, so a pointer at 0 gives a source starting at -5.
    look.source = {look.pointerX - gridSize / 2, look.pointerY - gridSize / 2, gridSize, gridSize};
    const int blockX = place(look.pointerX, width, blockWidth);
    const int blockY = place(look.pointerY, height, blockHeight);
    look.loupe = {blockX + (blockWidth - loupeSize) / 2, blockY, loupeSize, loupeSize};
    // cell reads the loupe's corner, so the loupe must be set first.
    look.centreCell = look.cell(gridSize / 2, gridSize / 2);
    look.label = {blockX + (blockWidth - labelWidth) / 2, blockY + loupeSize + spacing, labelWidth, labelHeight};
    look.hint = "Click to pick · Esc to cancel";
    return look;
}

DesktopArea ColorLoupeLook::cell(int column, int row) const {
    return {loupe.x + column * cellSize, loupe.y + row * cellSize, cellSize, cellSize};
}

SampledColor ColorLoupeLook::color(std::uint32_t pixel) {
    // Alpha is dropped: 0xFFFF8000 gives 1.0, about 0.502 and 0.
    const auto channel = [pixel](int shift) { return double((pixel >> shift) & 0xFFu) / 255.0; };
    return {channel(16), channel(8), channel(0)};
}

} // namespace orvane
