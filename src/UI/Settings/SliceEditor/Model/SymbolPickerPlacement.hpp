#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Rect.hpp"
#include "Base/Math/Size.hpp"

namespace orvane {

// Where the symbol picker opens: beside the icon button, after its trailing edge and centred on it, before its
// leading edge when the screen has no room after it, and always inside the screen's visible area. Screen pixels,
// y growing downwards.
struct SymbolPickerPlacement {
    // The gap between the button and the picker.
    static constexpr double kGap = 6;

    static Point topLeft(const Rect& anchor, Size size, const Rect& visible);
};

} // namespace orvane
