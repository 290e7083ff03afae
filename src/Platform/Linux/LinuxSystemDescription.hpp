#pragma once

#include "Platform/SystemDescription.hpp"

#include <filesystem>

namespace orvane::linux_platform {

// The distribution's PRETTY_NAME from os-release and the kernel release, the machine's architecture, and the
// user's home folder and login name.
SystemDescription describeSystem(const std::filesystem::path& osRelease = "/etc/os-release");

} // namespace orvane::linux_platform
