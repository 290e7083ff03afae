/*
 * Reads and flips the desktop-icon switch of MATE or Cinnamon. The constructor picks the schema
 * from the session's desktop names and sets switch_ only if the key exists, so settings_ is
 * non-null wherever the other methods use it.
 */
#include "Platform/Linux/GSettings/GSettingsDesktopIcons.hpp"

#include <sstream>

namespace orvane::linux_platform {
namespace {

constexpr const char* kMateKey = "show-desktop-icons";
constexpr const char* kNemoKey = "desktop-layout";
// Nemo's layouts: "<main monitor>::<other monitors>". Its default shows the icons on the main monitor only.
constexpr const char* kNemoHidden = "false::false";
constexpr const char* kNemoShown = "true::false";

bool names(const std::string& currentDesktop, const std::string& wanted) {
    // Whole names are compared, so "ubuntu:MATE" contains "MATE" but "MATE2" does not.
    std::istringstream list(currentDesktop);
    for (std::string name; std::getline(list, name, ':');) {
        if (name == wanted) return true;
    }
    return false;
}

} // namespace

GSettingsDesktopIcons::GSettingsDesktopIcons(const std::string& currentDesktop, GSettingsSchemaSource* source) {
    if (names(currentDesktop, "MATE")) {
        settings_ = std::make_unique<GSettingsWatch>("org.mate.background", nullptr, source);
        if (settings_->hasKey(kMateKey)) switch_ = Switch::mate;
    } else if (names(currentDesktop, "X-Cinnamon") || names(currentDesktop, "Cinnamon")) {
        settings_ = std::make_unique<GSettingsWatch>("org.nemo.desktop", nullptr, source);
        if (settings_->hasKey(kNemoKey)) switch_ = Switch::nemo;
    }
}

std::optional<bool> GSettingsDesktopIcons::areHidden() const {
    switch (switch_) {
    case Switch::none: return std::nullopt;
    // MATE's key says whether icons are shown, hence the negation here and in setHidden().
    case Switch::mate: return !settings_->boolean(kMateKey);
    case Switch::nemo: return settings_->string(kNemoKey) == kNemoHidden;
    }
    return std::nullopt;
}

bool GSettingsDesktopIcons::setHidden(bool hidden) {
    switch (switch_) {
    case Switch::none: return false;
    case Switch::mate: return settings_->setBoolean(kMateKey, !hidden);
    case Switch::nemo: {
        const std::string layout = settings_->string(kNemoKey);
        // The layout is remembered on every call unless it is the hidden one, so hiding twice
        // doesn't lose it. "true::true" is hidden as "false::false" and comes back as
        // "true::true"; if only the hidden layout was ever seen, kNemoShown is used.
        if (layout != kNemoHidden) shownLayout_ = layout;
        if (hidden) return settings_->setString(kNemoKey, kNemoHidden);
        return settings_->setString(kNemoKey, shownLayout_.empty() ? kNemoShown : shownLayout_);
    }
    }
    return false;
}

} // namespace orvane::linux_platform
