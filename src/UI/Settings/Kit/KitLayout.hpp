#pragma once

class QLayout;

namespace orvane {

struct KitLayout {
    // Empties a layout whose widgets may be running the very click that asked for it: they are hidden now and
    // deleted once control is back in the event loop.
    static void clearLater(QLayout& layout);
};

} // namespace orvane
