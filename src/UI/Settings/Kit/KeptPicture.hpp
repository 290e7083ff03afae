#pragma once

#include <QPixmap>

#include <cstddef>
#include <functional>

class QPainter;
class QWidget;

namespace orvane {

// A widget's drawing kept as a picture while everything it depends on stays the same: painting the widget again
// (a pane shown again, a frame drawn around it) copies the picture instead of drawing anew. The owner names what
// its drawing depends on as a key; the widget's size, pixel ratio and palette are added to it here.
class KeptPicture {
public:
    // Paints `widget`'s picture with `painter`, drawing it first with `draw` (on a clear picture of the widget's
    // size) when `key` or the widget's size, pixel ratio or palette changed since it was last drawn.
    void paint(QPainter& painter, const QWidget& widget, std::size_t key, const std::function<void(QPainter&)>& draw);

private:
    QPixmap picture_;
    std::size_t key_ = 0;
};

} // namespace orvane
