#pragma once

#include "Base/Support/Uuid.hpp"
#include "Core/App/AppState.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Model/SelectionMarkerMotion.hpp"
#include "UI/Settings/Model/SettingsNavigation.hpp"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QTimer;
class QVBoxLayout;

namespace orvane {

class KitSwitch;

// The settings window's left column: the mascot and wordmark, the list of Rings and panes (only it scrolls), and
// the master switch with its status line. A click on an item moves the navigation there with one detent; "Add
// Ring" makes a custom Ring and opens it. Everything shown is read from the state, the store and the navigation,
// and redrawn when they change.
class SettingsSidebar final : public QWidget {
public:
    static constexpr int kWidth = 216;

    // `reduceMotion` tells whether the desktop asks for less motion: the selection capsule then jumps.
    SettingsSidebar(AppState& state, SettingsNavigation& nav, KitDetent detent, UuidSource& uuids,
                    std::function<bool()> reduceMotion = {}, QWidget* parent = nullptr);

    // The item buttons in list order, and the "Add Ring" row (for tests and the accessibility tree).
    std::vector<QAbstractButton*> items() const;
    QAbstractButton* addRingButton() const { return addRing_; }
    KitSwitch* masterSwitch() const { return masterSwitch_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    void rebuildList();
    void showSelection();
    void showMaster();
    void stepMarker();
    void placeMarker();
    // Where the capsule of the selected row goes, none when no row is selected.
    std::optional<double> selectedTop() const;
    void go(const SettingsDestination& destination);

    AppState& state_;
    SettingsNavigation& nav_;
    KitDetent detent_;
    UuidSource& uuids_;
    std::function<bool()> reduceMotion_;
    SelectionMarkerMotion marker_;
    QTimer* frames_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QAbstractButton* addRing_ = nullptr;
    QWidget* masterDot_ = nullptr;
    QLabel* masterText_ = nullptr;
    KitSwitch* masterSwitch_ = nullptr;
    std::vector<Connection> connections_;
};

} // namespace orvane
