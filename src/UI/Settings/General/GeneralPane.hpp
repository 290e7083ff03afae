#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Signal.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace orvane {

class AppState;
class GeneralPaneModel;
class PillButton;
class SettingsCard;
class SettingsMenu;
class SettingsRow;
class SettingsToggle;

// The General pane: the master switch and the login item, the welcome flow, updates, the Ring utilities, the
// backup, privacy and diagnostics, and the version. Settings go through AppState's write path and show what the
// store holds; the rest of its rules live in GeneralPaneModel. Each time it is shown its notes start over and the
// login item is read again.
class GeneralPane final : public QWidget {
public:
    struct Options {
        KitDetent detent;
        std::function<void()> openWelcome;
        std::shared_ptr<WallClock> wallClock;
        std::filesystem::path homeFolder;
    };

    GeneralPane(AppState& state, std::shared_ptr<GeneralPaneModel> model, Options options, QWidget* parent = nullptr);
    ~GeneralPane() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* appCard();
    QWidget* updatesCard();
    QWidget* utilitiesCard();
    QWidget* backupCard();
    QWidget* privacyCard();
    QWidget* versionCard();
    // A switch over one flag of the settings, written through AppState.
    SettingsToggle* fieldToggle(const std::string& title, const std::string& symbol, bool OrvaneSettings::*field,
                                bool divider);
    void showSettings();
    void showModel();
    void showUpdates();

    AppState& state_;
    std::shared_ptr<GeneralPaneModel> model_;
    Options options_;
    std::vector<Connection> connections_;

    SettingsCard* app_ = nullptr;
    SettingsToggle* master_ = nullptr;
    SettingsToggle* openAtLogin_ = nullptr;
    SettingsCard* updates_ = nullptr;
    SettingsToggle* autoCheck_ = nullptr;
    PillButton* checkNow_ = nullptr;
    SettingsToggle* recentClips_ = nullptr;
    SettingsToggle* keepMic_ = nullptr;
    SettingsMenu* colorFormat_ = nullptr;
    SettingsToggle* verticalScrub_ = nullptr;
    SettingsMenu* dragDistance_ = nullptr;
    SettingsCard* backup_ = nullptr;
    SettingsCard* diagnostics_ = nullptr;
    SettingsToggle* crashReports_ = nullptr;
    PillButton* copyInfo_ = nullptr;
};

} // namespace orvane
