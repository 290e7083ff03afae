#pragma once

#include "Platform/AccessibilitySettings.hpp"
#include "Platform/Linux/GSettings/GSettingsWatch.hpp"
#include "Platform/Linux/GSettings/PortalAppearance.hpp"

#include <memory>

namespace orvane::linux_platform {

// Reduce Motion is the desktop's animations switched off; Reduce Transparency is its high-contrast mode: as the
// desktop portal gives them ("reduced-motion", "contrast"), else as GNOME and the desktops that share its settings
// keep them. Elsewhere both read as off.
class GSettingsAccessibility final : public AccessibilitySettings {
public:
    // A value the desktop portal gives (`portal`, when one is watched) wins over the desktop's own settings.
    explicit GSettingsAccessibility(GSettingsSchemaSource* source = nullptr, std::shared_ptr<PortalAppearance> portal = nullptr);

    Values current() const override;
    Connection observe(std::function<void(const Values&)> handler) override;

private:
    void refresh();

    Signal<Values> signal_;
    Values values_;
    GSettingsWatch interface_;
    GSettingsWatch a11y_;
    std::shared_ptr<PortalAppearance> portal_;
    Connection portalChanges_;
};

} // namespace orvane::linux_platform
