#pragma once

#include "Core/Actions/UtilityNotice.hpp"
#include "Platform/SystemBeep.hpp"

#include <memory>
#include <string>

namespace orvane {

// Tells the user an Action failed, the three ways every failure is told: a log line, a two-second notice and the
// alert sound. A failure known only after its Action returned goes through here too, so it reads the same.
// Either service may be null.
void reportActionFailure(const std::shared_ptr<UtilityNotice>& notice, const std::shared_ptr<SystemBeep>& beep,
                         const std::string& message);

} // namespace orvane
