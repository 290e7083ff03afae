#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <string>

namespace orvane::linux_platform {

// One of GIO's asynchronous launches (an app with its files, the default app for a link): `start` begins it with the
// context and cancellable given, to tell `callback`; `finish` reads how it ended.
struct GioLaunchCall {
    std::function<void(GAppLaunchContext*, GCancellable*, GAsyncReadyCallback, gpointer)> start;
    std::function<gboolean(GAsyncResult*, GError**)> finish;
};

// How long a launch may take to be confirmed: as long as GIO waits for an app to answer its activation.
inline constexpr std::chrono::seconds kGioLaunchTime{25};

// Makes the launch on a thread of GLib's pool, never on the main thread: GIO's launches talk to the session bus (to
// tell the desktop what was launched, and to start an app that is started through the bus), and would connect to it
// themselves, waiting on it without a bound and taking whatever listens there. The bus is taken first there, as
// every client of it takes it (the user's or root's, and greeting as a bus does, in good time), and held while GIO
// launches, so GIO goes through that connection and makes none of its own; without one the launch is not made.
// `done` runs once, on the calling thread's GLib main context (the main thread's), within kGioLaunchTime and a little:
// with nothing once the app's process was made or the app answered its activation, else why it was not started.
void launchOffMainThread(GAppLaunchContext* context, GioLaunchCall call,
                         std::function<void(const std::string& error)> done);

} // namespace orvane::linux_platform
