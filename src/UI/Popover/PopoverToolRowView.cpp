/*
 * Lays out one tool's symbol, texts, optional slider and buttons, choosing the layout by the row's
 * kind. The constructor fixes which widgets exist. Afterwards the owner asks `fits()` whether a
 * new row has the same structure, and if so `present()` writes its texts and level into the
 * existing widgets. User input goes out through the handlers, which are copied into the
 * connections and may be empty.
 */
#include "UI/Popover/PopoverToolRowView.hpp"

#include "UI/Popover/PopoverLabel.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Text/PlainText.hpp"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <cmath>

namespace orvane {

namespace {

using Role = PopoverInk::Role;
using Kind = PopoverToolRow::Kind;

constexpr double kTextPixels = 13;

int sliderPosition(double level) {
    return static_cast<int>(std::lround(level * PopoverToolRowView::kSliderSteps));
}

} // namespace

PopoverToolRowView::PopoverToolRowView(const PopoverToolRow& row, double dimmerLevel, Handlers handlers,
                                       QWidget* parent)
    : QWidget(parent), row_(row) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    symbol_ = PopoverLabel::symbol(row.symbol, kTextPixels, Role::accent, 16);
    layout->addWidget(symbol_);

    const bool isTimer = row.kind == Kind::timer;
    text_ = new PopoverLabel(PopoverInk::text(row.text), kTextPixels, isTimer ? QFont::Medium : QFont::Normal,
                             Role::primary);
    if (isTimer) {
        // The countdown's digits keep their places while it ticks.
        QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        text_->setFont(PopoverInk::font(digits, kTextPixels, QFont::Medium));
    }
    if (row.kind == Kind::shade) {
        // The longest text: it gives way to the button rather than widening the popover.
        text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text_->setMinimumWidth(40);
        text_->setToolTip(plainToolTip(PopoverInk::text(row.text)));
    }
    // One item in the row has to take the spare width so that the buttons sit at the right end.
    // For a shade it is the text, for a dimmer the slider, and for the other kinds the empty
    // stretch added below.
    layout->addWidget(text_, row.kind == Kind::shade ? 1 : 0);
    if (row.detail) {
        detail_ = new PopoverLabel(PopoverInk::text(*row.detail), 11, QFont::Normal, Role::secondary);
        layout->addWidget(detail_);
    }

    if (row.kind == Kind::dimmer) {
        slider_ = new QSlider(Qt::Horizontal);
        slider_->setRange(0, 90 * kSliderSteps);
        // Set before the signal is connected, so building the row does not call the slider
        // handler.
        slider_->setValue(sliderPosition(dimmerLevel));
        slider_->setAccessibleName(PopoverInk::text(row.text));
        if (row.sliderAccessibilityValue) {
            slider_->setAccessibleDescription(PopoverInk::text(*row.sliderAccessibilityValue));
        }
        connect(slider_, &QSlider::valueChanged, this, [slider = handlers.slider](int value) {
            if (slider) slider(static_cast<double>(value) / kSliderSteps);
        });
        layout->addWidget(slider_, 1);
    } else if (row.kind != Kind::shade) {
        layout->addStretch(1);
    }

    for (const std::string& title : row.buttons) {
        // The title is copied into the callback, because `row` may be gone by the time the button
        // is pressed.
        layout->addWidget(new PillButton(title, {}, [button = handlers.button, title] {
            if (button) button(title);
        }));
    }
}

// Compares only what `present()` cannot change: the kind, the symbol, the buttons and whether
// there is a detail label. Differing texts still fit.
bool PopoverToolRowView::fits(const PopoverToolRow& row) const {
    return row.kind == row_.kind && row.symbol == row_.symbol && row.buttons == row_.buttons &&
           row.detail.has_value() == row_.detail.has_value();
}

void PopoverToolRowView::present(const PopoverToolRow& row, double dimmerLevel) {
    text_->setText(PopoverInk::text(row.text));
    if (detail_ && row.detail) detail_->setText(PopoverInk::text(*row.detail));
    // A slider held by the user is left alone: the level follows it, not the other way round.
    if (slider_ && !slider_->isSliderDown()) {
        // Without the blocker, `setValue()` would emit `valueChanged` and send the rounded level
        // back to the handler as if the user had moved the slider.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(sliderPosition(dimmerLevel));
    }
    if (slider_ && row.sliderAccessibilityValue) {
        slider_->setAccessibleDescription(PopoverInk::text(*row.sliderAccessibilityValue));
    }
    // Kept so that the next `fits()` and `row()` see what is shown now.
    row_ = row;
}

} // namespace orvane
