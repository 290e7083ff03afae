#pragma once

#include "Platform/Platform.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace orvane::linux_platform {

// $XDG_CONFIG_HOME/Orvane, or ~/.config/Orvane when it is unset or not absolute.
std::filesystem::path dataFolder(const char* xdgConfigHome = std::getenv("XDG_CONFIG_HOME"),
                                 const char* home = std::getenv("HOME"));

// Where the displays' colour ramps as found are kept while the screen shade dims them: the session's runtime
// folder (gone with the session, as the ramps are) where no other user can change the file there, else the data
// folder.
std::filesystem::path savedRampsFile(const std::filesystem::path& dataFolder,
                                     const char* xdgRuntimeDir = std::getenv("XDG_RUNTIME_DIR"));

// The real services of a Linux desktop, with the given main-thread scheduler; the back-ends add what they hold to
// `emergencyRelease`. Installs the system-log sink.
Platform makeLinuxPlatform(std::shared_ptr<Scheduler> scheduler,
                           std::shared_ptr<EmergencyRelease> emergencyRelease = std::make_shared<EmergencyRelease>());

} // namespace orvane::linux_platform
