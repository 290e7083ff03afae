#pragma once

#include "Platform/ColorSchemeService.hpp"
#include "Platform/Linux/GSettings/GSettingsWatch.hpp"

namespace orvane::linux_platform {

// The desktop's colour-scheme preference ("prefer-dark"), or, on desktops without it, a dark theme by its name.
// Light when neither is known.
class GSettingsColorScheme final : public ColorSchemeService {
public:
    explicit GSettingsColorScheme(GSettingsSchemaSource* source = nullptr);

    ColorScheme current() const override;
    // Writes the colour-scheme preference ("prefer-dark", or "default" for light as the desktop's own settings do).
    bool set(ColorScheme scheme) override;
    Connection observe(std::function<void(ColorScheme)> handler) override;

private:
    void refresh();

    Signal<ColorScheme> signal_;
    ColorScheme scheme_ = ColorScheme::light;
    GSettingsWatch interface_;
};

} // namespace orvane::linux_platform
