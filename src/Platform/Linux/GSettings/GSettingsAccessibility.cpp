#include "Platform/Linux/GSettings/GSettingsAccessibility.hpp"

namespace orvane::linux_platform {

GSettingsAccessibility::GSettingsAccessibility(GSettingsSchemaSource* source)
    : interface_("org.gnome.desktop.interface", [this] { refresh(); }, source),
      a11y_("org.gnome.desktop.a11y.interface", [this] { refresh(); }, source) {
    values_ = current();
}

AccessibilitySettings::Values GSettingsAccessibility::current() const {
    Values values;
    values.reduceMotion = interface_.hasKey("enable-animations") && !interface_.boolean("enable-animations");
    values.reduceTransparency = a11y_.boolean("high-contrast");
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
