#pragma once

#include "Platform/Platform.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace orvane {

class DraftField;
class KitSwitch;
class SettingsMenu;

// The inspector of a stored Ring as a whole: its name, Enabled (custom Rings), the pinned centre Knob, the apps it
// opens over (custom Rings), Duplicate, and Reset (Everyday) or Delete (custom) behind a confirmation. Every control
// commits at once and then shows what the store holds, so a refused change springs back.
class RingInspector final : public QWidget {
public:
    RingInspector(std::shared_ptr<RingEditorController> controller, const Platform& platform, KitDetent detent,
                  QWidget* parent = nullptr);

    DraftField* nameField() const { return name_; }
    KitSwitch* enabledSwitch() const { return enabled_; }
    SettingsMenu* centerPicker() const { return center_; }

private:
    // Shows the stored values again.
    void refresh();
    void showApps(const RingDefinition& ring);

    std::shared_ptr<RingEditorController> controller_;
    const Platform& platform_;
    KitDetent detent_;
    DraftField* name_ = nullptr;
    KitSwitch* enabled_ = nullptr;
    SettingsMenu* center_ = nullptr;
    QLabel* appsNote_ = nullptr;
    QVBoxLayout* apps_ = nullptr;
    std::vector<std::string> shownApps_;
    std::vector<Connection> connections_;
};

} // namespace orvane
