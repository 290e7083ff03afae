/*
 * Keeps a switch in step with a value the host stores. A user's flip goes to the host through the
 * change callback as a request, and the switch is then put back to the stored value, which only
 * setOn changes.
 */
#include "UI/Settings/Kit/SettingsToggle.hpp"

#include "UI/Settings/Kit/KitSwitch.hpp"

#include <QGraphicsOpacityEffect>
#include <QSignalBlocker>

namespace orvane {

SettingsToggle::SettingsToggle(const std::string& title, Look look, bool isOn, std::function<void(bool)> onChange,
                               KitDetent detent, QWidget* parent)
    : SettingsToggle(title, std::move(look), new KitSwitch, isOn, std::move(onChange), std::move(detent), parent) {}

// Takes the switch ready made, because the base class needs the pointer as its trailing control
// before switch_ is initialised.
SettingsToggle::SettingsToggle(const std::string& title, Look look, KitSwitch* control, bool isOn,
                               std::function<void(bool)> onChange, KitDetent detent, QWidget* parent)
    : SettingsRow(title, std::move(look), control, parent), switch_(control), on_(isOn), detent_(std::move(detent)) {
    switch_->setAccessibleName(QString::fromStdString(title));
    switch_->setChecked(isOn);
    QObject::connect(switch_, &QAbstractButton::toggled, this, [this, onChange = std::move(onChange)](bool on) {
        if (onChange) onChange(on);
        // The switch shows what is stored, whatever the host made of the request.
        const QSignalBlocker quiet(switch_);
        // A host that called setOn inside the callback has already changed on_, so this leaves the
        // switch where the user put it; otherwise it flips back.
        switch_->setChecked(on_);
    });
}

void SettingsToggle::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(on);
    if (isVisible()) detent_.tick();
}

void SettingsToggle::setRowEnabled(bool enabled) {
    switch_->setEnabled(enabled);
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(enabled ? 1.0 : 0.5);
    setGraphicsEffect(fade);
}

} // namespace orvane
