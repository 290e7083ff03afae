/*
 * Builds the environment a launched app gets, putting back the values recorded in
 * ProgramEnvironment.
 */
#include "Platform/Linux/Desktop/LaunchContext.hpp"

#include "Platform/Linux/Process/ProgramEnvironment.hpp"

namespace orvane::linux_platform {

GAppLaunchContext* newLaunchContext(const std::string& display) {
    GAppLaunchContext* context = g_app_launch_context_new();
    if (!display.empty()) g_app_launch_context_setenv(context, "DISPLAY", display.c_str());
    for (const ProgramEnvironment::Original& original : ProgramEnvironment::originals()) {
        // A variable recorded without a value is removed, not set to an empty string, since
        // programs can tell the two apart.
        if (original.value) {
            g_app_launch_context_setenv(context, original.name.c_str(), original.value->c_str());
        } else {
            g_app_launch_context_unsetenv(context, original.name.c_str());
        }
    }
    return context;
}

} // namespace orvane::linux_platform
