#include "UI/Settings/Kit/SettingsMenu.hpp"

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
}

void SettingsMenu::setSelected(int index) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

} // namespace orvane
