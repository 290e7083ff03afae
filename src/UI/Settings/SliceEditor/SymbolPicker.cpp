/*
 * Shows the icon picker as a popup beside the widget that asked for it and hands the picked symbol
 * to the caller's callback. The popover gets the anchor's palette and kit environment, is sized,
 * placed on the anchor's screen and shown with the keyboard in its filter field. It has no parent,
 * so it lives until it closes, and closing deletes it.
 */
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include "UI/Settings/Kit/KitEnvironment.hpp"
#include "UI/Settings/SliceEditor/Model/SymbolPickerPlacement.hpp"
#include "UI/Settings/SliceEditor/SymbolPickerPopover.hpp"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

#include <memory>

namespace orvane {

namespace {

Rect symbolPickerRect(const QRect& r) {
    return {{double(r.x()), double(r.y())}, double(r.width()), double(r.height())};
}

} // namespace

void openSymbolPicker(QWidget* anchor, const std::string& selected, std::function<void(const std::string&)> onPick) {
    if (!anchor) return;
    // A pick closes the picker before it is reported: storing it rebuilds the slice editor, anchor included. The
    // picker itself is deleted once control is back in the event loop.
    auto self = std::make_shared<QPointer<QWidget>>();
    // The callback needs the popover before the constructor has returned it, so it holds a shared
    // slot that is filled just after. The slot is a QPointer and reads null once the popover is
    // gone.
    auto* popover = new SymbolPickerPopover(selected, [self, onPick = std::move(onPick)](const std::string& symbol) {
        if (*self) (*self)->close();
        if (onPick) onPick(symbol);
    });
    *self = popover;
    popover->setWindowFlags(Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setPalette(anchor->palette());
    if (const KitEnvironment* environment = KitEnvironment::of(*anchor))
        KitEnvironment::install(*popover, *environment);
    QObject::connect(anchor, &QObject::destroyed, popover, &QWidget::close);
    // Must come before the placement, which reads the popover's width and height.
    popover->adjustSize();
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const Point topLeft = SymbolPickerPlacement::topLeft(
        symbolPickerRect(button), {double(popover->width()), double(popover->height())},
        symbolPickerRect(screen ? screen->availableGeometry() : button));
    popover->move(static_cast<int>(topLeft.x), static_cast<int>(topLeft.y));
    popover->show();
    popover->filterField()->setFocus(Qt::PopupFocusReason);
}

} // namespace orvane
