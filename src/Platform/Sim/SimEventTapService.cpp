#include "Platform/Sim/SimEventTapService.hpp"

#include <algorithm>

namespace orvane::sim {

struct SimEventTapService::Tap {
    std::uint64_t mask = 0;
    Callback callback;
    bool enabled = false;
    bool valid = true;
    bool removed = false;

    bool watches(InputEventType type) const {
        const auto raw = static_cast<std::uint32_t>(type);
        return raw < 64 && (mask & eventMaskBit(type)) != 0;
    }
};

struct SimEventTapService::State {
    bool trusted = true;
    bool inputMonitoringGranted = true;
    int promptCount = 0;
    int requestCount = 0;
    std::uint64_t failingMask = 0;
    bool refuseEnabling = false;
    std::vector<std::shared_ptr<Tap>> taps; // oldest first
    std::deque<InputEvent> onItsWay;        // oldest first

    // The taps an event meets, newest first, copied so that callbacks may add or remove taps.
    std::vector<std::shared_ptr<Tap>> stream() const { return {taps.rbegin(), taps.rend()}; }
};

class SimEventTapService::Port final : public EventTapPort {
public:
    Port(std::weak_ptr<State> state, std::shared_ptr<Tap> tap) : state_(std::move(state)), tap_(std::move(tap)) {}

    ~Port() override {
        tap_->removed = true;
        tap_->enabled = false;
        if (auto state = state_.lock()) std::erase(state->taps, tap_);
    }

    void setEnabled(bool enabled) override {
        if (!tap_->valid) return;
        const auto state = state_.lock();
        tap_->enabled = enabled && !(state && state->refuseEnabling);
    }
    bool isEnabled() const override { return tap_->valid && tap_->enabled; }
    bool isValid() const override { return tap_->valid; }

private:
    std::weak_ptr<State> state_;
    std::shared_ptr<Tap> tap_;
};

SimEventTapService::SimEventTapService(std::shared_ptr<const Clock> clock)
    : clock_(std::move(clock)), state_(std::make_shared<State>()) {}

bool SimEventTapService::isAccessibilityTrusted(bool prompt) {
    if (prompt && !state_->trusted) ++state_->promptCount;
    return state_->trusted;
}

bool SimEventTapService::isInputMonitoringGranted() { return state_->inputMonitoringGranted; }

bool SimEventTapService::requestInputMonitoring() {
    ++state_->requestCount;
    return state_->inputMonitoringGranted;
}

std::unique_ptr<EventTapPort> SimEventTapService::createTap(std::uint64_t eventMask, Callback callback) {
    if ((eventMask & state_->failingMask) != 0 || !callback) return nullptr;
    auto tap = std::make_shared<Tap>();
    tap->mask = eventMask;
    tap->callback = std::move(callback);
    state_->taps.push_back(tap);
    return std::make_unique<Port>(state_, std::move(tap));
}

void SimEventTapService::setAccessibilityTrusted(bool trusted) { state_->trusted = trusted; }
void SimEventTapService::setInputMonitoringGranted(bool granted) { state_->inputMonitoringGranted = granted; }
int SimEventTapService::accessibilityPromptCount() const { return state_->promptCount; }
int SimEventTapService::inputMonitoringRequestCount() const { return state_->requestCount; }

void SimEventTapService::failTapCreation(InputEventType watched, bool fail) {
    if (fail) {
        state_->failingMask |= eventMaskBit(watched);
    } else {
        state_->failingMask &= ~eventMaskBit(watched);
    }
}

void SimEventTapService::refuseEnabling(bool refuse) { state_->refuseEnabling = refuse; }

void SimEventTapService::afterInputSoFar(std::function<void(double at)> then) {
    handOverWhatIsOnItsWay();
    if (then) then(clock_->now());
}

TapVerdict SimEventTapService::post(InputEvent event, std::optional<double> madeAt) {
    event.at = madeAt.value_or(clock_->now());
    handOverWhatIsOnItsWay();
    return handOver(event);
}

void SimEventTapService::postOnItsWay(InputEvent event) {
    event.at = clock_->now();
    state_->onItsWay.push_back(event);
}

void SimEventTapService::handOverWhatIsOnItsWay() {
    while (!state_->onItsWay.empty()) {
        const InputEvent earlier = state_->onItsWay.front();
        state_->onItsWay.pop_front();
        handOver(earlier);
    }
}

TapVerdict SimEventTapService::handOver(const InputEvent& event) {
    for (const auto& tap : state_->stream()) {
        if (tap->removed || !tap->valid || !tap->enabled || !tap->watches(event.type)) continue;
        if (tap->callback(event) == TapVerdict::swallow) return TapVerdict::swallow;
    }
    return TapVerdict::pass;
}

bool SimEventTapService::systemDisablesTap(InputEventType watched, InputEventType reason) {
    bool any = false;
    for (const auto& tap : state_->stream()) {
        if (tap->removed || !tap->valid || !tap->enabled || !tap->watches(watched)) continue;
        tap->enabled = false;
        any = true;
        InputEvent notice;
        notice.type = reason;
        tap->callback(notice);
    }
    return any;
}

void SimEventTapService::invalidateTaps() {
    for (const auto& tap : state_->taps) {
        tap->valid = false;
        tap->enabled = false;
    }
}

std::size_t SimEventTapService::tapCount() const { return state_->taps.size(); }

std::optional<bool> SimEventTapService::isTapEnabled(InputEventType watched) const {
    for (const auto& tap : state_->stream()) {
        if (tap->watches(watched)) return tap->valid && tap->enabled;
    }
    return std::nullopt;
}

InputEvent keyDown(std::int64_t keyCode, std::uint64_t flags) {
    InputEvent event;
    event.type = InputEventType::keyDown;
    event.keyCode = keyCode;
    event.flags = flags;
    return event;
}

InputEvent flagsChanged(std::int64_t keyCode, std::uint64_t flags) {
    InputEvent event = keyDown(keyCode, flags);
    event.type = InputEventType::flagsChanged;
    return event;
}

InputEvent pointerMoved(std::uint64_t flags) {
    InputEvent event;
    event.type = InputEventType::mouseMoved;
    event.flags = flags;
    return event;
}

InputEvent leftMouseDragged(std::uint64_t flags) {
    InputEvent event = pointerMoved(flags);
    event.type = InputEventType::leftMouseDragged;
    return event;
}

InputEvent continuousScroll(double points, std::uint64_t flags) {
    InputEvent event;
    event.type = InputEventType::scrollWheel;
    event.flags = flags;
    event.scrollIsContinuous = true;
    event.scrollPointDelta = points;
    // Trackpads report lines as well, coarser than points; the tap must read the points.
    event.scrollFixedDelta = points / 10.0;
    return event;
}

InputEvent wheelScroll(double fixedDelta, std::int64_t lineDelta, std::uint64_t flags) {
    InputEvent event;
    event.type = InputEventType::scrollWheel;
    event.flags = flags;
    event.scrollFixedDelta = fixedDelta;
    event.scrollLineDelta = lineDelta;
    event.scrollPointDelta = static_cast<double>(lineDelta) * 10.0;
    return event;
}

} // namespace orvane::sim
