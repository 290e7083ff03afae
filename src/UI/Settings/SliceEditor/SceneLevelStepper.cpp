/*
 * Adapts a Qt double spin box to one Knob: stepping and clamping stay with Qt, the text comes from
 * SceneSteps, and each changed value goes to the callback.
 */
#include "UI/Settings/SliceEditor/SceneLevelStepper.hpp"

#include "UI/Settings/Kit/DigitsFont.hpp"
#include "UI/Settings/SliceEditor/Model/SceneSteps.hpp"

#include <QLineEdit>
#include <QWheelEvent>

namespace orvane {

SceneLevelStepper::SceneLevelStepper(std::string knobID, double level, double lower, double upper, double step,
                                     std::function<void(double)> onStep, QWidget* parent)
    : QDoubleSpinBox(parent), knobID_(std::move(knobID)) {
    // Set before the range and the level, because Qt rounds both to the decimals in force: with
    // its default of two, a level of 0.123 would be kept as 0.12.
    setDecimals(6);
    setRange(lower, upper);
    setSingleStep(step);
    setValue(level);
    setAccelerated(false);
    setFocusPolicy(Qt::StrongFocus);
    lineEdit()->setReadOnly(true);
    // The digits keep their width as the level moves.
    setFont(monospacedDigits(font()));
    setAccessibleName(QStringLiteral("Level"));
    // Connected after setValue, so the starting level is not reported as a step.
    if (onStep) QObject::connect(this, &QDoubleSpinBox::valueChanged, this, [onStep = std::move(onStep)](double value) {
        onStep(value);
    });
}

void SceneLevelStepper::wheelEvent(QWheelEvent* event) {
    if (hasFocus()) QDoubleSpinBox::wheelEvent(event);
    else event->ignore();
}

QString SceneLevelStepper::textFromValue(double value) const {
    return QString::fromStdString(SceneSteps::levelText(knobID_, value));
}

} // namespace orvane
