#pragma once

#include <gio/gio.h>

#include <string>

namespace orvane::linux_platform {

// A context for GIO's launches (apps, default handlers): on `display` when one is named, and with the environment as
// the program found it (ProgramEnvironment). The caller unrefs it.
GAppLaunchContext* newLaunchContext(const std::string& display);

} // namespace orvane::linux_platform
