#include "UI/Popover/MenuBarPopover.hpp"

#include "Core/Shell/Popover/PopoverPlacement.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane {

namespace {

Rect modelRect(const QRect& r) { return {{double(r.x()), double(r.y())}, double(r.width()), double(r.height())}; }

} // namespace

MenuBarPopover::MenuBarPopover(QWidget* content) : QWidget(nullptr, Qt::Popup), content_(content) {
    setAttribute(Qt::WA_NoMouseReplay);
    setWindowTitle(QStringLiteral("Orvane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content_);
}

void MenuBarPopover::open(std::optional<QRect> anchor) {
    anchor_ = anchor && !anchor->isEmpty() ? *anchor : QRect(QCursor::pos(), QSize(0, 0));
    adjustSize();
    place();
    show();
    raise();
}

void MenuBarPopover::place() {
    QScreen* screen = QGuiApplication::screenAt(anchor_.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const Point topLeft = PopoverPlacement::topLeft(modelRect(anchor_), {double(width()), double(height())},
                                                    modelRect(screen->availableGeometry()));
    move(static_cast<int>(topLeft.x), static_cast<int>(topLeft.y));
}

void MenuBarPopover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A popover opened upwards keeps its edge at the item as tools come and go.
    if (isVisible()) place();
}

void MenuBarPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.18f);
    painter.setPen(edge);
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

} // namespace orvane
