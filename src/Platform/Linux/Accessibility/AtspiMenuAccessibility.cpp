#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"
#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <atspi/atspi-constants.h>
#include <dbus/dbus.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvane::linux_platform {
namespace {

using libdbus::ask;
using libdbus::busLock;
using libdbus::closeConnection;
using libdbus::Message;
using libdbus::openBus;
using libdbus::single;

// How far below an app's root its menu bar may sit (app → window → … → menu bar), and how many elements the search
// for it looks at (apps on the desktop, then elements of the app) before it gives up.
constexpr int menuBarDepth = 4;
constexpr std::size_t searchLimit = 200;
// Toolkits give a menu item one to three actions; an app that claims more is not asked for all their names.
constexpr int actionLimit = 8;
// The most the program reads from the bus in one go, and the largest message it takes: menu titles and states are
// small, and whatever else an app sends is thrown away as it arrives.
constexpr long receivedLimit = 1 << 20;

constexpr const char* accessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char* actionInterface = "org.a11y.atspi.Action";
constexpr const char* nullPath = "/org/a11y/atspi/null";

// Where the desktop's accessibility bus is: given by the environment the program was started in (the toolkit's
// bridge has its own in the program's), or asked of its launcher, within `deadline`. Under the lock.
std::string accessibilityBusAddress(const Deadline& deadline) {
    if (const auto given = ProgramEnvironment::asFound("AT_SPI_BUS_ADDRESS"); given && !given->empty()) {
        // libdbus would run a program named by a unixexec: address, or try each entry of a list in turn.
        if (isLocalSocket(*given)) return *given;
        logLine("Orvane: AT_SPI_BUS_ADDRESS names a bus that is not a local socket; other apps' menus can't be read");
        return {};
    }
    const LauncherAnswer answer = askAccessibilityBusLauncher(sessionBusAddress(), deadline);
    if (answer.kind == LauncherAnswer::Kind::other) {
        logLine("Orvane: the accessibility bus launcher named a bus that is not a local socket; other apps' menus "
                "can't be read");
    }
    return answer.address;
}

// The program's own connection to the accessibility bus, made by the first request and again once it was lost.
// Nobody else reads it, so no answer is ever taken by another reader. Under the lock.
class AccessibilityBus {
public:
    // The connection; null when there is none.
    DBusConnection* current() const { return connection_; }
    // The connection, made again when it was lost, at the address the desktop gives now; null when there is no bus
    // or it was not made by `deadline`.
    DBusConnection* connect(const Deadline& deadline) {
        if (connection_ && dbus_connection_get_is_connected(connection_)) return connection_;
        address_ = accessibilityBusAddress(deadline);
        return reopen(&deadline);
    }
    // A fresh connection at the same address in place of the current one, which is closed: whatever the bus still
    // holds for the old one is thrown away with it. Null when the bus does not greet it in time (by `deadline`, when
    // there is one).
    DBusConnection* reopen(const Deadline* deadline) {
        if (connection_) closeConnection(std::exchange(connection_, nullptr));
        connection_ = address_.empty() ? nullptr : openBus(address_.c_str(), deadline);
        if (connection_) {
            dbus_connection_set_max_received_size(connection_, receivedLimit);
            dbus_connection_set_max_message_size(connection_, receivedLimit);
        }
        return connection_;
    }

private:
    DBusConnection* connection_ = nullptr;
    std::string address_;
};

// Never destroyed, like the lock.
AccessibilityBus& accessibilityBus() {
    static auto* bus = new AccessibilityBus;
    return *bus;
}

// One element of another app: its connection's name and its object path, and how long a question to it may wait.
// Names of connections are the bus's, so an element stays valid on a fresh connection of the program.
struct Element {
    std::string app;
    std::string path;
    std::chrono::milliseconds answerLimit;
};

// A call to `element`; null when `arguments` could not be added. Another app can clog the connection with signals or
// calls sent to the program faster than it reads them; the bus keeps them in order, so the answer waits behind them
// all. Such a question is asked once more on a fresh connection, which the other app does not know.
template <class AddArguments>
Message question(const Element& element, const char* interface, const char* method, AddArguments&& addArguments) {
    Message request(dbus_message_new_method_call(element.app.c_str(), element.path.c_str(), interface, method));
    if (!request.message || !addArguments(request.message)) return Message();
    const std::lock_guard lock(busLock());
    AccessibilityBus& bus = accessibilityBus();
    bool clogged = false;
    Message answer = ask(bus.current(), request.message, element.answerLimit, clogged);
    if (!clogged) return answer;
    // A copy: the request sent already carries the old connection's serial.
    const Message again(dbus_message_copy(request.message));
    return ask(bus.reopen(nullptr), again.message, element.answerLimit, clogged);
}

Message question(const Element& element, const char* interface, const char* method) {
    return question(element, interface, method, [](DBusMessage*) { return true; });
}

// A property of `element`: the variant's value of type `type`.
template <class T>
bool property(const Element& element, const char* interface, const char* name, int type, T* value,
              Message& answer) {
    answer = question(element, DBUS_INTERFACE_PROPERTIES, "Get", [&](DBusMessage* request) {
        return dbus_message_append_args(request, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                                        DBUS_TYPE_INVALID) != FALSE;
    });
    DBusMessageIter iter, variant;
    if (!answer.message || !dbus_message_iter_init(answer.message, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT) {
        return false;
    }
    dbus_message_iter_recurse(&iter, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != type) return false;
    dbus_message_iter_get_basic(&variant, value);
    return true;
}

std::optional<std::int32_t> intProperty(const Element& element, const char* interface, const char* name) {
    Message answer;
    dbus_int32_t value = 0;
    if (!property(element, interface, name, DBUS_TYPE_INT32, &value, answer)) return std::nullopt;
    return value;
}

// How many children the app claims; 0 when it does not say.
std::size_t childCount(const Element& element) {
    const auto count = intProperty(element, accessibleInterface, "ChildCount");
    return count && *count > 0 ? std::size_t(*count) : 0;
}

// One child, or nothing.
std::optional<Element> childAt(const Element& element, std::size_t index) {
    if (index > std::size_t(INT_MAX)) return std::nullopt;
    const dbus_int32_t at = dbus_int32_t(index);
    const Message answer = question(element, accessibleInterface, "GetChildAtIndex", [&](DBusMessage* request) {
        return dbus_message_append_args(request, DBUS_TYPE_INT32, &at, DBUS_TYPE_INVALID) != FALSE;
    });
    DBusMessageIter iter, reference;
    if (!answer.message || !dbus_message_iter_init(answer.message, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRUCT) {
        return std::nullopt;
    }
    dbus_message_iter_recurse(&iter, &reference);
    const char* app = nullptr;
    const char* path = nullptr;
    if (dbus_message_iter_get_arg_type(&reference) != DBUS_TYPE_STRING) return std::nullopt;
    dbus_message_iter_get_basic(&reference, &app);
    if (!dbus_message_iter_next(&reference) || dbus_message_iter_get_arg_type(&reference) != DBUS_TYPE_OBJECT_PATH) {
        return std::nullopt;
    }
    dbus_message_iter_get_basic(&reference, &path);
    // The app may answer anything, and libdbus ends the program when asked to send to a name or path it refuses:
    // both are checked as the bus checks them before a question can go there.
    if (!dbus_validate_bus_name(app, nullptr) || !dbus_validate_path(path, nullptr) ||
        std::string_view(path) == nullPath) {
        return std::nullopt;
    }
    return Element{app, path, element.answerLimit};
}

AtspiRole roleOf(const Element& element) {
    dbus_uint32_t role = ATSPI_ROLE_INVALID;
    if (!single(question(element, accessibleInterface, "GetRole"), DBUS_TYPE_UINT32, &role)) return ATSPI_ROLE_INVALID;
    return AtspiRole(role);
}

std::optional<std::string> nameOf(const Element& element) {
    Message answer;
    const char* name = nullptr;
    if (!property(element, accessibleInterface, "Name", DBUS_TYPE_STRING, &name, answer)) return std::nullopt;
    return std::string(name);
}

// The process of the app that owns `element`'s connection, as the bus knows it; -1 when it does not say.
std::int64_t processOf(const Element& element) {
    const Element daemon{DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, element.answerLimit};
    const char* app = element.app.c_str();
    const Message answer =
        question(daemon, DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID", [&](DBusMessage* request) {
            return dbus_message_append_args(request, DBUS_TYPE_STRING, &app, DBUS_TYPE_INVALID) != FALSE;
        });
    dbus_uint32_t pid = 0;
    return single(answer, DBUS_TYPE_UINT32, &pid) ? std::int64_t(pid) : -1;
}

class AtspiMenuElement final : public MenuElement {
public:
    explicit AtspiMenuElement(Element element) : element_(std::move(element)) {}

    std::size_t childCount() override { return linux_platform::childCount(element_); }

    std::shared_ptr<MenuElement> childAt(std::size_t index) override {
        auto child = linux_platform::childAt(element_, index);
        return child ? std::make_shared<AtspiMenuElement>(std::move(*child)) : nullptr;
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
        const Message answer = question(element_, accessibleInterface, "GetState");
        DBusMessageIter iter, words;
        if (!answer.message || !dbus_message_iter_init(answer.message, &iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY ||
            dbus_message_iter_get_element_type(&iter) != DBUS_TYPE_UINT32) {
            return std::nullopt;
        }
        dbus_message_iter_recurse(&iter, &words);
        const dbus_uint32_t* states = nullptr;
        int count = 0;
        dbus_message_iter_get_fixed_array(&words, &states, &count);
        if (count != 2) return std::nullopt;
        const auto has = [&](AtspiStateType state) { return (states[state / 32] >> (state % 32)) & 1u; };
        if (has(ATSPI_STATE_DEFUNCT)) return std::nullopt;
        return has(ATSPI_STATE_ENABLED) != 0;
    }

    bool press(const Deadline& deadline) override {
        const auto count = intProperty(element_, actionInterface, "NActions");
        if (!count || deadline.passed()) return false;
        // Toolkits name the activating action "press", "click" or "activate"; take the first of those.
        dbus_int32_t chosen = -1;
        for (dbus_int32_t i = 0; i < std::min(*count, actionLimit) && chosen < 0 && !deadline.passed(); ++i) {
            const Message answer = question(element_, actionInterface, "GetName", [&](DBusMessage* request) {
                return dbus_message_append_args(request, DBUS_TYPE_INT32, &i, DBUS_TYPE_INVALID) != FALSE;
            });
            const char* name = nullptr;
            if (!single(answer, DBUS_TYPE_STRING, &name)) continue;
            std::string lower(name);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower == "press" || lower == "click" || lower == "activate") chosen = i;
        }
        if (chosen < 0 || deadline.passed()) return false;
        const Message answer = question(element_, actionInterface, "DoAction", [&](DBusMessage* request) {
            return dbus_message_append_args(request, DBUS_TYPE_INT32, &chosen, DBUS_TYPE_INVALID) != FALSE;
        });
        dbus_bool_t done = FALSE;
        return single(answer, DBUS_TYPE_BOOLEAN, &done) && done;
    }

private:
    Element element_;
};

// The first menu bar below `root`, breadth first, looking at no more than `searchLimit` elements.
std::optional<Element> findMenuBar(const Element& root, const Deadline& deadline) {
    std::deque<std::pair<Element, int>> queue;
    queue.emplace_back(root, 0);
    std::size_t seen = 1;
    while (!queue.empty() && !deadline.passed()) {
        auto [element, depth] = std::move(queue.front());
        queue.pop_front();
        if (roleOf(element) == ATSPI_ROLE_MENU_BAR) return element;
        if (depth >= menuBarDepth) continue;
        const std::size_t count = std::min(childCount(element), searchLimit - seen);
        for (std::size_t i = 0; i < count && !deadline.passed(); ++i) {
            if (auto child = childAt(element, i)) queue.emplace_back(std::move(*child), depth + 1);
            ++seen;
        }
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<MenuElement> AtspiMenuAccessibility::menuBar(std::int32_t pid, const Deadline& deadline) {
    if (pid <= 0) return nullptr;
    {
        const std::lock_guard lock(busLock());
        if (!accessibilityBus().connect(deadline)) return nullptr;
    }
    const Element desktop{ATSPI_DBUS_NAME_REGISTRY, ATSPI_DBUS_PATH_ROOT, answerLimit_};
    const std::size_t apps = std::min(childCount(desktop), searchLimit);
    for (std::size_t i = 0; i < apps && !deadline.passed(); ++i) {
        const auto app = childAt(desktop, i);
        if (!app || processOf(*app) != pid) continue;
        if (auto bar = findMenuBar(*app, deadline)) return std::make_shared<AtspiMenuElement>(std::move(*bar));
    }
    return nullptr;
}

} // namespace orvane::linux_platform
