/*
 * Builds the welcome step that asks for the accessibility permission and keeps its card in line
 * with the current trust state. The constructor lays out a fixed privacy note under an initially
 * empty card area, and showCard fills that area from a fresh reading of the permission. Each
 * report from the trust observable rebuilds the card and, unless motion is reduced, starts an
 * entrance. The entrance value is shared: step advances it on motion frames, and the effect on the
 * card reads it when drawing.
 */
#include "UI/Onboarding/AccessibilityStep.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Onboarding/WelcomeLookEffect.hpp"
#include "UI/Onboarding/WelcomeStepFrame.hpp"
#include "UI/Settings/Kit/AllowedLabel.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"
#include "UI/Settings/Model/PermissionCards.hpp"
#include "UI/Text/PlainText.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The card's scale at entrance value 0; it grows linearly to 1, so at 0.5 the card is drawn at
// 0.98.
constexpr double kEntranceScale = 0.96;
constexpr double kEntranceRest = 0.001;

} // namespace

AccessibilityStep::AccessibilityStep(const WelcomePageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setAccessibleName(QStringLiteral("Let Orvane listen for your trigger"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    cardArea_ = new QVBoxLayout;
    cardArea_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(cardArea_);

    auto* privacy = new QHBoxLayout;
    privacy->setContentsMargins(4, 0, 4, 0);
    privacy->setSpacing(8);
    auto* lock = new PlainLabel(KitSymbol::text("lock.shield"));
    lock->setFont(KitSymbol::font(13));
    TextStyle{12.5, QFont::Normal, true}.apply(*lock);
    auto* note = new PlainLabel(QStringLiteral("Ring gestures never log what you type or record your screen or microphone."));
    TextStyle{11.5, QFont::Normal, true}.apply(*note);
    note->setWordWrap(true);
    privacy->addWidget(lock);
    // The stretch of 1 gives the note all the width the lock leaves, which is the width its text
    // wraps to.
    privacy->addWidget(note, 1);
    column->addLayout(privacy);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new WelcomeStepFrame("hand.raised", "Let Orvane listen for your trigger", context_.accessibility().note, content));
    // The first card appears without an entrance, so look_ stays null and step has nothing to do
    // until the permission is reported again.
    showCard(false);
    // The reported value is ignored because showCard reads the whole permission, with its texts
    // and buttons, from the context again.
    trustChanges_ = context_.state.isAccessibilityTrusted().observe([this](const bool&) { showCard(true); });
    frames_ = context_.motions.add([this](double now) { return step(now); });
}

// Both callbacks capture this, so they are disconnected before any member they use is destroyed.
AccessibilityStep::~AccessibilityStep() {
    frames_.disconnect();
    trustChanges_.disconnect();
}

// Returns true while the entrance still moves and false once it rests or when no effect is set.
bool AccessibilityStep::step(double now) {
    if (!look_) return false;
    // The first frame of an entrance counts as no time passed, so idle time before it cannot skip
    // the motion: frames at 10.000 and 10.016 step by 0 and then 0.016.
    const double dt = lastStep_ ? now - *lastStep_ : 0;
    lastStep_ = now;
    entrance_.step(dt);
    look_->changed();
    if (!entrance_.isResting(kEntranceRest)) return true;
    entrance_.snap();
    // At rest the card is drawn as itself again.
    if (card_) card_->setGraphicsEffect(nullptr);
    // Qt deletes an effect when it is taken off its widget, so the pointer must not outlive that
    // call.
    look_ = nullptr;
    lastStep_.reset();
    return false;
}

// Makes the trailing button from the permission's checkAgain entry, or returns null when there is
// none. The click handler holds the app state by reference, so that state must outlive the button.
QWidget* AccessibilityStep::checkAgain(const WelcomePageContext& context, const PermissionCard& permission) {
    QWidget* trailing = nullptr;
    for (const auto& button : permission.buttons) {
        if (button.action != PermissionButton::Action::checkAgain) continue;
        AppState& state = context.state;
        auto* check = new PillButton(button.title, {"arrow.clockwise", button.prominent, std::nullopt, false},
                                     [&state] { state.refreshPermissions(false); });
        check->setMotion(context.detent.clock, context.reduceMotion);
        trailing = check;
    }
    return trailing;
}

void AccessibilityStep::showCard(bool animated) {
    KitLayout::clearLater(*cardArea_);
    // The effect belongs to the outgoing card; with the pointer cleared, step leaves it alone even
    // if no new entrance follows.
    look_ = nullptr;
    const bool dark = OrvaneAccent::isDark(palette());
    const PermissionCard permission = context_.accessibility();
    if (permission.allowed) {
        auto* card = new SettingsCard(std::nullopt, std::nullopt);
        card->addRow(new SettingsRow("Accessibility allowed",
                                     {"You're all set \u2014 Orvane can now summon the Ring globally.", std::nullopt,
                                      "checkmark.circle", KitColors::green(dark), false},
                                     new AllowedLabel(PermissionCards::allowedText)));
        card_ = card;
    } else {
        // What is missing on this desktop and what the user does about it, in the Permissions pane's words.
        auto* card = new SettingsCard(std::nullopt,
                                      permission.remedy.empty() ? std::nullopt
                                                                : std::optional<std::string>(permission.remedy));
        QWidget* trailing = checkAgain(context_, permission);
        SettingsRow::Look look;
        look.status = permission.status;
        // Any other ink leaves the status colour at the row's default.
        if (permission.statusInk == PermissionCard::Ink::orange) look.statusColor = KitColors::orange(dark);
        look.symbol = permission.symbol;
        look.iconTint = KitColors::orange(dark);
        card->addRow(new SettingsRow(permission.title, look, trailing));
        card_ = card;
    }
    cardArea_->addWidget(card_);
    // A change of the permission brings the new card in, faded and a little small at first; under Reduce Motion
    // it is simply there.
    entrance_ = OrvaneMotion::smooth(1);
    if (!animated || context_.isMotionReduced()) return;
    entrance_.snap(0);
    entrance_.target = 1;
    lastStep_.reset();
    // The value is read at each draw, so step only has to advance it and call changed. Opacity is
    // clamped to 0..1 while scale is not: a value of 1.02 would give opacity 1 and scale 1.0008.
    look_ = new WelcomeLookEffect([this] {
        const double p = entrance_.value;
        return WelcomePageTransition::Look{std::clamp(p, 0.0, 1.0), kEntranceScale + (1 - kEntranceScale) * p, 0};
    });
    card_->setGraphicsEffect(look_);
    // step returned false while nothing was moving, so the frames have to be started again for
    // this entrance.
    context_.motions.wake();
}

} // namespace orvane
