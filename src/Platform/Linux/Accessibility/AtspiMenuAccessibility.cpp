#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"

#include <atspi/atspi.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>

namespace orvane::linux_platform {
namespace {

// How long one request may wait for an app.
constexpr int timeoutMilliseconds = 150;
// How far below an app's root its menu bar may sit (app → window → … → menu bar), and how many elements the search
// looks at before it gives up.
constexpr int menuBarDepth = 4;
constexpr int searchLimit = 200;

// libatspi is not thread-safe: the menu command editor reads menus on threads of its own while the Ring may press
// an item on the main thread, so every call into it, reference drops included, holds this lock. One call waits at
// most the time-out, so nobody holds it for long.
std::recursive_mutex& atspiLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Drops one reference; the last one frees the object inside libatspi.
void drop(gpointer object) {
    const std::lock_guard lock(atspiLock());
    g_object_unref(object);
}

bool connect() {
    static std::once_flag once;
    static bool connected = false;
    std::call_once(once, [] {
        const std::lock_guard lock(atspiLock());
        const int result = atspi_init();
        connected = result == 0 || result == 1; // 1: already set up in this process
        if (connected) atspi_set_timeout(timeoutMilliseconds, timeoutMilliseconds);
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

std::vector<AtspiAccessible*> childrenOf(AtspiAccessible* element) {
    const std::lock_guard lock(atspiLock());
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(element, &error);
    if (failed(error) || count <= 0) return {};
    std::vector<AtspiAccessible*> children;
    for (int i = 0; i < count; ++i) {
        auto* child = atspi_accessible_get_child_at_index(element, i, &error);
        if (failed(error) || !child) continue;
        children.push_back(child);
    }
    return children;
}

AtspiRole roleOf(AtspiAccessible* element) {
    const std::lock_guard lock(atspiLock());
    GError* error = nullptr;
    const auto role = atspi_accessible_get_role(element, &error);
    return failed(error) ? ATSPI_ROLE_INVALID : role;
}

class AtspiMenuElement final : public MenuElement {
public:
    // Takes over one reference.
    explicit AtspiMenuElement(AtspiAccessible* element) : element_(element) {}
    ~AtspiMenuElement() override { drop(element_); }
    AtspiMenuElement(const AtspiMenuElement&) = delete;
    AtspiMenuElement& operator=(const AtspiMenuElement&) = delete;

    std::vector<std::shared_ptr<MenuElement>> children() override {
        const std::lock_guard lock(atspiLock());
        std::vector<std::shared_ptr<MenuElement>> result;
        for (auto* child : childrenOf(element_)) result.push_back(std::make_shared<AtspiMenuElement>(child));
        return result;
    }

    bool isMenu() override {
        const std::lock_guard lock(atspiLock());
        const auto role = roleOf(element_);
        return role == ATSPI_ROLE_POPUP_MENU || (role == ATSPI_ROLE_MENU && !hasTitle());
    }

    std::optional<std::string> title() override {
        const std::lock_guard lock(atspiLock());
        GError* error = nullptr;
        gchar* name = atspi_accessible_get_name(element_, &error);
        if (failed(error) || !name) return std::nullopt;
        std::string text(name);
        g_free(name);
        return text;
    }

    std::optional<bool> isEnabled() override {
        const std::lock_guard lock(atspiLock());
        Ref<AtspiStateSet> states(atspi_accessible_get_state_set(element_));
        if (!states.object || atspi_state_set_contains(states.object, ATSPI_STATE_DEFUNCT)) return std::nullopt;
        return atspi_state_set_contains(states.object, ATSPI_STATE_ENABLED) != FALSE;
    }

    bool press() override {
        const std::lock_guard lock(atspiLock());
        Ref<AtspiAction> action(atspi_accessible_get_action_iface(element_));
        if (!action.object) return false;
        GError* error = nullptr;
        const int count = atspi_action_get_n_actions(action.object, &error);
        if (failed(error) || count <= 0) return false;
        // Toolkits name the activating action "press", "click" or "activate"; take the first of those.
        int chosen = -1;
        for (int i = 0; i < count && chosen < 0; ++i) {
            gchar* name = atspi_action_get_action_name(action.object, i, &error);
            if (failed(error) || !name) continue;
            std::string lower(name);
            g_free(name);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower == "press" || lower == "click" || lower == "activate") chosen = i;
        }
        if (chosen < 0) return false;
        const bool done = atspi_action_do_action(action.object, chosen, &error);
        return !failed(error) && done;
    }

private:
    // Some toolkits show a submenu as one element that is both the item (with its title) and the menu: that
    // element counts as the item, and its children are the menu's items.
    bool hasTitle() {
        const auto text = title();
        return text && !text->empty();
    }

    AtspiAccessible* element_;
};

// The first menu bar below `root`, breadth first; a new reference, or null.
AtspiAccessible* findMenuBar(AtspiAccessible* root) {
    std::deque<std::pair<AtspiAccessible*, int>> queue;
    queue.emplace_back(static_cast<AtspiAccessible*>(g_object_ref(root)), 0);
    AtspiAccessible* found = nullptr;
    int visited = 0;
    while (!queue.empty()) {
        auto [element, depth] = queue.front();
        queue.pop_front();
        if (!found && ++visited <= searchLimit) {
            if (roleOf(element) == ATSPI_ROLE_MENU_BAR) {
                found = element;
                continue;
            }
            if (depth < menuBarDepth) {
                for (auto* child : childrenOf(element)) queue.emplace_back(child, depth + 1);
            }
        }
        drop(element);
    }
    return found;
}

} // namespace

std::shared_ptr<MenuElement> AtspiMenuAccessibility::menuBar(std::int32_t pid) {
    if (pid <= 0 || !connect()) return nullptr;
    Ref<AtspiAccessible> desktop([] {
        const std::lock_guard lock(atspiLock());
        return atspi_get_desktop(0);
    }());
    if (!desktop.object) return nullptr;
    for (auto* app : childrenOf(desktop.object)) {
        Ref<AtspiAccessible> owned(app);
        GError* error = nullptr;
        const auto appPID = [&] {
            const std::lock_guard lock(atspiLock());
            return atspi_accessible_get_process_id(app, &error);
        }();
        if (failed(error) || static_cast<std::int32_t>(appPID) != pid) continue;
        if (auto* bar = findMenuBar(app)) return std::make_shared<AtspiMenuElement>(bar);
    }
    return nullptr;
}

} // namespace orvane::linux_platform
