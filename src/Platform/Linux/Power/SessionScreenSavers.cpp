#include "Platform/Linux/Power/SessionScreenSavers.hpp"

namespace orvane::linux_platform {

bool screenSaverActive(sd_bus* session) {
    for (const SessionScreenSaver& saver : kSessionScreenSavers) {
        // A desktop without this screen saver answers at once that nobody owns the name.
        int active = 0;
        sd_bus_error failure = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        const int result =
            sd_bus_call_method(session, saver.name, saver.path, saver.name, "GetActive", &failure, &reply, "");
        if (result >= 0 && sd_bus_message_read(reply, "b", &active) < 0) active = 0;
        sd_bus_message_unref(reply);
        sd_bus_error_free(&failure);
        if (active) return true;
    }
    return false;
}

} // namespace orvane::linux_platform
