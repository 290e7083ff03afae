#pragma once

#include "UI/Onboarding/WelcomePageContext.hpp"

#include <QWidget>

namespace orvane {

class KeyChordRecorder;
class SettingsMenu;
class SettingsRow;
class SettingsToggle;

// The welcome flow's trigger page, "Pick how the Ring opens": the key held to open the Ring, the corner-thumb spin,
// the mouse button and the toggle hot key. Every control writes the settings at once, so the user can try the new
// trigger before going on; the page keeps nothing of its own and shows the stored settings as they change, wherever
// they were changed.
class TriggerStep final : public QWidget {
public:
    explicit TriggerStep(const WelcomePageContext& context, QWidget* parent = nullptr);

    SettingsMenu& triggerMenu() const { return *trigger_; }
    SettingsRow& triggerRow() const { return *triggerRow_; }
    SettingsToggle& cornerThumb() const { return *cornerThumb_; }
    SettingsMenu& mouseMenu() const { return *mouse_; }
    KeyChordRecorder& hotkey() const { return *hotkey_; }

private:
    void showSettings(const AppState& state);

    SettingsMenu* trigger_ = nullptr;
    SettingsRow* triggerRow_ = nullptr;
    SettingsToggle* cornerThumb_ = nullptr;
    SettingsMenu* mouse_ = nullptr;
    KeyChordRecorder* hotkey_ = nullptr;
    Connection settingsChanges_;
};

} // namespace orvane
