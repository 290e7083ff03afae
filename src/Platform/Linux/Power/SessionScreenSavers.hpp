#pragma once

#include <systemd/sd-bus.h>

#include <array>
#include <chrono>
#include <vector>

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

// The screen savers of kSessionScreenSavers that run on `session` now (their names have an owner), in that order,
// asked of the bus in one question by `deadline`; none when the bus does not say in time. Only these are asked
// anything further: a name nobody owns costs no question, and one that does not answer costs its time once.
std::vector<SessionScreenSaver> runningScreenSavers(sd_bus* session, std::chrono::steady_clock::time_point deadline);

// Whether one of `savers` says by `deadline` that it is active, which it is only while it covers the screen.
bool screenSaverActive(sd_bus* session, const std::vector<SessionScreenSaver>& savers,
                       std::chrono::steady_clock::time_point deadline);

} // namespace orvane::linux_platform
