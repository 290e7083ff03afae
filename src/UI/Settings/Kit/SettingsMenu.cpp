#include "UI/Settings/Kit/SettingsMenu.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace orvane {

SettingsMenu::SettingsMenu(const std::string& title, const std::vector<std::string>& options, int selected,
                           std::function<void(int)> onChange, QWidget* parent)
    : QComboBox(parent) {
    setAccessibleName(QString::fromStdString(title));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setFocusPolicy(Qt::TabFocus);
    for (const auto& option : options) addItem(QString::fromStdString(option));
    setSelected(selected);
    QObject::connect(this, &QComboBox::activated, this, [onChange = std::move(onChange)](int index) {
        if (onChange) onChange(index);
    });
    // The open list sees a release over its items, or anywhere else, before the toolkit's own handling does.
    view()->viewport()->installEventFilter(this);
    view()->parentWidget()->installEventFilter(this);
}

void SettingsMenu::setSelected(int index) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void SettingsMenu::mousePressEvent(QMouseEvent* event) {
    const bool wasOpen = view()->isVisible();
    QComboBox::mousePressEvent(event);
    if (!wasOpen && view()->isVisible()) {
        openingPress_ = event->timestamp();
    } else {
        openingPress_.reset();
    }
}

bool SettingsMenu::eventFilter(QObject* watched, QEvent* event) {
    // The toolkit tells a click that opens the list from a press dragged onto an item by how long the list has been
    // open when it handles the release: on a busy machine it can handle a quick click's release late, take it for a
    // choice of the item under the pointer and close the list at once. How long the button was really down is in
    // the window system's timestamps: the release of a click that short is the click's own and leaves the list open.
    if (event->type() == QEvent::MouseButtonRelease && openingPress_) {
        const quint64 pressed = *openingPress_;
        openingPress_.reset();
        const quint64 released = static_cast<QMouseEvent*>(event)->timestamp();
        if (released >= pressed && released - pressed < quint64(QApplication::doubleClickInterval())) return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace orvane
