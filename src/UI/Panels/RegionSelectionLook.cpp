/*
 * Works out where the selection, its size label and the hint go, from plain numbers and with no
 * state kept between calls. make() first normalizes the drag, then places the label around it, and
 * last checks whether the pointer or the selection comes close enough to the hint to push it to
 * the other end of the screen.
 */
#include "UI/Panels/RegionSelectionLook.hpp"

#include <algorithm>

namespace orvane {
namespace {

// Edges that only touch do not overlap: 0 to 10 and 10 to 20 give false.
bool overlaps(const DesktopArea& a, const DesktopArea& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

DesktopArea RegionSelectionLook::normalized(int anchorX, int anchorY, int currentX, int currentY, int width,
                                            int height) {
    // Dragging from 300, 200 back to 100, 500 gives x 100, y 200, width 200, height 300 on a
    // desktop that holds both corners.
    const int left = std::clamp(std::min(anchorX, currentX), 0, width);
    const int right = std::clamp(std::max(anchorX, currentX), 0, width);
    const int top = std::clamp(std::min(anchorY, currentY), 0, height);
    const int bottom = std::clamp(std::max(anchorY, currentY), 0, height);
    return {left, top, right - left, bottom - top};
}

RegionSelectionLook RegionSelectionLook::make(std::optional<std::pair<int, int>> anchor, int currentX, int currentY,
                                              int width, int height, const DesktopArea& screen) {
    RegionSelectionLook look;
    look.hint = "Drag over the text to grab · Esc to cancel";
    const int hintX = screen.x + (screen.width - hintWidth) / 2;
    look.hintFrame = {hintX, screen.y + hintMargin, hintWidth, hintHeight};
    DesktopArea near{currentX, currentY, 1, 1};
    if (anchor) {
        const DesktopArea area = normalized(anchor->first, anchor->second, currentX, currentY, width, height);
        look.selection = area;
        look.isDrag = area.width >= minimumSide && area.height >= minimumSide;
        look.sizeText = std::to_string(area.width) + " × " + std::to_string(area.height);
        // Below the selection's right end; above it where the desktop ends, inside it where neither fits.
        int labelY = area.y + area.height + sizeLabelGap;
        // On a desktop 1080 high, a selection from 1000 to 1070 would put the label at 1076 to
        // 1100, so it moves up to 970. One of full height gets -30 there and ends inside at 1050.
        if (labelY + sizeLabelHeight > height) labelY = area.y - sizeLabelGap - sizeLabelHeight;
        if (labelY < 0) labelY = area.y + area.height - sizeLabelHeight - sizeLabelGap;
        const int labelX = std::clamp(area.x + area.width - sizeLabelWidth, 0, std::max(width - sizeLabelWidth, 0));
        look.sizeLabel = {labelX, std::max(labelY, 0), sizeLabelWidth, sizeLabelHeight};
        near = area;
    }
    // The band tested is 98 high, the hint with its margin on both sides, so the hint moves before
    // it is reached.
    if (overlaps(near, {hintX, screen.y, hintWidth, hintMargin * 2 + hintHeight})) {
        look.hintFrame.y = screen.y + screen.height - hintMargin - hintHeight;
    }
    return look;
}

} // namespace orvane
