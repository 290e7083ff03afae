/*
 * Paints the bar in one of two ways. Under the pointer or during a drag the base class draws it
 * and the kept picture is not touched; otherwise the style draws a resting bar through the
 * picture, under a key hashed from the bar's state.
 */
#include "UI/Settings/Kit/KitScrollBar.hpp"

#include <QHashFunctions>
#include <QPainter>
#include <QStyleOptionSlider>

namespace orvane {

KitScrollBar::KitScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void KitScrollBar::paintEvent(QPaintEvent* event) {
    if (underMouse() || isSliderDown()) {
        QScrollBar::paintEvent(event);
        return;
    }
    // What the bar itself hands the style at rest: every part, none of them hovered or pressed.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    // Range, handle position, steps, direction, state flags and style all enter the key, so a
    // change in one of them asks for a different picture.
    const std::size_t key = qHashMulti(0, option.minimum, option.maximum, option.sliderPosition, option.pageStep,
                                       option.singleStep, option.upsideDown, option.orientation, option.state.toInt(),
                                       style());
    QPainter painter(this);
    picture_.paint(painter, *this, key, [&](QPainter& drawn) {
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &drawn, this);
    });
}

} // namespace orvane
