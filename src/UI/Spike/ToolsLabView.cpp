/*
 * Builds one scrolling column of four cards and redraws each card from the live values behind it.
 * The section functions create the widgets and keep pointers to those that change; the matching
 * show functions fill them in. Input goes to model_ or straight to AppState. Observers on the
 * tools, the screens and the settings call the show functions, which ignore the value they are
 * handed and read what they show anew. They use the widget pointers unchecked, so the sections
 * must be built first.
 */
#include "UI/Spike/ToolsLabView.hpp"

#include "Core/Models/EdgeAssignment.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/DigitsFont.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// The titles follow the order of allCases, so a menu index is also a position in allCases; indexOf
// and the menu callbacks in edgeSection count on that.
std::vector<std::string> edgeTitles() {
    std::vector<std::string> titles;
    for (EdgeAssignment side : allCases<EdgeAssignment>()) titles.emplace_back(title(side));
    return titles;
}

// The inverse of indexing allCases: the first case gives 0, the third gives 2. A value that is not
// among the cases would give the number of cases, one past the last valid menu index.
int indexOf(EdgeAssignment side) {
    const auto& cases = allCases<EdgeAssignment>();
    return int(std::find(cases.begin(), cases.end(), side) - cases.begin());
}

// A row of controls without a title of its own, inside a card.
QWidget* controlRow(std::initializer_list<QWidget*> widgets, int spacing) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(spacing);
    for (QWidget* widget : widgets) line->addWidget(widget);
    line->addStretch(1);
    return row;
}

} // namespace

// context_ is declared before model_, so it is already filled when model_ is built. The
// initializer reads context_ and not the parameter, which has been moved from by then; swapping
// the two members would break this.
ToolsLabView::ToolsLabView(FeelLabContext context, QWidget* parent)
    : QScrollArea(parent),
      context_(std::move(context)),
      model_({context_.knobs.dimmer(), context_.knobs.timer(), context_.knobs.shade(),
              context_.knobs.externalDisplays(), context_.platform.screens, context_.platform.displayBacklight,
              context_.playChime}) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setAccessibleName(QStringLiteral("Tools & Edge Sliders"));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    column->addWidget(dimmerSection());
    column->addWidget(timerSection());
    column->addWidget(displaysSection());
    column->addWidget(edgeSection());
    column->addStretch(1);
    // setWidget takes ownership of the page. Qt wants the page to have its layout before this
    // call, as a layout added afterwards would leave it invisible.
    setWidget(page);

    // Each callback captures this, and observers_ keeps what observe returns for as long as the
    // view lives. It is the last member, so it is destroyed first, before model_ and context_,
    // which the callbacks use.
    auto& knobs = context_.knobs;
    observers_.push_back(knobs.dimmer()->observe([this](const double&) { showDimmer(); }));
    if (context_.platform.compositor) {
        observers_.push_back(context_.platform.compositor->observe([this](bool) { showDimmer(); }));
    }
    observers_.push_back(knobs.timer()->state().observe([this](const WindUpTimer::State&) { showTimer(); }));
    observers_.push_back(knobs.timer()->remaining().observe([this](const double&) { showTimer(); }));
    observers_.push_back(knobs.shade()->observe([this](const ScreenShade::Alphas&) { showDisplays(); }));
    observers_.push_back(
        knobs.externalDisplays()->controls().observe([this](const ExternalDisplays::Controls&) { showDisplays(); }));
    observers_.push_back(knobs.externalDisplays()->isReading().observe([this](const bool&) { showDisplays(); }));
    if (context_.platform.screens) {
        observers_.push_back(context_.platform.screens->observe([this] { showDisplays(); }));
    }
    AppState& state = context_.state;
    observers_.push_back(state.store().observeSettings([this](const OrvaneSettings&) { showEdgeSliders(); }));
    observers_.push_back(state.isAccessibilityTrusted().observe([this](const bool&) { showEdgeSliders(); }));
    observers_.push_back(state.lastEdgeSlideSummary().observe([this](const auto&) { showEdgeSliders(); }));
    showDimmer();
    showTimer();
    showDisplays();
    showEdgeSliders();
}

QWidget* ToolsLabView::dimmerSection() {
    auto* card = new SettingsCard("Room Dimmer", "Darkens everything behind the focused window on every display. Click "
                                                 "another window and it comes forward bright. The menu bar always has "
                                                 "an Off.");
    dimmer_ = new QSlider(Qt::Horizontal);
    dimmer_->setRange(0, int(ToolsLabModel::maxDimmer));
    dimmer_->setAccessibleName(QStringLiteral("Room Dimmer"));
    // controlRow ends in a stretch that takes the spare width, so without this minimum the slider
    // would stay at its short default length.
    dimmer_->setMinimumWidth(260);
    QObject::connect(dimmer_, &QSlider::valueChanged, this, [this](int value) { model_.setDimmer(value); });
    dimmerLevel_ = styledLabel("0%", {12});
    // Equal digit widths and a fixed label width keep the Off button from shifting as the number
    // changes during a drag.
    dimmerLevel_->setFont(monospacedDigits(dimmerLevel_->font()));
    dimmerLevel_->setFixedWidth(40);
    dimmerLevel_->setAlignment(Qt::AlignCenter);
    dimmerOff_ = new PillButton("Off", {}, [this] { model_.dimmerOff(); });
    card->addRow(controlRow({dimmer_, dimmerLevel_, dimmerOff_}, 8));
    dimmerReason_ = styledLabel("", {11, QFont::Normal, true}, true);
    card->addRow(dimmerReason_);
    return card;
}

QWidget* ToolsLabView::timerSection() {
    auto* card = new SettingsCard("Wind-Up Timer", "In the Ring, one detent is one minute and nothing starts until you "
                                                   "let go; Space pauses. The menu bar counts down and a soft chime "
                                                   "ends it.");
    minutes_ = new QSpinBox;
    // The range comes before the value, because a spin box clamps what it is given and starts out
    // with 99 as its maximum.
    minutes_->setRange(int(ToolsLabModel::minMinutes), int(ToolsLabModel::maxMinutes));
    minutes_->setSuffix(QStringLiteral(" min"));
    // Set before the signal is connected, so that showing the model's minutes does not write them
    // back to the model.
    minutes_->setValue(int(model_.minutes()));
    minutes_->setAccessibleName(QStringLiteral("Minutes"));
    QObject::connect(minutes_, &QSpinBox::valueChanged, this, [this](int value) { model_.setMinutes(value); });
    auto* start = new PillButton("Start", {}, [this] { model_.start(); });
    pause_ = new PillButton("Pause", {}, [this] { model_.pauseOrResume(); });
    cancel_ = new PillButton("Cancel", {}, [this] { model_.cancel(); });
    auto* chime = new PillButton("Hear the chime", {}, [this] { model_.hearChime(); });
    card->addRow(controlRow({minutes_, start, pause_, cancel_, chime}, 10));
    timerStatus_ = styledLabel({}, {11, QFont::Normal, true});
    timerStatus_->setFont(monospacedDigits(timerStatus_->font()));
    card->addRow(controlRow({timerStatus_}, 0));
    return card;
}

QWidget* ToolsLabView::displaysSection() {
    auto* header = new QWidget;
    auto* buttons = new QHBoxLayout(header);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(new PillButton("Look again", {}, [this] { model_.lookAgain(); }));
    clearShade_ = new PillButton("Clear Sub-Zero", {}, [this] { model_.clearShade(); });
    buttons->addWidget(clearShade_);
    auto* card = new SettingsCard("Displays",
                                  "Brightness turns below 0% into Sub-Zero, a software shade over the hardware's "
                                  "floor. External displays use DDC/CI where the display and cable allow it, else a "
                                  "labeled software shade.",
                                  header);
    // A container of its own lets showDisplays empty and refill this layout without touching the
    // rest of the card.
    auto* rows = new QWidget;
    displays_ = new QVBoxLayout(rows);
    displays_->setContentsMargins(0, 0, 0, 0);
    displays_->setSpacing(0);
    card->addRow(rows);
    return card;
}

QWidget* ToolsLabView::edgeSection() {
    auto* header = new QWidget;
    auto* trailing = new QHBoxLayout(header);
    trailing->setContentsMargins(0, 0, 0, 0);
    grant_ = new PillButton("Grant Accessibility…", {std::nullopt, true, std::nullopt, false},
                            [this] { context_.state.refreshPermissions(true); });
    lastSlide_ = styledLabel({}, {11, QFont::Normal, true});
    lastSlide_->setFont(monospacedDigits(lastSlide_->font()));
    trailing->addWidget(grant_);
    trailing->addWidget(lastSlide_);
    auto* card = new SettingsCard("Edge Sliders",
                                  "Slide one finger up or down the outer edge of the trackpad. It only starts after a "
                                  "clear vertical slide that begins on the rim, never while you type, with two "
                                  "fingers, or with a palm. 5% per step.",
                                  header);
    AppState& state = context_.state;
    edgeToggle_ = new SettingsToggle("Edge Sliders", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
                                     state.edgeSliders().enabled,
                                     [&state](bool on) {
                                         // Changes one field in a copy of the current settings and
                                         // stores the whole, so the two edge assignments are kept.
                                         // The settings are read when the toggle moves, not when
                                         // the card is built; otherwise changes made in between
                                         // would be overwritten.
                                         EdgeSliderSettings sliders = state.edgeSliders();
                                         sliders.enabled = on;
                                         state.setEdgeSliders(sliders);
                                     },
                                     context_.detent);
    card->addRow(edgeToggle_);
    // Makes the callback for one of the two menus. The inner lambda copies leftSide, since the
    // parameter is gone by the time the menu calls.
    const auto side = [&state](bool leftSide) {
        return [&state, leftSide](int index) {
            // Keeps the other edge and the enabled flag, in the same way as the toggle above. The
            // index must be a position in edgeTitles, as it picks straight from allCases.
            EdgeSliderSettings sliders = state.edgeSliders();
            (leftSide ? sliders.left : sliders.right) = allCases<EdgeAssignment>()[std::size_t(index)];
            state.setEdgeSliders(sliders);
        };
    };
    left_ = new SettingsMenu("Left edge", edgeTitles(), indexOf(state.edgeSliders().left), side(true));
    right_ = new SettingsMenu("Right edge", edgeTitles(), indexOf(state.edgeSliders().right), side(false));
    card->addRow(new SettingsRow("Left edge", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true}, left_));
    card->addRow(new SettingsRow("Right edge", {}, right_));
    return card;
}

void ToolsLabView::showDimmer() {
    {
        // Without the blocker, setValue would emit valueChanged and send the rounded number back:
        // a level of 42.4 would show as 42, and setDimmer would then be called with 42. The inner
        // scope ends the blocking right after the value is set.
        const QSignalBlocker quiet(dimmer_);
        dimmer_->setValue(int(std::lround(context_.knobs.dimmer()->level())));
    }
    dimmerLevel_->setText(QString::fromStdString(model_.dimmerText()));
    dimmerOff_->setEnabled(model_.canTurnDimmerOff());
    // Where nothing can dim, the slider rests and the card says why, as the Knob does; Off stays for a kept level.
    const std::string reason = context_.knobs.dimmer()->unavailableReason();
    dimmer_->setEnabled(reason.empty());
    dimmerReason_->setText(QString::fromStdString(reason));
    dimmerReason_->setVisible(!reason.empty());
}

void ToolsLabView::showTimer() {
    pause_->setText(QString::fromStdString(model_.pauseTitle()));
    // The new title may be longer or shorter, and this makes the layout ask for the button's size
    // again.
    pause_->updateGeometry();
    pause_->setEnabled(model_.canPause());
    cancel_->setEnabled(model_.canCancel());
    timerStatus_->setText(QString::fromStdString(model_.status()));
}

void ToolsLabView::showDisplays() {
    // The rows are rebuilt from nothing each time, since the number of displays can differ from
    // one call to the next.
    KitLayout::clearLater(*displays_);
    const auto rows = model_.displays();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        QLabel* shade = nullptr;
        if (row.shade) {
            shade = styledLabel(*row.shade, {11});
            shade->setFont(monospacedDigits(shade->font()));
        }
        // The last field is true for each row that has another below it: with three displays, i +
        // 1 < 3 holds for rows 0 and 1 and fails for row 2.
        displays_->addWidget(new SettingsRow(
            row.name, {row.control, std::nullopt, std::string("display"), std::nullopt, i + 1 < rows.size()}, shade));
    }
    if (rows.empty()) displays_->addWidget(new SettingsRow("No displays", {}, nullptr));
    clearShade_->setEnabled(model_.canClearShade());
}

void ToolsLabView::showEdgeSliders() {
    const AppState& state = context_.state;
    const EdgeSliderSettings& sliders = state.edgeSliders();
    edgeToggle_->setOn(sliders.enabled);
    left_->setSelected(indexOf(sliders.left));
    right_->setSelected(indexOf(sliders.right));
    left_->setEnabled(sliders.enabled);
    right_->setEnabled(sliders.enabled);
    const auto& summary = state.lastEdgeSlideSummary().get();
    // edgeHeader gives a single value, so the grant button and the last slide never show together;
    // for a value that is neither of the two, both are hidden.
    const auto header = ToolsLabModel::edgeHeader(state.isAccessibilityTrusted().get(), sliders.enabled,
                                                  summary.has_value());
    grant_->setVisible(header == ToolsLabModel::EdgeHeader::grantAccessibility);
    lastSlide_->setVisible(header == ToolsLabModel::EdgeHeader::lastSlide);
    lastSlide_->setText(QString::fromStdString(summary.value_or("")));
}

} // namespace orvane
