#pragma once

#include "Core/App/AppState.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Model/TriggersPaneModel.hpp"

#include <QWidget>

#include <map>
#include <vector>

class QSlider;

namespace orvane {

class DetentPicker;
class KeyChordRecorder;
class KeyboardLayout;
class PillButton;
class SettingsMenu;
class SettingsRow;
class SettingsToggle;
class TopEdgeReveal;
class TrackpadGuardDiagram;

// The "Triggers & Feel" pane: how the Ring opens (trigger key, the triggers that use it, the thumb corner, the
// mouse button, the toggle hot key), the trackpad guard diagram, pointing inside the Ring, and the haptics and
// sounds. Every control writes its field through the settings write path at once; everything shown follows the
// stored settings, whoever changes them.
class TriggersPane final : public QWidget {
public:
    // `hasHaptics`: whether this computer has a haptic trackpad, without which the haptics picker is left out.
    TriggersPane(AppState& state, KitDetent detent, const KeyboardLayout* layout, bool hasHaptics,
                 QWidget* parent = nullptr);

    // The controls, for the accessibility tree and tests.
    QWidget* control(TriggersPaneModel::Control control) const { return controls_.at(control); }
    SettingsRow* row(TriggersPaneModel::Control control) const { return rows_.at(control); }
    // What holds the "Thumb corner" row as it comes and goes.
    TopEdgeReveal* thumbCornerBox() const { return thumbCornerBox_; }
    SettingsRow* hotkeyRow() const { return hotkeyRow_; }
    KeyChordRecorder* hotkeyRecorder() const { return recorder_; }
    QSlider* volumeSlider() const { return volume_; }
    PillButton* playButton() const { return play_; }
    TrackpadGuardDiagram* diagram() const { return diagram_; }
    // The legend's entries ("Corner Thumb", "Edge Rims") and whether each is drawn as active.
    bool legendActive(const std::string& label) const;

private:
    QWidget* openTheRing();
    QWidget* trackpadGuards();
    QWidget* pointing();
    QWidget* haptics(bool hasHaptics);
    // The row of a menu, picker or toggle of the model.
    SettingsRow* add(TriggersPaneModel::Control control);
    void write(TriggersPaneModel::Control control, int option);
    void refresh();
    void showHotkeyStatus();

    AppState& state_;
    KitDetent detent_;
    std::map<TriggersPaneModel::Control, QWidget*> controls_;
    std::map<TriggersPaneModel::Control, SettingsRow*> rows_;
    TopEdgeReveal* thumbCornerBox_ = nullptr;
    SettingsRow* hotkeyRow_ = nullptr;
    KeyChordRecorder* recorder_ = nullptr;
    QSlider* volume_ = nullptr;
    PillButton* play_ = nullptr;
    TrackpadGuardDiagram* diagram_ = nullptr;
    std::map<std::string, QWidget*> legend_;
    std::vector<Connection> connections_;
};

} // namespace orvane
