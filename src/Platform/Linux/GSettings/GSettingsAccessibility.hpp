#pragma once

#include "Platform/AccessibilitySettings.hpp"
#include "Platform/Linux/GSettings/GSettingsWatch.hpp"

namespace orvane::linux_platform {

// Reduce Motion is the desktop's animations switched off; Reduce Transparency is its high-contrast mode (GNOME and
// the desktops that share its settings). Elsewhere both read as off.
class GSettingsAccessibility final : public AccessibilitySettings {
public:
    explicit GSettingsAccessibility(GSettingsSchemaSource* source = nullptr);

    Values current() const override;
    Connection observe(std::function<void(const Values&)> handler) override;

private:
    void refresh();

    Signal<Values> signal_;
    Values values_;
    GSettingsWatch interface_;
    GSettingsWatch a11y_;
};

} // namespace orvane::linux_platform
