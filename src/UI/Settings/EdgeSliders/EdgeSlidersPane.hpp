#pragma once

#include "Base/Support/Signal.hpp"
#include "Core/App/AppState.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace orvane {

class EdgeBadge;
class SettingsMenu;
class SettingsRow;
class SettingsToggle;
class TrackpadGuardDiagram;

// The settings window's "Edge Sliders" workspace: the switch, what each trackpad rim turns, a line about the last
// slide, and a drawing of where the rims listen with a badge naming each rim's assignment. Every control writes
// the settings at once through the state; everything shown follows the stored settings and the running Edge
// Slider controller's last slide.
class EdgeSlidersPane final : public QWidget {
public:
    EdgeSlidersPane(AppState& state, KitDetent detent, std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    SettingsToggle& mainSwitch() const { return *switch_; }
    SettingsMenu& menu(EdgeSide side) const { return side == EdgeSide::left ? *left_ : *right_; }
    SettingsRow& rightRow() const { return *rightRow_; }
    SettingsRow& lastSlideRow() const { return *lastSlideRow_; }
    EdgeBadge& badge(EdgeSide side) const { return side == EdgeSide::left ? *leftBadge_ : *rightBadge_; }
    TrackpadGuardDiagram& diagram() const { return *diagram_; }

private:
    void refresh();
    void assign(EdgeSide side, int index);

    AppState& state_;
    std::function<bool()> reduceMotion_;
    SettingsToggle* switch_ = nullptr;
    SettingsMenu* left_ = nullptr;
    SettingsMenu* right_ = nullptr;
    SettingsRow* rightRow_ = nullptr;
    SettingsRow* lastSlideRow_ = nullptr;
    QLabel* lastSlide_ = nullptr;
    EdgeBadge* leftBadge_ = nullptr;
    EdgeBadge* rightBadge_ = nullptr;
    TrackpadGuardDiagram* diagram_ = nullptr;
    std::vector<Connection> observers_;
};

} // namespace orvane
