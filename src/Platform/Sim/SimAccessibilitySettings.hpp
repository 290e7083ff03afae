/*
 * Holds one set of accessibility values in memory and passes each real change on to the connected
 * handlers.
 */
#pragma once

#include "Platform/AccessibilitySettings.hpp"

namespace orvane::sim {

// Accessibility preferences a test switches.
class SimAccessibilitySettings final : public AccessibilitySettings {
public:
    Values current() const override { return values_; }
    Connection observe(std::function<void(const Values&)> handler) override {
        return signal_.connect(std::move(handler));
    }
    void set(const Values& values) {
        if (values == values_) return;
        // Stored before the signal goes out, so a handler that calls current() already gets the
        // new values.
        values_ = values;
        signal_.emit(values_);
    }

private:
    Values values_;
    Signal<Values> signal_;
};

} // namespace orvane::sim
