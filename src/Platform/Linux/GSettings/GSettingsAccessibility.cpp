/*
 * Merges portal values with two GSettings schemas into one set of accessibility values. Changes
 * from any of the three sources lead to refresh(), which recomputes the whole set and emits only
 * when it differs from the last one.
 */
#include "Platform/Linux/GSettings/GSettingsAccessibility.hpp"

namespace orvane::linux_platform {

GSettingsAccessibility::GSettingsAccessibility(GSettingsSchemaSource* source, std::shared_ptr<PortalAppearance> portal)
    : interface_("org.gnome.desktop.interface", [this] { refresh(); }, source),
      a11y_("org.gnome.desktop.a11y.interface", [this] { refresh(); }, source), portal_(std::move(portal)) {
    // Taken before any change arrives, so the first refresh() has a true baseline to compare with.
    values_ = current();
    if (portal_) portalChanges_ = portal_->observe([this] { refresh(); });
}

AccessibilitySettings::Values GSettingsAccessibility::current() const {
    const PortalAppearance::Values portal = portal_ ? portal_->values() : PortalAppearance::Values{};
    Values values;
    // A missing key reads as false, which negated would turn Reduce Motion on; hasKey() prevents
    // that.
    values.reduceMotion = portal.reducedMotion.value_or(interface_.hasKey("enable-animations") &&
                                                        !interface_.boolean("enable-animations"));
    values.reduceTransparency = portal.highContrast.value_or(a11y_.boolean("high-contrast"));
    return values;
}

Connection GSettingsAccessibility::observe(std::function<void(const Values&)> handler) {
    return signal_.connect(std::move(handler));
}

void GSettingsAccessibility::refresh() {
    const Values now = current();
    if (now == values_) return;
    values_ = now;
    signal_.emit(values_);
}

} // namespace orvane::linux_platform
