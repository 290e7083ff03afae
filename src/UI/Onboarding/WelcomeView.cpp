/*
 * Ties the welcome flow to its widgets. Footer buttons and the Return key send actions to the
 * flow, and the flow answers through the callbacks given to its constructor: a step change swaps
 * the page, moves the pills and rebuilds the footer, and completion is written to the settings.
 * Pages are built anew for each step and share one context of clocks, feel services and motions.
 * The motions get their frame clock when the window is shown and are settled when it hides.
 */
#include "UI/Onboarding/WelcomeView.hpp"

#include "Platform/Linux/Qt/QtWindowFrameClock.hpp"
#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Onboarding/AccessibilityStep.hpp"
#include "UI/Onboarding/FirstTaskStep.hpp"
#include "UI/Onboarding/TriggerStep.hpp"
#include "UI/Onboarding/WelcomePage.hpp"
#include "UI/Onboarding/WelcomePageArea.hpp"
#include "UI/Onboarding/WelcomePracticePage.hpp"
#include "UI/Onboarding/WelcomeProgressRow.hpp"
#include "UI/Onboarding/WelcomeStepFrame.hpp"
#include "UI/Onboarding/WelcomeTourPage.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/OrvaneCanvas.hpp"
#include "UI/Settings/Kit/PillButton.hpp"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

namespace orvane {

namespace {

// A frame clock on the refreshes of the screen the widget's window is on.
WelcomePageContext::FrameClockFactory windowFrameClock(std::shared_ptr<const Clock> clock) {
    return [clock](QWidget& widget) -> std::shared_ptr<FrameClock> {
        // The native window handle may not exist before the window is first shown. The factory
        // then returns null, as it does without a clock, and a caller has to be ready to ask
        // again.
        QWindow* window = widget.window()->windowHandle();
        if (!window || !clock) return nullptr;
        return std::make_shared<linux_platform::QtWindowFrameClock>(
            window, std::const_pointer_cast<Clock>(clock));
    };
}

} // namespace

// Members are initialised in the order the class declares them, and later ones read earlier ones:
// the context takes its services from options_, because the parameter has been moved from by then.
// The flow comes last, and its callbacks use the pills, page area and footer, which are null until
// the body creates them.
WelcomeView::WelcomeView(AppState& state, Options options, QWidget* parent)
    : QWidget(parent),
      state_(state),
      options_(std::move(options)),
      context_{state_,
               options_.detent,
               options_.audio,
               options_.scheduler,
               [accessibility = options_.accessibility] {
                   // Asked at each call instead of being stored once, so the answer follows the
                   // current setting. Without an accessibility object it is false and everything
                   // moves.
                   return accessibility && accessibility->current().reduceMotion;
               },
               motions_,
               options_.frameClock ? options_.frameClock : windowFrameClock(options_.detent.clock),
               options_.keyboardLayout,
               options_.session},
      flow_(options_.step, {[this] { stepChanged(); }, [this] { context_.detent.tick(); }, [this] { complete(); },
                            [this] {
                                // This handler and openSettings are optional, and calling an empty
                                // std::function would throw.
                                if (options_.close) options_.close();
                            },
                            [this] {
                                if (options_.openSettings) options_.openSettings();
                            }}) {
    setObjectName(QStringLiteral("welcomeView"));
    // The flow is tinted with the accent; its ordinary buttons stay neutral.
    QPalette tinted = palette();
    // Setting the role without a colour group covers the active, inactive and disabled groups, so
    // the accent stays when the window loses activation.
    tinted.setColor(QPalette::Highlight, OrvaneAccent::color(palette()));
    setPalette(tinted);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* canvas = new OrvaneCanvas;
    outer->addWidget(canvas);
    auto* column = new QVBoxLayout(canvas);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    progress_ = new WelcomeProgressRow(flow_, context_);
    column->addSpacing(16);
    column->addWidget(progress_);
    column->addSpacing(10);

    pageArea_ = new WelcomePageArea(context_);
    column->addWidget(pageArea_, 1);
    column->addWidget(new Hairline(Qt::Horizontal));

    footer_ = new QHBoxLayout;
    footer_->setContentsMargins(22, 13, 22, 13);
    footer_->setSpacing(10);
    column->addLayout(footer_);

    // Return is the window's default action, whichever control holds the keyboard (a shortcut recorder that is
    // recording keeps its keys).
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt treats Return and the keypad's Enter as different keys, so each needs its own
        // shortcut.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // The default action is looked up when the key is pressed, so it belongs to the step shown
        // at that moment.
        QObject::connect(shortcut, &QShortcut::activated, this, [this] { flow_.perform(flow_.defaultAction()); });
    }

    // The first page is put up directly, as a forward move; later ones come through stepChanged.
    pageArea_->show(makePage(flow_.step()), true);
    showFooter();
    NeutralButtonStyle::apply(this);
}

WelcomeView::~WelcomeView() {
    // The pages and the pills step on the window's motions: they go first.
    delete pageArea_;
    // Left to Qt, child widgets would be deleted in the QWidget destructor, after this class's
    // members are gone. The pills hold references to the flow and the context, so they must go
    // while both still exist.
    delete progress_;
    motions_.detach();
}

QWidget* WelcomeView::page() const { return pageArea_->page(); }

std::vector<PillButton*> WelcomeView::footerButtons() const {
    std::vector<PillButton*> buttons;
    for (int i = 0; i < footer_->count(); ++i) {
        // The stretch has no widget, so the cast gives null and it is passed over. isHidden is
        // true only for a button hidden explicitly, so the list is right even before the window is
        // shown, when isVisible would be false for each.
        if (auto* button = dynamic_cast<PillButton*>(footer_->itemAt(i)->widget())) {
            if (!button->isHidden()) buttons.push_back(button);
        }
    }
    return buttons;
}

// Returns a new page without a parent, for the page area to take over. A value outside the listed
// steps gives null.
QWidget* WelcomeView::makePage(WelcomeStep step) {
    switch (step) {
    case WelcomeStep::welcome: return new WelcomePage(context_);
    case WelcomeStep::game:
        if (options_.gamePage) {
            // The GamePage is a temporary that lives only for this call: a factory must copy the
            // callbacks and palette it wants to keep, while the context it refers to lives as long
            // as this view. Winning changes the footer without changing the step, so the footer is
            // rebuilt here by hand.
            return options_.gamePage({context_, state_.settings().appearance.palette, [this] {
                                          flow_.gameWon();
                                          showFooter();
                                      },
                                      [this] { flow_.advance(); }});
        }
        // Until the game's view is plugged in, the step names the game.
        return new WelcomeStepFrame("gamecontroller", "Spin & Flick", std::nullopt, nullptr);
    case WelcomeStep::practice: return new WelcomePracticePage(context_);
    case WelcomeStep::accessibility: return new AccessibilityStep(context_);
    case WelcomeStep::firstTask: return new FirstTaskStep(context_);
    case WelcomeStep::trigger: return new TriggerStep(context_);
    case WelcomeStep::tour: return new WelcomeTourPage;
    }
    return nullptr;
}

// Step and direction are read back from the flow, so the flow must already stand on the new step
// when it calls this.
void WelcomeView::stepChanged() {
    pageArea_->show(makePage(flow_.step()), flow_.isForward());
    progress_->follow();
    showFooter();
}

void WelcomeView::showFooter() {
    // The keyboard stays in the window when the button that held it goes.
    QWidget* focused = focusWidget();
    // The parent test alone is not enough, because the pills and the page area have the same
    // parent as the buttons; indexOf confirms a footer button. Focus inside a page is left where
    // it is.
    if (focused && focused->parentWidget() == footer_->parentWidget() && footer_->indexOf(focused) >= 0) setFocus();
    KitLayout::clearLater(*footer_);
    const auto button = [this](const std::string& title, const std::optional<std::string>& symbol, bool prominent,
                               WelcomeAction action) {
        auto* pill = new PillButton(title, {symbol, prominent, std::nullopt, true}, [this, action] {
            flow_.perform(action);
        });
        pill->setMotion(context_.detent.clock, context_.reduceMotion);
        return pill;
    };
    if (flow_.showsBack()) footer_->addWidget(button("Back", "chevron.left", false, WelcomeAction::back));
    // Back stays at the left and the step's own buttons at the right; the stretch is added without
    // Back too, so those buttons do not move.
    footer_->addStretch(1);
    for (const auto& shown : flow_.footerButtons()) {
        footer_->addWidget(button(shown.title, shown.symbol, shown.prominent, shown.action));
    }
}

void WelcomeView::complete() {
    // The whole settings value is copied and written back with one flag changed, so the other
    // settings keep their values.
    OrvaneSettings settings = state_.settings();
    settings.onboardingCompleted = true;
    state_.setSettings(settings);
}

void WelcomeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window holds the keyboard for Return without a control showing its focus ring; Tab goes on from here.
    if (!focusWidget()) setFocus();
    // Attaching is tried at each show until the factory delivers a clock; after that, later shows
    // skip this block.
    if (!motions_.isAttached() && context_.frameClock) {
        if (auto clock = context_.frameClock(*this)) motions_.attach(std::move(clock));
        // Whatever started before the window was up moves now.
        motions_.wake();
    }
}

void WelcomeView::hideEvent(QHideEvent* event) {
    // A closed window keeps nothing moving.
    motions_.settle(context_.now());
    QWidget::hideEvent(event);
}

} // namespace orvane
