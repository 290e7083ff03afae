#pragma once

#include "Base/Support/Signal.hpp"

#include <utility>

namespace orvane {

// A value whose observers hear of real changes only: setting an equal value notifies nobody.
template <class T>
class Observable {
public:
    Observable() = default;
    explicit Observable(T value) : value_(std::move(value)) {}

    const T& get() const { return value_; }
    operator const T&() const { return value_; } // NOLINT(google-explicit-constructor)

    // Returns true when the value changed (and observers were told).
    bool set(T value) {
        if (value == value_) return false;
        value_ = std::move(value);
        changed_.emit(value_);
        return true;
    }

    // For a change of several values at once: store this one now (true when it differs) and tell its observers
    // with notify() once every value is in place, so none of them sees half of the change.
    bool setQuietly(T value) {
        if (value == value_) return false;
        value_ = std::move(value);
        return true;
    }
    void notify() { changed_.emit(value_); }

    // Observing changes nothing, so a read-only view of the value can be observed too.
    [[nodiscard]] Connection observe(typename Signal<T>::Slot slot) const {
        return changed_.connect(std::move(slot));
    }

private:
    T value_{};
    mutable Signal<T> changed_;
};

} // namespace orvane
