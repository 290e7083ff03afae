#pragma once

#include "Platform/Workspace.hpp"

#include <string>

namespace orvane {

// The name an installed app shows to the user; the identifier itself when no installed app has it.
std::string appName(const Workspace* workspace, const std::string& bundleID);

} // namespace orvane
