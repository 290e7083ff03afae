#pragma once

#include "Base/Math/Rect.hpp"

namespace orvane {

// Places a window inside a screen's visible area: it keeps its size where it fits, shrinks to the area where it
// does not, and moves just far enough to lie inside. The same arithmetic holds with y up or y down.
struct FeelLabWindowLayout {
    // An empty visible area gives a zero-size rectangle at its origin.
    static Rect fit(const Rect& frame, const Rect& visible);
};

} // namespace orvane
