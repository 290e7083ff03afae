#include "Platform/Sim/SimHotkeyService.hpp"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace orvane::sim {

namespace {
using Combination = std::pair<std::uint32_t, std::uint32_t>;
}

struct SimHotkeyService::State {
    struct Registration {
        int token;
        Combination combination;
        HotkeyID id;
    };
    struct Handler {
        int token;
        std::shared_ptr<PressedHandler> fn;
    };

    bool failHandlers = false;
    std::set<Combination> taken;
    std::set<MediaKey> takenMediaKeys;
    std::vector<Registration> registrations;
    std::vector<Handler> handlers; // oldest first
    int nextToken = 0;
};

SimHotkeyService::SimHotkeyService() : state_(std::make_shared<State>()) {}

std::optional<Connection> SimHotkeyService::installPressedHandler(PressedHandler handler) {
    if (state_->failHandlers || !handler) return std::nullopt;
    const int token = state_->nextToken++;
    state_->handlers.push_back({token, std::make_shared<PressedHandler>(std::move(handler))});
    return Connection([weak = std::weak_ptr<State>(state_), token] {
        if (auto state = weak.lock()) {
            std::erase_if(state->handlers, [token](const State::Handler& h) { return h.token == token; });
        }
    });
}

std::optional<Connection> SimHotkeyService::registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                           HotkeyID id) {
    const Combination combination{keyCode, modifiers};
    const bool registered = std::any_of(state_->registrations.begin(), state_->registrations.end(),
                                        [&](const State::Registration& r) { return r.combination == combination; });
    if (registered || state_->taken.count(combination)) return std::nullopt;
    const int token = state_->nextToken++;
    state_->registrations.push_back({token, combination, id});
    return Connection([weak = std::weak_ptr<State>(state_), token] {
        if (auto state = weak.lock()) {
            std::erase_if(state->registrations, [token](const State::Registration& r) { return r.token == token; });
        }
    });
}

bool SimHotkeyService::heldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) {
    return state_->taken.count({keyCode, modifiers}) > 0;
}

bool SimHotkeyService::heldElsewhere(MediaKey key) { return state_->takenMediaKeys.count(key) > 0; }

void SimHotkeyService::failHandlerInstallation(bool fail) { state_->failHandlers = fail; }

void SimHotkeyService::takeCombination(std::uint32_t keyCode, std::uint32_t modifiers) {
    state_->taken.insert({keyCode, modifiers});
}

void SimHotkeyService::takeMediaKey(MediaKey key) { state_->takenMediaKeys.insert(key); }

bool SimHotkeyService::press(std::uint32_t keyCode, std::uint32_t modifiers) {
    const Combination combination{keyCode, modifiers};
    const auto registration =
        std::find_if(state_->registrations.begin(), state_->registrations.end(),
                     [&](const State::Registration& r) { return r.combination == combination; });
    if (registration == state_->registrations.end() || state_->handlers.empty()) return false;
    const auto id = registration->id;
    const auto handler = state_->handlers.back().fn; // kept alive while it runs, even if it removes itself
    (*handler)(id);
    return true;
}

std::size_t SimHotkeyService::registrationCount() const { return state_->registrations.size(); }
std::size_t SimHotkeyService::handlerCount() const { return state_->handlers.size(); }

} // namespace orvane::sim
