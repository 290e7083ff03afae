#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Rect.hpp"

#include <cstdint>

struct _XDisplay;

namespace orvane::linux_platform {

// The widest span X draws in: its sizes are 16-bit. Values other clients hand over (frame extents, work areas) are
// cut to it before any sum.
constexpr long kLargestPixelSpan = 65535;
// Well beyond any screen, and small enough that sums of a few such values never overflow an int.
constexpr std::int64_t kPixelLimit = std::int64_t(1) << 20;

// A rectangle in X root-window coordinates: pixels, y down, origin at the root's top-left corner.
struct XRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const XRect&, const XRect&) = default;

    // A rectangle computed in a wide type, each value kept within the pixel limit (sizes not below 0).
    static XRect clamped(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
    // The common part of two rectangles; empty when they do not overlap.
    static XRect intersection(const XRect& a, const XRect& b);
};

// The one conversion between X root coordinates and the model's global space (y up, origin at the bottom-left of
// the main screen). `mainScreen` is the primary monitor's rectangle in root coordinates.
struct X11Coordinates {
    XRect mainScreen;

    Point toModel(double x, double y) const { return {x - mainScreen.x, (mainScreen.y + mainScreen.height) - y}; }
    Point toX(Point p) const { return {p.x + mainScreen.x, (mainScreen.y + mainScreen.height) - p.y}; }

    Rect toModel(const XRect& r) const {
        const Point bottomLeft = toModel(r.x, double(r.y) + r.height);
        return {bottomLeft, double(r.width), double(r.height)};
    }
    // Rounded to whole pixels and kept within the pixel limit; the top-left corner keeps its position exactly when
    // the model rectangle came from X.
    XRect toX(const Rect& r) const;

    // The conversion of the display's screen as it is now: the main screen is the primary monitor, else the first,
    // else the whole root window.
    static X11Coordinates current(_XDisplay* display, unsigned long root);
};

} // namespace orvane::linux_platform
