#pragma once

#include "Platform/Platform.hpp"
#include "UI/Settings/Editor/Model/PresetInspectorModel.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace orvane {

class KitSwitch;
class SettingsMenu;

// The inspector of an App Ring preset, which cannot be edited in place: its family's switch, the family's apps
// found on this computer, the media players' reach (Media, while on), per-app overrides, and "Duplicate as Custom
// Ring", which makes an editable copy. Reads the settings afresh whenever they change, and the installed apps whenever
// they are read.
class PresetInspector final : public QWidget {
public:
    PresetInspector(std::shared_ptr<RingEditorController> controller, AppRingFamily family, const Platform& platform,
                    KitDetent detent, QWidget* parent = nullptr);

    KitSwitch* enabledSwitch() const { return enabled_; }
    SettingsMenu* copyTarget() const { return assignTo_; }

private:
    // The parts that follow the settings: the switch, the players block and the overrides.
    void refresh();
    // The parts that follow the installed apps: the apps found, the overrides' names and the "For" picker.
    void showInstalled();

    std::shared_ptr<RingEditorController> controller_;
    AppRingFamily family_;
    const Platform& platform_;
    KitDetent detent_;
    KitSwitch* enabled_ = nullptr;
    QLabel* detected_ = nullptr;
    QVBoxLayout* players_ = nullptr;
    QVBoxLayout* overrides_ = nullptr;
    SettingsMenu* assignTo_ = nullptr;
    std::vector<PresetInspectorModel::Option> targets_; // the "For" picker's choices
    // The "For" picker's choice: a bundle identifier, or empty to share the trigger.
    std::string assignToValue_;
    std::vector<Connection> connections_;
};

} // namespace orvane
