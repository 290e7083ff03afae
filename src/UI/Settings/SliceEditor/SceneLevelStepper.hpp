#pragma once

#include <QDoubleSpinBox>

#include <functional>
#include <string>

namespace orvane {

// The level of a scene's Knob step: shown as the Knob shows it, with its unit, and moved only by the Knob's step
// inside its range (the arrows, the arrow keys, Page Up and Page Down); the text cannot be typed over, so no level
// off the Knob's step can be entered. Each step reports the new level.
class SceneLevelStepper final : public QDoubleSpinBox {
public:
    SceneLevelStepper(std::string knobID, double level, double lower, double upper, double step,
                      std::function<void(double)> onStep, QWidget* parent = nullptr);

protected:
    QString textFromValue(double value) const override;
    // The wheel steps only a focused stepper: scrolling the inspector past one must not change the scene.
    void wheelEvent(QWheelEvent* event) override;

private:
    std::string knobID_;
};

} // namespace orvane
