/*
 * Shows a labelled dot whose colour can change after construction: the colour callback handed to
 * the base class and display() share one heap-held flag.
 */
#include "UI/Spike/LabStatusPill.hpp"

#include "UI/Settings/Kit/KitColors.hpp"

namespace orvane {

LabStatusPill::LabStatusPill(const InputFeelTexts::Pill& pill, QWidget* parent)
    : LabStatusPill(std::make_shared<bool>(pill.ok), pill, parent) {}

// The callback copies `ok` before it is moved into ok_, so both reach the same bool.
LabStatusPill::LabStatusPill(std::shared_ptr<bool> ok, const InputFeelTexts::Pill& pill, QWidget* parent)
    : StatusPill(pill.label, "circle.fill",
                 [ok](bool dark) { return *ok ? KitColors::green(dark) : KitColors::orange(dark); }, parent),
      ok_(std::move(ok)) {}

void LabStatusPill::display(const InputFeelTexts::Pill& pill) {
    const QString label = QString::fromStdString(pill.label);
    if (*ok_ == pill.ok && text() == label) return;
    *ok_ = pill.ok;
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

} // namespace orvane
