#pragma once

#include "Base/Support/Signal.hpp"
#include "UI/Settings/Editor/Canvas/EditorCanvas.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Editor/Model/RingEditorSelection.hpp"

#include <QWidget>

#include <vector>

class QLabel;

namespace orvane {

// The Ring editor's left column: the selected Ring's canvas on its stage with one line of help below, or, for a
// stored Ring that cannot be built, a notice in its place. Follows the store, the appearance's accent and the
// selection; hands every click, drag and move to the editor's selection steps.
class EditorCanvasArea final : public QWidget {
public:
    EditorCanvasArea(RingEditorController& editor, RingEditorSelection& selection, std::shared_ptr<const Clock> clock,
                     std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    EditorCanvas& canvas() { return *canvas_; }
    bool showsNotice() const;

private:
    void refresh();

    RingEditorController& editor_;
    EditorCanvas* canvas_;
    QLabel* hint_;
    QWidget* notice_;
    std::vector<Connection> connections_;
};

} // namespace orvane
