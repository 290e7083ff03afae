#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace orvane {

// One item that a widget draws itself (a segment, a plate, an orb), as a button of its own for assistive
// technology: no children, the widget as its parent, and the press action; the subclass says what it is called,
// where it is and what state it is in.
class DrawnItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    DrawnItemAccessible(QWidget* widget, int item) : widget_(widget), item_(item) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    QWidget* widget() const { return widget_; }
    int item() const { return item_; }
    // A rectangle in the widget's coordinates on the screen.
    QRect onScreen(const QRectF& box) const;

private:
    QPointer<QWidget> widget_;
    int item_;
};

// What assistive technology sees of a widget that draws its items itself: one element per item, made the first time
// it is asked for and kept for as long as this interface lives.
class DrawnItemsAccessible : public QAccessibleWidget {
public:
    DrawnItemsAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    ~DrawnItemsAccessible() override;

    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    // The topmost item under a point on the screen.
    QAccessibleInterface* childAt(int x, int y) const override;

protected:
    // A new element for item `index`, which this interface then keeps.
    virtual QAccessibleInterface* makeItem(int index) const = 0;

private:
    mutable std::map<int, QAccessible::Id> items_;
};

// Lets Qt make an `Interface` for every `Widget`; the first call for a pair installs it, later ones do nothing.
template <class Widget, class Interface>
void installAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* widget = dynamic_cast<Widget*>(object);
            return widget ? new Interface(widget) : nullptr;
        });
        return true;
    }();
    (void)installed;
}

} // namespace orvane
