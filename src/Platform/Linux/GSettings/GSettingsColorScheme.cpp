/*
 * Works out whether the desktop is dark or light from the first source that gives an answer.
 * Portal and GSettings changes both run refresh(), which caches the result and emits only on a
 * real change; current() itself reads the sources afresh each time.
 */
#include "Platform/Linux/GSettings/GSettingsColorScheme.hpp"

#include <cctype>

namespace orvane::linux_platform {

GSettingsColorScheme::GSettingsColorScheme(GSettingsSchemaSource* source, std::shared_ptr<PortalAppearance> portal)
    : interface_("org.gnome.desktop.interface", [this] { refresh(); }, source), portal_(std::move(portal)) {
    scheme_ = current();
    if (portal_) portalChanges_ = portal_->observe([this] { refresh(); });
}

ColorScheme GSettingsColorScheme::current() const {
    if (portal_ && portal_->values().colorScheme) return *portal_->values().colorScheme;
    // Only the two explicit preferences decide here; "default" or any other value falls through to
    // the theme's name.
    if (interface_.hasKey("color-scheme")) {
        const std::string preference = interface_.string("color-scheme");
        if (preference == "prefer-dark") return ColorScheme::dark;
        if (preference == "prefer-light") return ColorScheme::light;
    }
    // "Adwaita-dark", "Yaru-dark", "Arc-Dark": the theme's own name says it.
    std::string theme = interface_.string("gtk-theme");
    // Lower case first, so that "Arc-Dark" matches the "-dark" ending too.
    for (char& c : theme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return theme.ends_with("-dark") ? ColorScheme::dark : ColorScheme::light;
}

bool GSettingsColorScheme::set(ColorScheme scheme) {
    // Emits nothing itself: observers hear of the write through the schema's change signal and
    // refresh().
    return interface_.setString("color-scheme", scheme == ColorScheme::dark ? "prefer-dark" : "default");
}

Connection GSettingsColorScheme::observe(std::function<void(ColorScheme)> handler) {
    return signal_.connect(std::move(handler));
}

void GSettingsColorScheme::refresh() {
    const ColorScheme now = current();
    if (now == scheme_) return;
    scheme_ = now;
    signal_.emit(scheme_);
}

} // namespace orvane::linux_platform
