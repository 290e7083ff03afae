#include "UI/Onboarding/Model/WelcomeFlow.hpp"

namespace orvane {

namespace {

void call(const std::function<void()>& effect) {
    if (effect) effect();
}

} // namespace

WelcomeFlow::WelcomeFlow(WelcomeStep first, Effects effects) : step_(first), effects_(std::move(effects)) {}

std::optional<WelcomeStep> WelcomeFlow::stepAt(int position) {
    if (position < 0 || position >= stepCount) return std::nullopt;
    return static_cast<WelcomeStep>(position);
}

void WelcomeFlow::go(WelcomeStep target) {
    if (target == step_) return;
    forward_ = position(step_) < position(target);
    step_ = target;
    call(effects_.stepChanged);
    call(effects_.detent);
}

void WelcomeFlow::move(int delta) {
    if (const auto target = stepAt(position(step_) + delta)) go(*target);
}

void WelcomeFlow::advance() {
    if (step_ != WelcomeStep::tour) {
        move(+1);
        return;
    }
    // A second Finish (a double click, Return pressed as the window goes) must not write or close again.
    if (completed_) return;
    completed_ = true;
    call(effects_.complete);
    call(effects_.close);
}

void WelcomeFlow::gameWon() { gameFinished_ = true; }

void WelcomeFlow::perform(WelcomeAction action) {
    switch (action) {
    case WelcomeAction::back: move(-1); break;
    case WelcomeAction::skipToPractice: go(WelcomeStep::practice); break;
    case WelcomeAction::startGame: go(WelcomeStep::game); break;
    case WelcomeAction::continueFlow:
    case WelcomeAction::finish: advance(); break;
    case WelcomeAction::openRingEditor: call(effects_.openSettings); break;
    }
}

std::vector<WelcomeFooterButton> WelcomeFlow::footerButtons() const {
    switch (step_) {
    case WelcomeStep::welcome:
        return {{WelcomeAction::skipToPractice, "Skip to Practice", std::nullopt, false, false},
                {WelcomeAction::startGame, "Start Spin & Flick", "play.fill", true, true}};
    case WelcomeStep::game:
        if (gameFinished_) return {{WelcomeAction::continueFlow, "Continue", std::nullopt, true, true}};
        return {{WelcomeAction::skipToPractice, "Skip to Practice", std::nullopt, false, false},
                {WelcomeAction::continueFlow, "Continue", std::nullopt, false, true}};
    case WelcomeStep::practice:
    case WelcomeStep::accessibility:
    case WelcomeStep::firstTask:
    case WelcomeStep::trigger:
        return {{WelcomeAction::continueFlow, "Continue", std::nullopt, true, true}};
    case WelcomeStep::tour:
        return {{WelcomeAction::openRingEditor, "Open Ring Editor", "circle.hexagongrid", false, false},
                {WelcomeAction::finish, "Finish", std::nullopt, true, true}};
    }
    return {};
}

WelcomeAction WelcomeFlow::defaultAction() const {
    for (const auto& button : footerButtons()) {
        if (button.isDefault) return button.action;
    }
    return WelcomeAction::continueFlow;
}

WelcomeFlow::Pill WelcomeFlow::pill(WelcomeStep step) const {
    if (position(step) < position(step_)) return Pill::earlier;
    return step == step_ ? Pill::current : Pill::later;
}

std::string WelcomeFlow::progressLabel() const {
    return "Step " + std::to_string(position(step_) + 1) + " of " + std::to_string(stepCount);
}

} // namespace orvane
