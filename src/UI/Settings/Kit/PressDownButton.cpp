#include "UI/Settings/Kit/PressDownButton.hpp"

#include "UI/Brand/NeutralButtonStyle.hpp"

#include <QKeyEvent>

namespace orvane {

PressDownButton::PressDownButton(QWidget* parent) : QAbstractButton(parent) {
    setProperty(NeutralButtonStyle::ownStyleProperty, true);
    setFocusPolicy(Qt::TabFocus);
}

void PressDownButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (isEnabled()) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace orvane
