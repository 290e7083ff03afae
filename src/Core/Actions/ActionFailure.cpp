/*
 * The log line comes first and needs neither service, so a failure is recorded even when both are
 * null.
 */
#include "Core/Actions/ActionFailure.hpp"

#include "Base/Support/Log.hpp"

namespace orvane {

void reportActionFailure(const std::shared_ptr<UtilityNotice>& notice, const std::shared_ptr<SystemBeep>& beep,
                         const std::string& message) {
    logLine("Orvane: action failed: " + message);
    if (notice) notice->show(message, std::nullopt, 2);
    if (beep) beep->beep();
}

} // namespace orvane
