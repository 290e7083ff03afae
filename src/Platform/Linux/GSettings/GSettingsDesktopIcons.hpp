#pragma once

#include "Platform/DesktopIcons.hpp"
#include "Platform/Linux/GSettings/GSettingsWatch.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// The desktop icons of the desktops whose file manager draws them and keeps its switch in GSettings: MATE (Caja's
// org.mate.background show-desktop-icons) and Cinnamon (Nemo's org.nemo.desktop desktop-layout, which says whether
// the main monitor and the other monitors show them). Other desktops offer no switch.
class GSettingsDesktopIcons final : public DesktopIcons {
public:
    // `currentDesktop` is the session's XDG_CURRENT_DESKTOP: desktop names separated by colons.
    explicit GSettingsDesktopIcons(const std::string& currentDesktop, GSettingsSchemaSource* source = nullptr);

    std::optional<bool> areHidden() const override;
    bool setHidden(bool hidden) override;

private:
    enum class Switch { none, mate, nemo };

    Switch switch_ = Switch::none;
    std::unique_ptr<GSettingsWatch> settings_;
    // Nemo's layout while the icons showed, put back when they show again.
    std::string shownLayout_;
};

} // namespace orvane::linux_platform
