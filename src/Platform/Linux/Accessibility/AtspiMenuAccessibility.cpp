#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"

#include "Platform/Linux/LoadedLibrary.hpp"

#include <atspi/atspi.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <deque>
#include <mutex>
#include <optional>

namespace orvane::linux_platform {
namespace {

// How long one request may wait for an app.
constexpr int timeoutMilliseconds = 150;
// How far below an app's root its menu bar may sit (app → window → … → menu bar), and how many elements the search
// for it looks at (apps on the desktop, then elements of the app) before it gives up.
constexpr int menuBarDepth = 4;
constexpr std::size_t searchLimit = 200;
// Toolkits give a menu item one to three actions; an app that claims more is not asked for all their names.
constexpr int actionLimit = 8;

// libatspi is not thread-safe, and more than one thread may ask (the menu queue, a test beside it), so every call
// into it, reference drops included, holds this lock, one call at a time: nobody holds it across calls, so a slow
// app holds up another reader by one call at most. Never destroyed: an element let go late still drops its
// reference through it.
std::mutex& atspiLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Runs one libatspi call under the lock.
template <class Call>
auto locked(Call&& call) {
    const std::lock_guard lock(atspiLock());
    return call();
}

// Drops one reference; the last one frees the object inside libatspi.
void drop(gpointer object) {
    locked([object] { g_object_unref(object); });
}

// libatspi, loaded by the first request rather than at start: most runs never read another app's menus. Loaded
// once and kept (unloading it is not safe once it has run); the GLib calls come from GLib itself, linked anyway.
struct Atspi {
    decltype(&::atspi_init) init;
    decltype(&::atspi_set_timeout) setTimeout;
    decltype(&::atspi_get_desktop) desktop;
    decltype(&::atspi_accessible_get_child_count) childCount;
    decltype(&::atspi_accessible_get_child_at_index) childAt;
    decltype(&::atspi_accessible_get_role) role;
    decltype(&::atspi_accessible_get_name) name;
    decltype(&::atspi_accessible_get_process_id) processID;
    decltype(&::atspi_accessible_get_state_set) states;
    decltype(&::atspi_state_set_contains) contains;
    decltype(&::atspi_accessible_get_action_iface) action;
    decltype(&::atspi_action_get_n_actions) actionCount;
    decltype(&::atspi_action_get_action_name) actionName;
    decltype(&::atspi_action_do_action) doAction;
};

std::optional<Atspi> loadAtspi() {
    LoadedLibrary library(ORVANE_ATSPI_LIBRARY, "libatspi", "other apps' menus cannot be read");
    Atspi atspi{};
    library.find(atspi.init, "atspi_init");
    library.find(atspi.setTimeout, "atspi_set_timeout");
    library.find(atspi.desktop, "atspi_get_desktop");
    library.find(atspi.childCount, "atspi_accessible_get_child_count");
    library.find(atspi.childAt, "atspi_accessible_get_child_at_index");
    library.find(atspi.role, "atspi_accessible_get_role");
    library.find(atspi.name, "atspi_accessible_get_name");
    library.find(atspi.processID, "atspi_accessible_get_process_id");
    library.find(atspi.states, "atspi_accessible_get_state_set");
    library.find(atspi.contains, "atspi_state_set_contains");
    library.find(atspi.action, "atspi_accessible_get_action_iface");
    library.find(atspi.actionCount, "atspi_action_get_n_actions");
    library.find(atspi.actionName, "atspi_action_get_action_name");
    library.find(atspi.doAction, "atspi_action_do_action");
    if (!library.complete()) return std::nullopt;
    return atspi;
}

// The library, loaded by the first call from any thread; null when it cannot be loaded (logged once).
const Atspi* loaded() {
    static const std::optional<Atspi> library = loadAtspi();
    return library ? &*library : nullptr;
}

// Every call but connect()'s comes after connect() said yes, so the library is there.
const Atspi& atspi() { return *loaded(); }

bool connect() {
    static std::once_flag once;
    static bool connected = false;
    std::call_once(once, [] {
        if (!loaded()) return;
        locked([] {
            const int result = atspi().init();
            connected = result == 0 || result == 1; // 1: already set up in this process
            if (connected) atspi().setTimeout(timeoutMilliseconds, timeoutMilliseconds);
        });
    });
    return connected;
}

// Owns one reference to an AT-SPI object.
template <class T>
struct Ref {
    T* object = nullptr;
    explicit Ref(T* o = nullptr) : object(o) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (object) drop(object);
    }
};

// Clears an error a call left behind; true when there was one.
bool failed(GError*& error) {
    if (!error) return false;
    g_error_free(error);
    error = nullptr;
    return true;
}

// How many children the app claims; 0 when it does not say.
std::size_t childCount(AtspiAccessible* element) {
    return locked([element] {
        GError* error = nullptr;
        const int count = atspi().childCount(element, &error);
        return failed(error) || count <= 0 ? std::size_t(0) : std::size_t(count);
    });
}

// A new reference to one child, or null.
AtspiAccessible* childAt(AtspiAccessible* element, std::size_t index) {
    if (index > std::size_t(INT_MAX)) return nullptr;
    return locked([element, index]() -> AtspiAccessible* {
        GError* error = nullptr;
        auto* child = atspi().childAt(element, int(index), &error);
        if (failed(error) && child) {
            g_object_unref(child);
            return nullptr;
        }
        return child;
    });
}

AtspiRole roleOf(AtspiAccessible* element) {
    return locked([element] {
        GError* error = nullptr;
        const auto role = atspi().role(element, &error);
        return failed(error) ? ATSPI_ROLE_INVALID : role;
    });
}

std::optional<std::string> nameOf(AtspiAccessible* element) {
    return locked([element]() -> std::optional<std::string> {
        GError* error = nullptr;
        gchar* name = atspi().name(element, &error);
        if (failed(error) || !name) {
            g_free(name);
            return std::nullopt;
        }
        std::string text(name);
        g_free(name);
        return text;
    });
}

class AtspiMenuElement final : public MenuElement {
public:
    // Takes over one reference.
    explicit AtspiMenuElement(AtspiAccessible* element) : element_(element) {}
    ~AtspiMenuElement() override { drop(element_); }
    AtspiMenuElement(const AtspiMenuElement&) = delete;
    AtspiMenuElement& operator=(const AtspiMenuElement&) = delete;

    std::size_t childCount() override { return linux_platform::childCount(element_); }

    std::shared_ptr<MenuElement> childAt(std::size_t index) override {
        auto* child = linux_platform::childAt(element_, index);
        return child ? std::make_shared<AtspiMenuElement>(child) : nullptr;
    }

    bool isMenu() override {
        // Some toolkits show a submenu as one element that is both the item (with its title) and the menu: that
        // element counts as the item, and its children are the menu's items.
        const auto role = roleOf(element_);
        if (role == ATSPI_ROLE_POPUP_MENU) return true;
        if (role != ATSPI_ROLE_MENU) return false;
        const auto text = title();
        return !text || text->empty();
    }

    std::optional<std::string> title() override { return nameOf(element_); }

    std::optional<bool> isEnabled() override {
        return locked([this]() -> std::optional<bool> {
            AtspiStateSet* states = atspi().states(element_);
            if (!states) return std::nullopt;
            const bool defunct = atspi().contains(states, ATSPI_STATE_DEFUNCT) != FALSE;
            const bool enabled = atspi().contains(states, ATSPI_STATE_ENABLED) != FALSE;
            g_object_unref(states);
            if (defunct) return std::nullopt;
            return enabled;
        });
    }

    bool press(const Deadline& deadline) override {
        Ref<AtspiAction> action(locked([this] { return atspi().action(element_); }));
        if (!action.object || deadline.passed()) return false;
        const int count = locked([&] {
            GError* error = nullptr;
            const int n = atspi().actionCount(action.object, &error);
            return failed(error) ? 0 : n;
        });
        // Toolkits name the activating action "press", "click" or "activate"; take the first of those.
        int chosen = -1;
        for (int i = 0; i < std::min(count, actionLimit) && chosen < 0 && !deadline.passed(); ++i) {
            std::string lower = locked([&] {
                GError* error = nullptr;
                gchar* name = atspi().actionName(action.object, i, &error);
                std::string text = !failed(error) && name ? name : "";
                g_free(name);
                return text;
            });
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower == "press" || lower == "click" || lower == "activate") chosen = i;
        }
        if (chosen < 0 || deadline.passed()) return false;
        return locked([&] {
            GError* error = nullptr;
            const bool done = atspi().doAction(action.object, chosen, &error);
            return !failed(error) && done;
        });
    }

private:
    AtspiAccessible* element_;
};

// The first menu bar below `root`, breadth first, looking at no more than `searchLimit` elements; a new reference,
// or null.
AtspiAccessible* findMenuBar(AtspiAccessible* root, const Deadline& deadline) {
    std::deque<std::pair<AtspiAccessible*, int>> queue;
    queue.emplace_back(static_cast<AtspiAccessible*>(locked([root] { return g_object_ref(root); })), 0);
    std::size_t seen = 1;
    AtspiAccessible* found = nullptr;
    while (!queue.empty()) {
        auto [element, depth] = queue.front();
        queue.pop_front();
        if (!found && !deadline.passed()) {
            if (roleOf(element) == ATSPI_ROLE_MENU_BAR) {
                found = element;
                continue;
            }
            if (depth < menuBarDepth) {
                const std::size_t count = std::min(childCount(element), searchLimit - seen);
                for (std::size_t i = 0; i < count && !deadline.passed(); ++i) {
                    if (auto* child = childAt(element, i)) queue.emplace_back(child, depth + 1);
                    ++seen;
                }
            }
        }
        drop(element);
    }
    return found;
}

} // namespace

std::shared_ptr<MenuElement> AtspiMenuAccessibility::menuBar(std::int32_t pid, const Deadline& deadline) {
    if (pid <= 0 || !connect()) return nullptr;
    Ref<AtspiAccessible> desktop(locked([] { return atspi().desktop(0); }));
    if (!desktop.object) return nullptr;
    const std::size_t apps = std::min(childCount(desktop.object), searchLimit);
    for (std::size_t i = 0; i < apps && !deadline.passed(); ++i) {
        Ref<AtspiAccessible> app(childAt(desktop.object, i));
        if (!app.object) continue;
        const auto appPID = locked([&] {
            GError* error = nullptr;
            const guint id = atspi().processID(app.object, &error);
            return failed(error) ? std::int64_t(-1) : std::int64_t(id);
        });
        if (appPID != pid) continue;
        if (auto* bar = findMenuBar(app.object, deadline)) return std::make_shared<AtspiMenuElement>(bar);
    }
    return nullptr;
}

} // namespace orvane::linux_platform
