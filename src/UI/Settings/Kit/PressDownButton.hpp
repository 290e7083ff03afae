#pragma once

#include <QAbstractButton>

namespace orvane {

// The base of the kit's custom-drawn buttons: it takes the keyboard by Tab, acts on Space, Return and Enter like a
// click, and leaves all drawing to the subclass, which shows the press (darker while held down) and the focus ring.
class PressDownButton : public QAbstractButton {
public:
    explicit PressDownButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace orvane
