#pragma once

#include "UI/Spike/FeelLabContext.hpp"
#include "UI/Spike/Model/ToolsLabModel.hpp"

#include <QScrollArea>

#include <vector>

class QLabel;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace orvane {

class PillButton;
class SettingsMenu;
class SettingsToggle;

// The lab's Tools & Edge Sliders tab: the room dimmer, the wind-up timer, the displays with their shades, and the
// Edge Slider sides, each acting at once on the program's shared tools and the stored settings, and following them
// as they change elsewhere. Main thread only.
class ToolsLabView final : public QScrollArea {
public:
    explicit ToolsLabView(FeelLabContext context, QWidget* parent = nullptr);

    ToolsLabModel& model() { return model_; }

private:
    QWidget* dimmerSection();
    QWidget* timerSection();
    QWidget* displaysSection();
    QWidget* edgeSection();
    void showDimmer();
    void showTimer();
    void showDisplays();
    void showEdgeSliders();

    FeelLabContext context_;
    ToolsLabModel model_;
    QSlider* dimmer_ = nullptr;
    QLabel* dimmerReason_ = nullptr;
    QLabel* dimmerLevel_ = nullptr;
    PillButton* dimmerOff_ = nullptr;
    QSpinBox* minutes_ = nullptr;
    PillButton* pause_ = nullptr;
    PillButton* cancel_ = nullptr;
    QLabel* timerStatus_ = nullptr;
    QVBoxLayout* displays_ = nullptr;
    PillButton* clearShade_ = nullptr;
    SettingsToggle* edgeToggle_ = nullptr;
    PillButton* grant_ = nullptr;
    QLabel* lastSlide_ = nullptr;
    SettingsMenu* left_ = nullptr;
    SettingsMenu* right_ = nullptr;
    std::vector<Connection> observers_;
};

} // namespace orvane
