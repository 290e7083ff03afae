#pragma once

#include "UI/Spike/FeelLabContext.hpp"

#include <QWidget>

#include <vector>

class QLabel;

namespace orvane {

class DetentPicker;
class PillButton;
class SettingsMenu;
class LabStatusPill;
class TestSpinPad;

// The lab's Input & Feel tab: the test-spin pad with its hint and Test/Reset buttons beside the crown-sound
// profiles, the feel and trigger settings and the hardware pills. Every control writes the user's real settings
// through the state. Main thread only.
class InputFeelTab final : public QWidget {
public:
    explicit InputFeelTab(FeelLabContext context, QWidget* parent = nullptr);

    TestSpinPad& pad() { return *pad_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* padColumn();
    QWidget* controlsColumn();
    QWidget* settingsGrid();
    QWidget* hardwareSection();
    void showSettings();
    void showHardware();

    FeelLabContext context_;
    TestSpinPad* pad_ = nullptr;
    QLabel* hint_ = nullptr;
    std::vector<PillButton*> profiles_;
    SettingsMenu* trigger_ = nullptr;
    SettingsMenu* mouseButton_ = nullptr;
    SettingsMenu* corner_ = nullptr;
    DetentPicker* sensitivity_ = nullptr;
    DetentPicker* strength_ = nullptr;
    PillButton* grant_ = nullptr;
    LabStatusPill* trackpads_ = nullptr;
    LabStatusPill* touchpad_ = nullptr;
    LabStatusPill* haptics_ = nullptr;
    LabStatusPill* eventTap_ = nullptr;
    LabStatusPill* velocity_ = nullptr;
    std::vector<Connection> observers_;
};

} // namespace orvane
