#pragma once

#include <systemd/sd-bus.h>

#include <array>

namespace orvane::linux_platform {

// A desktop's screen saver on the session bus; its interface is its bus name.
struct SessionScreenSaver {
    const char* name;
    const char* path;
};

// The freedesktop interface, then the ones GNOME, MATE, Cinnamon and Xfce name after themselves.
inline constexpr std::array<SessionScreenSaver, 5> kSessionScreenSavers{{
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver"},
}};

// Whether a screen saver on `session` says it is active, which it is only while it covers the screen.
bool screenSaverActive(sd_bus* session);

} // namespace orvane::linux_platform
