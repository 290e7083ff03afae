#pragma once

#include "Platform/Linux/Accessibility/StandInAccessibilityBus.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/PrivateBus.hpp"

#include <atspi/atspi.h>

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvane::testing {

// What a screen reader sees of the programs on the test's X server: an accessibility bus of the test's own with its
// registry, found through the session bus as on a desktop. A program started with `environment()` shows its
// windows' controls on it; `find` reads where one is on the screen, so a test clicks a control where the user
// would see it.
class AccessibleScreen {
public:
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        int centreX() const { return x + width / 2; }
        int centreY() const { return y + height / 2; }
    };

    AccessibleScreen(const std::string& display, const std::string& sessionAddress, const std::filesystem::path& log)
        : session_(sessionAddress) {
        if (::access(kRegistry, X_OK) != 0) {
            problem_ = std::string("at-spi2-core is not installed (no ") + kRegistry + ")";
            return;
        }
        if (bus_.address().empty()) {
            problem_ = "dbus-daemon did not start";
            return;
        }
        pointer_ = std::make_unique<StandInAccessibilityBus>(sessionAddress, bus_.address());
        if (!pointer_->started()) {
            problem_ = "the session's accessibility pointer could not be set up";
            return;
        }
        registry_ = std::make_unique<ChildProgram>(
            kRegistry, std::vector<std::string>{},
            std::map<std::string, std::string>{{"DISPLAY", display},
                                               {"DBUS_SESSION_BUS_ADDRESS", sessionAddress},
                                               {"AT_SPI_BUS_ADDRESS", bus_.address()}},
            log);
        // A program registers with the registry once, when it starts: the registry must be there first.
        if (!eventually([this] { return registryRuns(); }, std::chrono::seconds(20))) {
            problem_ = "the accessibility registry did not start";
            return;
        }
        // This process reads the accessibility bus directly.
        ::setenv("AT_SPI_BUS_ADDRESS", bus_.address().c_str(), 1);
        const int result = atspi_init();
        if (result != 0 && result != 1) {
            problem_ = "libatspi did not start";
            return;
        }
        atspi_set_timeout(2000, 2000);
    }

    const std::string& problem() const { return problem_; }

    // What a program needs to show itself here: its toolkit's accessibility switched on, the bus found through the
    // session as on a desktop.
    std::map<std::string, std::string> environment() const {
        return {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}, {"AT_SPI_BUS_ADDRESS", ""}};
    }

    // Where the first shown element of `pid` with this role and name is on the screen.
    std::optional<Box> find(pid_t pid, AtspiRole role, const std::string& name) {
        std::optional<Box> found;
        AtspiAccessible* desktop = atspi_get_desktop(0);
        for (AtspiAccessible* app : children(desktop)) {
            GError* error = nullptr;
            const bool ours = !found && static_cast<pid_t>(atspi_accessible_get_process_id(app, &error)) == pid;
            clear(error);
            if (ours) found = search(app, role, name);
            g_object_unref(app);
        }
        g_object_unref(desktop);
        return found;
    }

    // The applications on the bus and the first elements of `pid`'s, for a failure message.
    std::string describe(pid_t pid) {
        std::string text;
        AtspiAccessible* desktop = atspi_get_desktop(0);
        for (AtspiAccessible* app : children(desktop)) {
            GError* error = nullptr;
            const auto appPid = static_cast<pid_t>(atspi_accessible_get_process_id(app, &error));
            clear(error);
            text += "app " + std::to_string(appPid) + "\n";
            if (appPid == pid) {
                std::deque<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(app))};
                for (int seen = 0; !queue.empty(); ++seen) {
                    AtspiAccessible* element = queue.front();
                    queue.pop_front();
                    if (seen < 150) {
                        gchar* role = atspi_accessible_get_role_name(element, &error);
                        clear(error);
                        gchar* name = atspi_accessible_get_name(element, &error);
                        clear(error);
                        text += std::string("  ") + (role ? role : "?") + " \"" + (name ? name : "") + "\"\n";
                        g_free(role);
                        g_free(name);
                        for (AtspiAccessible* child : children(element)) queue.push_back(child);
                    }
                    g_object_unref(element);
                }
            }
            g_object_unref(app);
        }
        g_object_unref(desktop);
        return text;
    }

private:
    static constexpr const char* kRegistry = "/usr/libexec/at-spi2-registryd";
    static constexpr int kSearchLimit = 4000;

    // Whether the registry has taken its name on the accessibility bus.
    bool registryRuns() const {
        sd_bus* bus = nullptr;
        if (sd_bus_new(&bus) < 0) return false;
        sd_bus_set_address(bus, bus_.address().c_str());
        sd_bus_set_bus_client(bus, 1);
        int owned = 0;
        if (sd_bus_start(bus) >= 0) {
            sd_bus_message* reply = nullptr;
            sd_bus_error error = SD_BUS_ERROR_NULL;
            if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "NameHasOwner", &error, &reply, "s", "org.a11y.atspi.Registry") >= 0) {
                sd_bus_message_read(reply, "b", &owned);
            }
            sd_bus_error_free(&error);
            sd_bus_message_unref(reply);
        }
        sd_bus_flush_close_unref(bus);
        return owned != 0;
    }

    static void clear(GError*& error) {
        if (error) g_error_free(error);
        error = nullptr;
    }

    static std::vector<AtspiAccessible*> children(AtspiAccessible* element) {
        std::vector<AtspiAccessible*> list;
        GError* error = nullptr;
        const int count = atspi_accessible_get_child_count(element, &error);
        clear(error);
        for (int i = 0; i < count; ++i) {
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(element, i, &error)) list.push_back(child);
            clear(error);
        }
        return list;
    }

    static std::optional<Box> extentsOf(AtspiAccessible* element) {
        AtspiComponent* component = atspi_accessible_get_component_iface(element);
        if (!component) return std::nullopt;
        GError* error = nullptr;
        AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
        g_object_unref(component);
        std::optional<Box> box;
        if (rect && !error && rect->width > 0 && rect->height > 0) box = Box{rect->x, rect->y, rect->width, rect->height};
        clear(error);
        if (rect) g_free(rect);
        return box;
    }

    static bool isShowing(AtspiAccessible* element) {
        AtspiStateSet* states = atspi_accessible_get_state_set(element);
        const bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        if (states) g_object_unref(states);
        return showing;
    }

    // Breadth first, so a window's own controls come before those deep in its panes.
    static std::optional<Box> search(AtspiAccessible* root, AtspiRole role, const std::string& name) {
        std::deque<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(root))};
        std::optional<Box> found;
        int seen = 0;
        while (!queue.empty()) {
            AtspiAccessible* element = queue.front();
            queue.pop_front();
            if (!found && ++seen < kSearchLimit) {
                GError* error = nullptr;
                const AtspiRole elementRole = atspi_accessible_get_role(element, &error);
                clear(error);
                gchar* elementName = atspi_accessible_get_name(element, &error);
                clear(error);
                if (elementRole == role && elementName && name == elementName && isShowing(element)) {
                    found = extentsOf(element);
                }
                g_free(elementName);
                if (!found) {
                    for (AtspiAccessible* child : children(element)) queue.push_back(child);
                }
            }
            g_object_unref(element);
        }
        return found;
    }

    std::string session_;
    PrivateBus bus_;
    std::unique_ptr<StandInAccessibilityBus> pointer_;
    std::unique_ptr<ChildProgram> registry_;
    std::string problem_;
};

} // namespace orvane::testing
