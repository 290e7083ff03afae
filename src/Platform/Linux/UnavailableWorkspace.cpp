#include "Platform/Linux/UnavailableWorkspace.hpp"

#include <unistd.h>

namespace orvane::linux_platform {

std::int32_t UnavailableWorkspace::ownPID() const { return static_cast<std::int32_t>(::getpid()); }

} // namespace orvane::linux_platform
