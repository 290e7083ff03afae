#pragma once

#include "Core/App/AppState.hpp"
#include "Core/Feel/RingCuePlayer.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "Platform/AccessibilitySettings.hpp"
#include "UI/Onboarding/Model/FrameMotions.hpp"
#include "UI/Onboarding/Model/WelcomeFlow.hpp"
#include "UI/Onboarding/WelcomePageContext.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;

namespace orvane {

class PillButton;
class WelcomePageArea;
class WelcomeProgressRow;

// The welcome window's content, the first-run flow that teaches the Ring: the progress pills, the current step's
// page and the footer with the step's buttons, over the kit's canvas. Every step change goes through the flow's
// rules; finishing the last step marks onboarding as completed through the settings write path and closes the
// window through `close`. Main thread only.
class WelcomeView final : public QWidget {
public:
    // What the game step's view is built with: the window's context (feel services, clocks, frame clocks, Reduce
    // Motion), the palette of the user's Ring appearance, and the two ways the game ends its part.
    struct GamePage {
        const WelcomePageContext& context;
        RingPalette palette;
        // The game was won: the footer offers one prominent Continue from then on.
        std::function<void()> onComplete;
        // The game's own Done: the flow goes on to the next step.
        std::function<void()> onDone;
    };
    // Builds the Spin & Flick view for the game step; the page area takes ownership.
    using GamePageFactory = std::function<QWidget*(const GamePage&)>;

    struct Options {
        WelcomeStep step = WelcomeStep::welcome;
        std::function<void()> openSettings;
        std::function<void()> close;
        // The detent every control of the window plays, on the window's clock.
        KitDetent detent;
        // The detent sound engine the hero and the Rings of the pages play through.
        std::shared_ptr<RingCuePlayer> audio;
        std::shared_ptr<Scheduler> scheduler;
        // The desktop's Reduce Motion; everything moves without it.
        std::shared_ptr<AccessibilitySettings> accessibility;
        // Frame clocks for the window's motions and for the pages' Rings; without it each is the window's own.
        WelcomePageContext::FrameClockFactory frameClock;
        // The keyboard the shortcut recorder names keys from.
        std::shared_ptr<KeyboardLayout> keyboardLayout;
        // The desktop session the program runs in.
        PermissionFacts::Session session = PermissionFacts::Session::x11;
        // The game step's view. It is built by the game's own code and plugs in here.
        GamePageFactory gamePage;
    };

    WelcomeView(AppState& state, Options options, QWidget* parent = nullptr);
    ~WelcomeView() override;

    WelcomeFlow& flow() { return flow_; }
    const WelcomePageContext& context() const { return context_; }
    WelcomeProgressRow& progress() const { return *progress_; }
    WelcomePageArea& pageArea() const { return *pageArea_; }
    // The page of the current step.
    QWidget* page() const;
    // The footer's buttons, left to right.
    std::vector<PillButton*> footerButtons() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makePage(WelcomeStep step);
    void stepChanged();
    void showFooter();
    void complete();

    AppState& state_;
    Options options_;
    FrameMotions motions_;
    WelcomePageContext context_;
    WelcomeFlow flow_;
    WelcomeProgressRow* progress_ = nullptr;
    WelcomePageArea* pageArea_ = nullptr;
    QHBoxLayout* footer_ = nullptr;
};

} // namespace orvane
