#pragma once

#include "Base/Support/Signal.hpp"
#include "UI/Settings/Model/AutomationRows.hpp"
#include "UI/Settings/Model/PermissionCards.hpp"

#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace orvane {

class AppState;
class MediaPlayers;
class SettingsCard;
class TouchDevices;
class Workspace;

// The Permissions pane: what the desktop lets the program do (Accessibility: watching and posting input; Input
// Monitoring: reading the touchpad), the media players it drives, and the privacy summary. It never asks for
// anything on its own. Each time it is shown it reads the permissions, the input devices and the players afresh; the
// permissions again on "Check Again", the players on "Refresh".
class PermissionsPane final : public QWidget {
public:
    struct Options {
        // The desktop session the program runs in.
        PermissionFacts::Session session = PermissionFacts::Session::x11;
        std::shared_ptr<TouchDevices> touchDevices;
        std::shared_ptr<MediaPlayers> mediaPlayers;
        std::shared_ptr<Workspace> workspace;
        std::filesystem::path homeFolder;
    };

    PermissionsPane(AppState& state, Options options, QWidget* parent = nullptr);

    // Lists the players on the bus again (the Automation card's "Refresh").
    void readAutomation();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleCards();
    void showPermissionCards();
    void showAutomation(const std::vector<AutomationRows::Row>& rows);

    AppState& state_;
    Options options_;
    QVBoxLayout* permissionCards_ = nullptr;
    SettingsCard* automationCard_ = nullptr;
    QVBoxLayout* automationRows_ = nullptr;
    bool cardsScheduled_ = false;
    std::vector<Connection> connections_;
};

} // namespace orvane
