/*
 * Builds the page on which two goals check themselves off, with at most one card below them saying
 * what stands in the way. The constructor lays out the rows and an empty card area, subscribes to
 * the app state and fills both through refresh(). A Ring output goes to received(), where goals_
 * decides whether it meets a goal and the matching row is marked. A change of the permission or
 * the settings goes to refresh(), which rewrites the texts and swaps the card. Each row steps its
 * own bounce on the context's shared motions, woken by setMet().
 */
#include "UI/Onboarding/FirstTaskStep.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Onboarding/AccessibilityStep.hpp"
#include "UI/Onboarding/WelcomeStepFrame.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kMarkWidth = 28;
constexpr int kMarkPixels = 22;
// Where a freshly met mark starts its bounce, as a share of its size.
constexpr double kBounceFrom = 0.6;

// Index into rows_. Whatever is not firedAction lands in 1, so a third goal would need a case here
// and a longer array.
std::size_t slot(FirstTaskGoals::Goal goal) { return goal == FirstTaskGoals::Goal::firedAction ? 0 : 1; }

} // namespace

FirstTaskGoalRow::FirstTaskGoalRow(const WelcomePageContext& context, bool divider, QWidget* parent)
    : QWidget(parent), context_(context), bounce_(OrvaneMotion::detent(1)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(0);
    // The mark is drawn in the room left of the texts.
    row->addSpacing(kMarkWidth + 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new PlainLabel;
    TextStyle{13, QFont::Medium}.apply(*title_);
    title_->setWordWrap(true);
    detail_ = new PlainLabel;
    TextStyle{11.5, QFont::Normal, true}.apply(*detail_);
    detail_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    column->addLayout(row);
    if (divider) {
        auto* line = new QHBoxLayout;
        // 40 is kMarkWidth + 12, the room kept for the mark, so the divider starts where the texts
        // do. Change them together.
        line->setContentsMargins(40, 0, 0, 0);
        line->addWidget(new Hairline(Qt::Horizontal, Hairline::betweenRows));
        column->addLayout(line);
    }
    setAccessibleDescription(QStringLiteral("Not done yet"));
    // Steps the bounce and reports whether it still moves. The first frame after a wake has no
    // lastStep_ and counts as 0 seconds, so the idle time before it never reaches the spring:
    // frames at 10.000 and 10.016 give steps of 0 and 0.016.
    frames_ = context_.motions.add([this](double now) {
        const double dt = lastStep_ ? now - *lastStep_ : 0;
        lastStep_ = now;
        bounce_.step(dt);
        const bool moving = !bounce_.isResting(0.001);
        // At rest the scale lands exactly on its target, and the forgotten time makes the next
        // bounce begin with a zero step again.
        if (!moving) {
            bounce_.snap();
            lastStep_.reset();
        }
        update();
        return moving;
    });
}

// The frame callback captures this row, so it is unhooked before the members it uses are
// destroyed.
FirstTaskGoalRow::~FirstTaskGoalRow() { frames_.disconnect(); }

void FirstTaskGoalRow::setTexts(const std::string& title, const std::string& detail) {
    title_->setText(QString::fromStdString(title));
    detail_->setText(QString::fromStdString(detail));
    setAccessibleName(QString::fromStdString(title + " " + detail));
}

QString FirstTaskGoalRow::title() const { return title_->text(); }

// Without `bounce` the mark changes in place and no frames are asked for. With it, the scale jumps
// to 0.6 and springs back to 1, starting over if a bounce was still under way.
void FirstTaskGoalRow::setMet(bool met, bool bounce) {
    met_ = met;
    // Done, the line steps back into the secondary ink.
    TextStyle{13, QFont::Medium, met}.apply(*title_);
    setAccessibleDescription(met ? QStringLiteral("Done") : QStringLiteral("Not done yet"));
    if (bounce) {
        bounce_.snap(kBounceFrom);
        bounce_.target = 1;
        lastStep_.reset();
        context_.motions.wake();
    }
    update();
}

void FirstTaskGoalRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    // An open mark takes the text ink at 0.6 × 0.42, about a quarter of full opacity.
    const QColor ink = met_ ? KitColors::green(dark) : KitColors::at(palette().color(QPalette::WindowText), 0.6 * 0.42);
    // Placed by the title's laid-out top, so the mark stays beside the first line when the texts
    // wrap.
    const QRectF mark(0, title_->geometry().top(), kMarkWidth, kMarkPixels + 2);
    // The origin moves to the mark's centre before scaling, so the bounce grows from the middle.
    // The text is then drawn in a rectangle centred on that origin, from -14 to 14 across and -12
    // to 12 down.
    painter.translate(mark.center());
    painter.scale(bounce_.value, bounce_.value);
    painter.setFont(KitSymbol::font(kMarkPixels));
    painter.setPen(ink);
    painter.drawText(QRectF(-kMarkWidth / 2.0, -mark.height() / 2, kMarkWidth, mark.height()), Qt::AlignCenter,
                     KitSymbol::text(met_ ? "checkmark.circle.fill" : "circle"));
}

FirstTaskStep::FirstTaskStep(const WelcomePageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setAccessibleName(QStringLiteral("Try it live on your computer"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    auto* card = new SettingsCard(std::nullopt, std::nullopt);
    // The order has to agree with slot(): firedAction first, setKnob second.
    rows_[0] = new FirstTaskGoalRow(context_, true);
    rows_[1] = new FirstTaskGoalRow(context_, false);
    card->addRow(rows_[0]);
    card->addRow(rows_[1]);
    column->addWidget(card);
    // A layout of its own, so refresh() can empty and refill the card's place without touching the
    // goals.
    statusArea_ = new QVBoxLayout;
    statusArea_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(statusArea_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WelcomeStepFrame(
        "sparkles", "Try it live on your computer",
        "Try one Action and one Knob right now. Each checks itself off automatically.", content));

    AppState& state = context_.state;
    // Only outputs that arrive while the page is up count: the one before it appeared is not the user's try.
    connections_.push_back(state.lastRingOutput().observe([this](const auto& output) { received(output); }));
    connections_.push_back(state.isAccessibilityTrusted().observe([this](const bool&) { refresh(); }));
    connections_.push_back(state.store().observeSettings([this](const OrvaneSettings&) { refresh(); }));
    // The rows have no texts until this first pass, which needs rows_ and statusArea_ in place.
    refresh();
}

// The observers capture this page, so they are dropped before anything else of it goes.
FirstTaskStep::~FirstTaskStep() { connections_.clear(); }

FirstTaskGoalRow& FirstTaskStep::row(FirstTaskGoals::Goal goal) const { return *rows_[slot(goal)]; }

// An output that meets no goal changes nothing. Under Reduce Motion the mark switches without its
// bounce, but the detent is still felt.
void FirstTaskStep::received(const std::optional<RingOutput>& output) {
    const auto goal = goals_.receive(output);
    if (!goal) return;
    row(*goal).setMet(true, !context_.isMotionReduced());
    context_.detent.tick();
}

// The texts are set on every pass because the titles depend on how the Ring is opened. The card is
// rebuilt only when its kind changes, so an unrelated settings change leaves the shown one in
// place.
void FirstTaskStep::refresh() {
    const OrvaneSettings& settings = context_.state.settings();
    const RingOpening opening = context_.state.ringOpening();
    for (const auto goal : {FirstTaskGoals::Goal::firedAction, FirstTaskGoals::Goal::setKnob}) {
        row(goal).setTexts(FirstTaskGoals::title(goal, opening), FirstTaskGoals::detail(goal));
    }
    const auto card =
        FirstTaskGoals::statusCard(context_.state.isAccessibilityTrusted().get(), settings.masterEnabled, opening);
    // hasStatusCard_ means that a choice has been made, not that a card is visible: it turns true
    // for `none` as well. Until then, shownCard_ holds only its initial value and is not compared.
    if (hasStatusCard_ && card == shownCard_) return;
    hasStatusCard_ = true;
    shownCard_ = card;
    // The card taken down may hold the very switch whose turn changed the settings and led here.
    KitLayout::clearLater(*statusArea_);
    // Cleared before the early return, so statusCardView() gives null when no card is wanted and
    // not the one just removed.
    statusCard_ = nullptr;
    if (card == FirstTaskGoals::StatusCard::none) return;
    const bool dark = OrvaneAccent::isDark(palette());
    auto* view = new SettingsCard(std::nullopt, std::nullopt);
    if (card == FirstTaskGoals::StatusCard::allowAccessibility) {
        // Nothing is granted a step back on this desktop: the card says what is missing here and what the user does
        // about it, in the Permissions pane's words, with its "Check Again".
        const PermissionCard permission = context_.accessibility();
        view->addRow(new SettingsRow("Allow Accessibility first",
                                     {permission.remedy, std::nullopt, "hand.raised", KitColors::orange(dark), false},
                                     AccessibilityStep::checkAgain(context_, permission)));
    } else if (card == FirstTaskGoals::StatusCard::wheelOff) {
        view->addRow(new SettingsRow("Switch on the mouse wheel first",
                                     {"Your trigger key opens the Ring with a turn of the wheel: turn on “Hold trigger "
                                      "+ mouse wheel” in Triggers & Feel.",
                                      std::nullopt, "computermouse", KitColors::orange(dark), false},
                                     nullptr));
    } else {
        // The switch's callback holds the app state rather than this page. Turning it on changes
        // the settings, and their observer then brings refresh() to choose the card anew.
        AppState& state = context_.state;
        view->addRow(new SettingsToggle("Orvane is paused",
                                        {"Switch Orvane on to try these live", std::nullopt, "power",
                                         OrvaneAccent::color(dark), false},
                                        settings.masterEnabled, [&state](bool on) { state.setMasterEnabled(on); },
                                        context_.detent));
    }
    statusCard_ = view;
    statusArea_->addWidget(view);
}

} // namespace orvane
