#pragma once

#include "Core/Shell/WelcomeStep.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What a button of the welcome flow's footer does.
enum class WelcomeAction { back, skipToPractice, startGame, continueFlow, openRingEditor, finish };

// One button of the footer right of its spacer, in the kit's large pill.
struct WelcomeFooterButton {
    WelcomeAction action = WelcomeAction::continueFlow;
    std::string title;
    std::optional<std::string> symbol;
    bool prominent = false;
    // Answers the Return key.
    bool isDefault = false;

    friend bool operator==(const WelcomeFooterButton&, const WelcomeFooterButton&) = default;
};

// The welcome flow's rules: which step shows, which way the last change went, what the footer offers on each step,
// how the progress pills read, and the end of the flow. The view draws what this says and asks it for every change;
// it never changes the step itself. Main thread.
class WelcomeFlow {
public:
    static constexpr int stepCount = 7;

    enum class Pill { earlier, current, later };

    struct Effects {
        // The step changed: `isForward()` tells the direction of the page transition.
        std::function<void()> stepChanged;
        // One detent for a step change.
        std::function<void()> detent;
        // Marks onboarding as completed through the settings write path.
        std::function<void()> complete;
        // Closes the window.
        std::function<void()> close;
        std::function<void()> openSettings;
    };

    WelcomeFlow(WelcomeStep first, Effects effects);

    WelcomeStep step() const { return step_; }
    // Whether the last step change went to a later step (true before any).
    bool isForward() const { return forward_; }
    // Whether the game reported a win while this flow lives.
    bool gameFinished() const { return gameFinished_; }
    // Whether Finish ended the flow.
    bool isCompleted() const { return completed_; }

    // Shows `target`: nothing for the current step.
    void go(WelcomeStep target);
    // The step `delta` places on in the order; nothing past either end.
    void move(int delta);
    // The next step; on the last one, completes the flow and closes the window once.
    void advance();
    void gameWon();
    // A footer button or the Return key.
    void perform(WelcomeAction action);

    // Back sits left of the spacer on every step but the first.
    bool showsBack() const { return step_ != WelcomeStep::welcome; }
    std::vector<WelcomeFooterButton> footerButtons() const;
    // What Return does on this step.
    WelcomeAction defaultAction() const;

    Pill pill(WelcomeStep step) const;
    // Only pills of earlier steps take a click.
    bool isPillEnabled(WelcomeStep step) const { return pill(step) == Pill::earlier; }
    // "Step 3 of 7".
    std::string progressLabel() const;

    // 0 for the first step to 6 for the last.
    static int position(WelcomeStep step) { return static_cast<int>(step); }
    static std::optional<WelcomeStep> stepAt(int position);

private:
    WelcomeStep step_;
    Effects effects_;
    bool forward_ = true;
    bool gameFinished_ = false;
    bool completed_ = false;
};

} // namespace orvane
