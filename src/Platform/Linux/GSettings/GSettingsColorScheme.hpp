#pragma once

#include "Platform/ColorSchemeService.hpp"
#include "Platform/Linux/GSettings/GSettingsWatch.hpp"
#include "Platform/Linux/GSettings/PortalAppearance.hpp"

#include <memory>

namespace orvane::linux_platform {

// The desktop's colour-scheme preference: the portal's, else GNOME's ("prefer-dark"), or, on desktops without
// either, a dark theme by its name. Light when none is known.
class GSettingsColorScheme final : public ColorSchemeService {
public:
    // A value the desktop portal gives (`portal`, when one is watched) wins over the desktop's own settings.
    explicit GSettingsColorScheme(GSettingsSchemaSource* source = nullptr, std::shared_ptr<PortalAppearance> portal = nullptr);

    ColorScheme current() const override;
    // Writes the colour-scheme preference ("prefer-dark", or "default" for light as the desktop's own settings do).
    bool set(ColorScheme scheme) override;
    Connection observe(std::function<void(ColorScheme)> handler) override;

private:
    void refresh();

    Signal<ColorScheme> signal_;
    ColorScheme scheme_ = ColorScheme::light;
    GSettingsWatch interface_;
    std::shared_ptr<PortalAppearance> portal_;
    Connection portalChanges_;
};

} // namespace orvane::linux_platform
