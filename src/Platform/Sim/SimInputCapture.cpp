#include "Platform/Sim/SimInputCapture.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace orvane::sim {

struct SimInputCapture::State {
    std::optional<Point> pointer = Point{0, 0};
    bool cursorHidden = false;
    bool keyboardElsewhere = false;
    bool pointerElsewhere = false;
    std::set<int> buttonsElsewhere;
    std::map<int, std::shared_ptr<ButtonHandler>> buttonGrabs;
    std::set<int> takenButtons; // pressed buttons a grab took, until their release
    int nextCapture = 0;
    int capture = -1; // the live capture's number
    std::shared_ptr<KeyHandler> keys;
    std::optional<std::vector<KeyCombination>> onlyKeys;
    std::shared_ptr<ButtonHandler> buttons;
    Signal<> lost;
};

SimInputCapture::SimInputCapture(std::shared_ptr<const Clock> clock)
    : clock_(std::move(clock)), state_(std::make_shared<State>()) {}

std::optional<Point> SimInputCapture::pointerLocation() { return state_->pointer; }
void SimInputCapture::setCursorHidden(bool hidden) { state_->cursorHidden = hidden; }

std::optional<Connection> SimInputCapture::grabButton(int button, ButtonHandler handler) {
    if (!handler || state_->buttonsElsewhere.count(button) || state_->buttonGrabs.count(button)) return std::nullopt;
    state_->buttonGrabs[button] = std::make_shared<ButtonHandler>(std::move(handler));
    return Connection([weak = std::weak_ptr<State>(state_), button] {
        if (auto state = weak.lock()) state->buttonGrabs.erase(button);
    });
}

InputCapture::Capture SimInputCapture::capture(KeyHandler keys, ButtonHandler buttons,
                                              std::optional<std::vector<KeyCombination>> onlyKeys) {
    const int number = state_->nextCapture++;
    Capture result;
    result.hasKeyboard = keys && !state_->keyboardElsewhere;
    result.hasPointer = buttons && !state_->pointerElsewhere;
    state_->capture = number;
    state_->keys = result.hasKeyboard ? std::make_shared<KeyHandler>(std::move(keys)) : nullptr;
    state_->onlyKeys = std::move(onlyKeys);
    state_->buttons = result.hasPointer ? std::make_shared<ButtonHandler>(std::move(buttons)) : nullptr;
    result.release = Connection([weak = std::weak_ptr<State>(state_), number] {
        auto state = weak.lock();
        if (!state || state->capture != number) return;
        state->capture = -1;
        state->keys = nullptr;
        state->buttons = nullptr;
    });
    return result;
}

Connection SimInputCapture::observeCaptureLost(std::function<void()> handler) {
    return state_->lost.connect(std::move(handler));
}

void SimInputCapture::loseCapture() {
    if (state_->capture < 0) return;
    state_->capture = -1;
    state_->keys = nullptr;
    state_->buttons = nullptr;
    state_->lost.emit();
}

void SimInputCapture::movePointer(std::optional<Point> location) { state_->pointer = location; }
bool SimInputCapture::isCursorHidden() const { return state_->cursorHidden; }

void SimInputCapture::holdElsewhere(bool keyboard, bool pointer) {
    state_->keyboardElsewhere = keyboard;
    state_->pointerElsewhere = pointer;
}

void SimInputCapture::holdButtonElsewhere(int button, bool held) {
    if (held) {
        state_->buttonsElsewhere.insert(button);
    } else {
        state_->buttonsElsewhere.erase(button);
    }
}

bool SimInputCapture::pressKey(const CapturedKey& key) {
    const auto handler = state_->keys;
    if (handler && state_->onlyKeys) {
        if (std::none_of(state_->onlyKeys->begin(), state_->onlyKeys->end(),
                         [&](const KeyCombination& own) { return own.matches(key.keyCode, key.flags); }))
            return true;
        (*handler)(key);
        return false;
    }
    return !(handler && (*handler)(key));
}

bool SimInputCapture::pressButton(int button, bool isDown, std::optional<double> at) {
    const double made = at.value_or(clock_->now());
    if (const auto handler = state_->buttons) {
        if (!isDown) state_->takenButtons.erase(button); // a grab's press released while the pointer is held
        (*handler)(button, isDown, made);
        return false; // a capture takes every click
    }
    if (!isDown) return state_->takenButtons.erase(button) == 0;
    const auto grab = state_->buttonGrabs.find(button);
    if (grab == state_->buttonGrabs.end()) return true;
    const auto handler = grab->second;
    if (!(*handler)(button, true, made)) return true;
    state_->takenButtons.insert(button);
    return false;
}

bool SimInputCapture::isCapturing() const { return state_->capture >= 0; }
std::size_t SimInputCapture::buttonGrabCount() const { return state_->buttonGrabs.size(); }

} // namespace orvane::sim
