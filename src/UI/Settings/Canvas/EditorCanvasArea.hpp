#pragma once

#include "UI/Settings/Canvas/EditorCanvas.hpp"

#include <QWidget>

class QLabel;

namespace orvane {

// The Ring editor's left column: the canvas on its stage with one line of help below, or, for a stored Ring that
// cannot be built, a notice in its place.
class EditorCanvasArea final : public QWidget {
public:
    EditorCanvasArea(EditorCanvas::Actions actions, std::shared_ptr<const Clock> clock,
                     std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    // The Ring shown (none shows the notice); `editable` when it has a stored definition.
    void setRing(const Ring* ring, bool editable);
    EditorCanvas& canvas() { return *canvas_; }
    bool showsNotice() const;

private:
    EditorCanvas* canvas_;
    QLabel* hint_;
    QWidget* notice_;
};

} // namespace orvane
