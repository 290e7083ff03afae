#pragma once

#include "Platform/ColorSchemeService.hpp"

namespace orvane::sim {

// The desktop's light or dark preference, switched by a test.
class SimColorSchemeService final : public ColorSchemeService {
public:
    ColorScheme current() const override { return scheme_; }
    Connection observe(std::function<void(ColorScheme)> handler) override { return signal_.connect(std::move(handler)); }
    // The desktop's own change (or the program's, unless the desktop is set to ignore it).
    bool set(ColorScheme scheme) override {
        if (refusing_) return false;
        if (!ignoring_) change(scheme);
        return true;
    }
    void change(ColorScheme scheme) {
        if (scheme == scheme_) return;
        scheme_ = scheme;
        signal_.emit(scheme_);
    }
    // The desktop has no writable preference.
    void setRefusing(bool refusing) { refusing_ = refusing; }
    // The write is accepted but the scheme stays (a theme that overrides the preference).
    void setIgnoring(bool ignoring) { ignoring_ = ignoring; }

private:
    ColorScheme scheme_ = ColorScheme::light;
    bool refusing_ = false;
    bool ignoring_ = false;
    Signal<ColorScheme> signal_;
};

} // namespace orvane::sim
