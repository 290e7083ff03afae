#pragma once

#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"

#include <functional>

namespace orvane {

class KitSwitch;

// A settings row with a switch. The host stores what the switch asks and hands the stored value back; every change
// of that value while the row is shown plays one detent, whoever made it. A disabled row is drawn at half strength
// and its switch does not move.
class SettingsToggle final : public SettingsRow {
public:
    SettingsToggle(const std::string& title, Look look, bool isOn, std::function<void(bool)> onChange,
                   KitDetent detent, QWidget* parent = nullptr);

    // The stored value.
    void setOn(bool on);
    void setRowEnabled(bool enabled);
    KitSwitch* toggle() const { return switch_; }

private:
    SettingsToggle(const std::string& title, Look look, KitSwitch* control, bool isOn,
                   std::function<void(bool)> onChange, KitDetent detent, QWidget* parent);

    KitSwitch* switch_;
    bool on_;
    KitDetent detent_;
};

} // namespace orvane
