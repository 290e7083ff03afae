#pragma once

#include "Platform/ColorSchemeService.hpp"

namespace orvane::sim {

// The desktop's light or dark preference, switched by a test.
class SimColorSchemeService final : public ColorSchemeService {
public:
    ColorScheme current() const override { return scheme_; }
    Connection observe(std::function<void(ColorScheme)> handler) override { return signal_.connect(std::move(handler)); }
    void set(ColorScheme scheme) {
        if (scheme == scheme_) return;
        scheme_ = scheme;
        signal_.emit(scheme_);
    }

private:
    ColorScheme scheme_ = ColorScheme::light;
    Signal<ColorScheme> signal_;
};

} // namespace orvane::sim
