#pragma once

#include "Core/Ring/Ring.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Editor/Model/RingEditorPacks.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QHBoxLayout;
class QMenu;

namespace orvane {

class KitSwitch;
class PillButton;

// The top row of the Ring editor: the shown Ring's name (with a "Preset" badge for an App Ring preset) over the
// line that says when it opens, a preset's on/off chip, the "Packs" menu and "Practice". Redraws from the store and
// the navigation whenever they change.
class RingEditorHeader final : public QWidget {
public:
    RingEditorHeader(std::shared_ptr<RingEditorController> controller, std::shared_ptr<RingEditorPacks> packs,
                     KitDetent detent, std::function<void(const Ring&)> openPractice, QWidget* parent = nullptr);

    QMenu* packsMenu() const { return packsMenu_; }
    PillButton* practiceButton() const { return practice_; }
    // The preset's switch, nullptr unless a preset is shown.
    KitSwitch* presetSwitch() const { return presetSwitch_; }

private:
    void refresh();
    // One detent when the switched-on families change while a preset's chip is shown.
    void feelPresetChange();

    std::shared_ptr<RingEditorController> controller_;
    std::shared_ptr<RingEditorPacks> packs_;
    KitDetent detent_;
    std::function<void(const Ring&)> openPractice_;
    QHBoxLayout* row_ = nullptr;
    QWidget* titleBlock_ = nullptr;
    QWidget* chip_ = nullptr;
    KitSwitch* presetSwitch_ = nullptr;
    QMenu* packsMenu_ = nullptr;
    QAction* exportItem_ = nullptr;
    PillButton* practice_ = nullptr;
    std::set<AppRingFamily> shownFamilies_;
    std::vector<Connection> connections_;
};

} // namespace orvane
