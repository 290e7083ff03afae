#pragma once

class QLayout;

namespace orvane {

struct KitLayout {
    // Empties a layout whose widgets may be running the very click that asked for it: they are hidden now and
    // deleted once control is back in the event loop.
    static void clearLater(QLayout& layout);
    // Does every layout that asked to be done, and each that this asks for in turn, before the event loop runs again.
    // A view that finds its layout over a few passes (a scroll area sizes its page to what the page asked for in the
    // pass before; a status line wraps once its width is known) is then drawn and clicked only as it stays: between
    // two passes a busy program could draw a row at a height it does not keep, its menu half under the next row,
    // which took a click on the menu. Called once a window or a view in it is shown.
    static void layOutToTheEnd();
};

} // namespace orvane
