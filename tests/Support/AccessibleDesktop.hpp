#pragma once

// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include "Platform/Linux/Accessibility/StandInAccessibilityBus.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ProgramWindows.hpp"

#include <X11/extensions/XTest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace orvane::testing {

// Owns one reference of a GObject from libatspi.
template <class T>
struct Held {
    T* object = nullptr;
    explicit Held(T* o = nullptr) : object(o) {}
    ~Held() {
        if (object) g_object_unref(object);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held(Held&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    Held& operator=(Held&& other) noexcept {
        std::swap(object, other.object);
        return *this;
    }
};

// A session bus with the desktop's accessibility bus and its registry, as a screen reader finds them, and the
// reading of a program's controls from it: what they are called, where they are, and clicks on them with the real
// pointer. Programs started with `environment()` show their controls there.
class AccessibleDesktop {
public:
    static constexpr const char* registryProgram = "/usr/libexec/at-spi2-registryd";

    // Empty when the desktop is ready, else why a test cannot run.
    std::string problem() const {
        if (::access(registryProgram, X_OK) != 0) return "at-spi2-core is not installed (no registry daemon)";
        if (session_.address().empty() || accessibility_.address().empty()) return "dbus-daemon did not start";
        if (!pointer_.started()) return "the accessibility bus could not be announced";
        return {};
    }

    // Starts the registry on `display`; this process then reads the bus directly.
    void start(const std::string& display, const std::filesystem::path& log) {
        registry_ = std::make_unique<ChildProgram>(
            registryProgram, std::vector<std::string>{},
            std::map<std::string, std::string>{{"DISPLAY", display},
                                               {"DBUS_SESSION_BUS_ADDRESS", session_.address()},
                                               {"AT_SPI_BUS_ADDRESS", accessibility_.address()}},
            log);
        ::setenv("AT_SPI_BUS_ADDRESS", accessibility_.address().c_str(), 1);
        atspi_init();
    }

    const std::string& sessionAddress() const { return session_.address(); }
    const std::string& accessibilityAddress() const { return accessibility_.address(); }
    // What a program needs to show its controls here; Qt's own file dialogs whatever the machine's desktop.
    std::map<std::string, std::string> environment() const {
        return {{"DBUS_SESSION_BUS_ADDRESS", session_.address()},
                {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                {"QT_QPA_PLATFORMTHEME", ""},
                {"AT_SPI_BUS_ADDRESS", ""}};
    }

    static std::string nameOf(AtspiAccessible* element) {
        gchar* name = atspi_accessible_get_name(element, nullptr);
        std::string result = name ? name : "";
        g_free(name);
        return result;
    }
    static bool hasState(AtspiAccessible* element, AtspiStateType state) {
        Held<AtspiStateSet> states(atspi_accessible_get_state_set(element));
        return states.object && atspi_state_set_contains(states.object, state);
    }
    // The first element under `root`, depth first, that `matches`; a new reference, or null.
    static AtspiAccessible* findUnder(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& matches,
                                      int depth = 0) {
        if (depth > 40) return nullptr;
        const int count = atspi_accessible_get_child_count(root, nullptr);
        for (int i = 0; i < count; ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(root, i, nullptr);
            if (!child) continue;
            if (matches(child)) return child;
            if (AtspiAccessible* found = findUnder(child, matches, depth + 1)) {
                g_object_unref(child);
                return found;
            }
            g_object_unref(child);
        }
        return nullptr;
    }

    // The program's application on the bus; a new reference, or null.
    static AtspiAccessible* application(pid_t pid) {
        Held<AtspiAccessible> desktop(atspi_get_desktop(0));
        return findUnder(desktop.object, [&](AtspiAccessible* app) {
            return atspi_accessible_get_process_id(app, nullptr) == guint(pid);
        });
    }
    // Waits for the program's showing element with this name and a role that `role` accepts.
    static Held<AtspiAccessible> element(pid_t pid, const std::string& name,
                                         const std::function<bool(AtspiRole)>& role,
                                         std::chrono::milliseconds patience = kPatience) {
        AtspiAccessible* found = nullptr;
        eventually([&] {
            Held<AtspiAccessible> app(application(pid));
            if (app.object) {
                found = findUnder(app.object, [&](AtspiAccessible* e) {
                    return hasState(e, ATSPI_STATE_SHOWING) && nameOf(e) == name &&
                           role(atspi_accessible_get_role(e, nullptr));
                });
            }
            return found != nullptr;
        }, patience);
        return Held<AtspiAccessible>(found);
    }
    // A button or a switch.
    static Held<AtspiAccessible> control(pid_t pid, const std::string& name) {
        return element(pid, name, [](AtspiRole role) {
            return role == ATSPI_ROLE_CHECK_BOX || role == ATSPI_ROLE_TOGGLE_BUTTON || role == ATSPI_ROLE_PUSH_BUTTON;
        });
    }
    // Where the bus says the element is on screen.
    static ProgramWindows::Frame extents(AtspiAccessible* element) {
        ProgramWindows::Frame frame;
        Held<AtspiComponent> component(atspi_accessible_get_component_iface(element));
        if (!component.object) return frame;
        if (AtspiRect* box = atspi_component_get_extents(component.object, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
            frame = {box->x, box->y, box->width, box->height};
            g_free(box);
        }
        return frame;
    }
    // A click with the real pointer in the middle of the element.
    static void click(Display* dpy, AtspiAccessible* element) {
        const auto box = extents(element);
        XTestFakeMotionEvent(dpy, -1, box.x + box.width / 2, box.y + box.height / 2, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
    }
    // Types `path` into the focused text field of the program's open file dialog and presses Return.
    static bool answerFileDialog(Display* dpy, pid_t pid, const std::filesystem::path& path) {
        Held<AtspiAccessible> focused;
        const bool found = eventually([&] {
            Held<AtspiAccessible> app(application(pid));
            focused = Held<AtspiAccessible>(app.object ? findUnder(app.object, [](AtspiAccessible* e) {
                return atspi_accessible_get_role(e, nullptr) == ATSPI_ROLE_TEXT && hasState(e, ATSPI_STATE_FOCUSED);
            }) : nullptr);
            return focused.object != nullptr;
        });
        if (!found) return false;
        Held<AtspiEditableText> text(atspi_accessible_get_editable_text_iface(focused.object));
        if (!text.object || !atspi_editable_text_set_text_contents(text.object, path.c_str(), nullptr)) return false;
        constexpr unsigned kReturnKey = 36;
        XTestFakeKeyEvent(dpy, kReturnKey, True, CurrentTime);
        XTestFakeKeyEvent(dpy, kReturnKey, False, CurrentTime);
        XSync(dpy, False);
        return true;
    }

private:
    PrivateBus session_;
    PrivateBus accessibility_;
    StandInAccessibilityBus pointer_{session_.address(), accessibility_.address()};
    std::unique_ptr<ChildProgram> registry_;
};

} // namespace orvane::testing
