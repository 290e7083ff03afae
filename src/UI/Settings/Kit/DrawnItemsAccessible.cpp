/*
 * Gives assistive technology a tree of elements for items that have no widget of their own. The
 * parent makes each element on demand, registers it with Qt and keeps only its id, through which
 * later lookups find it again.
 */
#include "UI/Settings/Kit/DrawnItemsAccessible.hpp"

#include <QWidget>
#include <QWindow>

namespace orvane {

QWindow* DrawnItemAccessible::window() const { return widget_ ? widget_->window()->windowHandle() : nullptr; }

QAccessibleInterface* DrawnItemAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(widget_.data());
}

void* DrawnItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QRect DrawnItemAccessible::onScreen(const QRectF& box) const {
    if (!widget_) return {};
    return QRect(widget_->mapToGlobal(box.topLeft().toPoint()), box.size().toSize());
}

DrawnItemsAccessible::~DrawnItemsAccessible() {
    // Registered interfaces belong to Qt's registry, so they are deleted through their ids.
    for (const auto& [item, id] : items_) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* DrawnItemsAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    auto found = items_.find(index);
    if (found == items_.end()) found = items_.emplace(index, QAccessible::registerAccessibleInterface(makeItem(index))).first;
    return QAccessible::accessibleInterface(found->second);
}

int DrawnItemsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // An element outlives a drop in the item count: with 5 items cut to 3, item 4 stays in the map
    // but reads as -1.
    for (const auto& [item, id] : items_)
        if (QAccessible::accessibleInterface(id) == child) return item < childCount() ? item : -1;
    return -1;
}

QAccessibleInterface* DrawnItemsAccessible::childAt(int x, int y) const {
    // Going from the last item down lets the higher index win where rectangles overlap.
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* item = child(i);
        if (item && item->rect().contains(x, y)) return item;
    }
    return nullptr;
}

} // namespace orvane
