/*
 * Shows and edits the Edge Sliders settings: a switch and a menu per edge above a drawing of the
 * trackpad with a badge on either side. The controls write through the state and hold no settings
 * of their own. Two observers, one on the stored settings and one on the summary of the last
 * slide, both call refresh(), which works out a pane model and sets every changing widget from it.
 */
#include "UI/Settings/EdgeSliders/EdgeSlidersPane.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/EdgeBadge.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsPage.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"
#include "UI/Settings/Kit/TrackpadGuardDiagram.hpp"
#include "UI/Settings/Model/EdgeSlidersPaneModel.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Fixed size of the trackpad drawing, so it keeps its proportions however wide the page is.
constexpr int kDiagramWidth = 244;
constexpr int kDiagramHeight = 144;

} // namespace

EdgeSlidersPane::EdgeSlidersPane(AppState& state, KitDetent detent, std::function<bool()> reduceMotion,
                                 QWidget* parent)
    : QWidget(parent), state_(state), reduceMotion_(std::move(reduceMotion)) {
    const EdgeSliderSettings& stored = state_.edgeSliders();
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(20);

    auto* controls = new SettingsCard(std::nullopt, std::nullopt);
    switch_ = new SettingsToggle(
        "Edge Sliders",
        {"Slide one finger up or down the outer edge of the trackpad", std::nullopt, "rectangle.lefthalf.inset.filled",
         std::nullopt, true},
        stored.enabled,
        [this](bool on) {
            // Starts from the settings as they are at the click, not as they were when the pane
            // was built, so the edge assignments made since then are kept and only the switch
            // changes.
            EdgeSliderSettings changed = state_.edgeSliders();
            changed.enabled = on;
            state_.setEdgeSliders(changed);
        },
        detent);
    controls->addRow(switch_);
    // Both menus list the cases in the order of the enum, so a row's index stands for a case:
    // caseIndex() selects the row, and assign() hands the index back to the model.
    const auto titles = caseTitles<EdgeAssignment>();
    left_ = new SettingsMenu("Left edge", titles, caseIndex(stored.left),
                             [this](int index) { assign(EdgeSide::left, index); });
    controls->addRow(new SettingsRow("Left edge", {std::nullopt, std::nullopt, "arrow.left.to.line", std::nullopt, true},
                                     left_));
    right_ = new SettingsMenu("Right edge", titles, caseIndex(stored.right),
                              [this](int index) { assign(EdgeSide::right, index); });
    // Built without a divider; refresh() sets it, because the row below it comes and goes.
    rightRow_ = new SettingsRow("Right edge", {std::nullopt, std::nullopt, "arrow.right.to.line", std::nullopt, false},
                                right_);
    controls->addRow(rightRow_);
    lastSlide_ = new PlainLabel;
    TextStyle{12, QFont::Normal, true}.apply(*lastSlide_);
    lastSlideRow_ = new SettingsRow("Last slide", {std::nullopt, std::nullopt, "clock.arrow.circlepath", std::nullopt,
                                                   false},
                                    lastSlide_);
    controls->addRow(lastSlideRow_);
    cards->addWidget(controls);

    auto* listens = new SettingsCard("Where it listens",
                                     "Starts only after a clear vertical slide from the rim \u2014 never while typing, "
                                     "scrolling with two fingers, or resting a palm. 5% per step with a Liquid Glass "
                                     "HUD.");
    auto* drawing = new QWidget;
    auto* row = new QHBoxLayout(drawing);
    row->setContentsMargins(0, 16, 0, 16);
    row->setSpacing(14);
    // Each badge is aligned towards the drawing, the left one to its right side and the right one
    // to its left, so both sit against the trackpad.
    leftBadge_ = new EdgeBadge(Qt::AlignRight, detent.clock, reduceMotion_);
    diagram_ = new TrackpadGuardDiagram(std::nullopt, stored.enabled);
    diagram_->setFixedSize(kDiagramWidth, kDiagramHeight);
    rightBadge_ = new EdgeBadge(Qt::AlignLeft, detent.clock, reduceMotion_);
    // Equal stretches at both ends keep the badges and the drawing centred as the page widens.
    row->addStretch(1);
    row->addWidget(leftBadge_, 0, Qt::AlignVCenter);
    row->addWidget(diagram_, 0, Qt::AlignVCenter);
    row->addWidget(rightBadge_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    listens->addRow(drawing);
    cards->addWidget(listens);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsPage("Edge Sliders", std::nullopt, content));

    // The connections are kept in a member, and the callbacks use the widgets created above, so
    // observing starts only once all of them exist.
    observers_.push_back(state_.store().observeSettings([this](const OrvaneSettings&) { refresh(); }));
    observers_.push_back(state_.lastEdgeSlideSummary().observe([this](const auto&) { refresh(); }));
    // Sets what construction left open, such as the badges, the menus' enabled state and whether
    // the last slide is visible.
    refresh();
}

// Shared by both menus. It changes the current settings for one side and writes them back without
// touching a widget.
void EdgeSlidersPane::assign(EdgeSide side, int index) {
    state_.setEdgeSliders(EdgeSlidersPaneModel::assigning(state_.edgeSliders(), side, index));
}

// Sets everything on each call, whichever observer fired, so it must be harmless to repeat.
// Settings and summary are read afresh here, which is why the observers ignore the values they are
// given.
void EdgeSlidersPane::refresh() {
    const EdgeSliderSettings& stored = state_.edgeSliders();
    const auto model = EdgeSlidersPaneModel::make(stored, state_.lastEdgeSlideSummary().get());
    switch_->setOn(model.on);
    left_->setSelected(caseIndex(stored.left));
    right_->setSelected(caseIndex(stored.right));
    // The menus keep showing the stored choice even while the model has them disabled.
    left_->setEnabled(model.menusEnabled);
    right_->setEnabled(model.menusEnabled);
    rightRow_->setDivider(model.rightDivider);
    // The row is hidden when there is no last slide; the label then gets an empty text, so an
    // earlier summary does not linger in it.
    lastSlideRow_->setVisible(model.lastSlide.has_value());
    lastSlide_->setText(QString::fromStdString(model.lastSlide.value_or("")));
    leftBadge_->setBadge(model.left);
    rightBadge_->setBadge(model.right);
    // Uses the model's switch state, the same value the toggle shows, so the drawing and the
    // switch agree.
    diagram_->show(std::nullopt, model.on);
}

} // namespace orvane
