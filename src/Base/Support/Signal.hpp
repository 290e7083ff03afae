#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvane {

// A connection to a Signal. Disconnects when destroyed; holds no reference to the signal's owner, so an
// observer outliving the observed object (or the other way round) is always safe.
class Connection {
public:
    Connection() = default;
    Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {} // NOLINT
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto fn = std::exchange(disconnect_, nullptr)) fn();
    }
    bool isConnected() const { return disconnect_ != nullptr; }

private:
    std::function<void()> disconnect_;
};

// A list of callbacks. emit() calls every slot connected at the moment of the call that is still connected when
// its turn comes, so slots may connect or disconnect (themselves or others) while being called. Main thread only.
template <class... Args>
class Signal {
public:
    using Slot = std::function<void(const Args&...)>;

    Signal() : slots_(std::make_shared<Slots>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Slot slot) {
        const auto id = slots_->nextId++;
        slots_->entries.push_back({id, std::make_shared<Slot>(std::move(slot))});
        std::weak_ptr<Slots> weak = slots_;
        return Connection([weak, id] {
            if (auto slots = weak.lock()) {
                auto& entries = slots->entries;
                entries.erase(std::remove_if(entries.begin(), entries.end(),
                                             [id](const Entry& e) { return e.id == id; }),
                              entries.end());
            }
        });
    }

    void emit(const Args&... args) const {
        const auto snapshot = slots_->entries;
        for (const auto& entry : snapshot) {
            const auto& current = slots_->entries;
            const bool stillConnected = std::any_of(current.begin(), current.end(),
                                                    [&](const Entry& e) { return e.id == entry.id; });
            if (stillConnected) (*entry.slot)(args...);
        }
    }

    std::size_t slotCount() const { return slots_->entries.size(); }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Slot> slot;
    };
    struct Slots {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
    };
    std::shared_ptr<Slots> slots_;
};

// Wraps a member callback so that it does nothing once its owner is gone: callbacks stored in other objects never
// keep their owner alive.
template <class Owner, class Fn>
auto weakCallback(const std::shared_ptr<Owner>& owner, Fn fn) {
    return [weak = std::weak_ptr<Owner>(owner), fn = std::move(fn)](auto&&... args) {
        if (auto strong = weak.lock()) fn(*strong, std::forward<decltype(args)>(args)...);
    };
}

} // namespace orvane
