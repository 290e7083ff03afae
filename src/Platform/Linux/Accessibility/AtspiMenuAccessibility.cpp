#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"

#include "Base/Support/Log.hpp"

#include <atspi/atspi-constants.h>
#include <dbus/dbus.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace orvane::linux_platform {
namespace {

// The accessibility bus's launcher may be started by the session bus when first asked.
constexpr auto launcherLimit = std::chrono::milliseconds(5000);
// A bus takes and greets a new connection at once; one that has not within this is not answering.
constexpr auto greetingLimit = std::chrono::milliseconds(1000);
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

// The program only asks questions on the accessibility bus: it asks the bus for no signals (no match rules), never
// hands its connection to a main loop, and throws away everything but the answer it waits for, so another app can
// neither grow its memory nor take time on its main thread. One question at a time, from whichever thread asks
// (the menu queue, a test beside it), under this lock; nobody holds it across questions, so a slow app holds up
// another reader by one question at most. Never destroyed: a question asked late still takes it.
std::mutex& busLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Owns one message.
struct Message {
    DBusMessage* message = nullptr;
    explicit Message(DBusMessage* m = nullptr) : message(m) {}
    Message(Message&& other) noexcept : message(std::exchange(other.message, nullptr)) {}
    Message& operator=(Message&& other) noexcept {
        std::swap(message, other.message);
        return *this;
    }
    ~Message() {
        if (message) dbus_message_unref(message);
    }
};

// Sends `request` and waits up to `limit` for its answer, reading whatever else arrives meanwhile only to
// throw it away: a signal or a call of another app never waits in the program's memory. Null when no answer came,
// or the answer is an error; `clogged` tells whether the time ran out while other apps' signals or calls were
// still arriving, so the answer may be stuck behind them. Under the lock.
Message ask(DBusConnection* connection, DBusMessage* request, std::chrono::milliseconds limit, bool& clogged) {
    clogged = false;
    dbus_uint32_t serial = 0;
    if (!connection || !request || !dbus_connection_send(connection, request, &serial)) return Message();
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    bool unasked = false;
    for (;;) {
        while (DBusMessage* arrived = dbus_connection_pop_message(connection)) {
            Message message(arrived);
            const int type = dbus_message_get_type(arrived);
            // A late answer to an earlier question is no sign of a flood: the bus lets through only answers asked for.
            if (type != DBUS_MESSAGE_TYPE_METHOD_RETURN && type != DBUS_MESSAGE_TYPE_ERROR) {
                unasked = true;
                continue;
            }
            if (dbus_message_get_reply_serial(arrived) != serial) continue;
            if (type == DBUS_MESSAGE_TYPE_ERROR) return Message();
            return message;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            clogged = unasked;
            return Message();
        }
        if (!dbus_connection_read_write(connection, int(left))) return Message();
    }
}

// The single value of type `type` an answer carries, at `*value`; false when it carries anything else.
template <class T>
bool single(const Message& answer, int type, T* value) {
    DBusMessageIter iter;
    if (!answer.message || !dbus_message_iter_init(answer.message, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != type) {
        return false;
    }
    dbus_message_iter_get_basic(&iter, value);
    return true;
}

// The time a step of connecting may wait: its own `limit`, cut to what is left of `deadline` when there is one. A bus
// that does not answer holds a step no longer, where libdbus's own calls would wait 25 seconds, or for ever while
// the bus has not finished the handshake.
int waitMilliseconds(std::chrono::milliseconds limit, const Deadline* deadline) {
    auto wait = limit.count();
    if (deadline) wait = std::min<long long>(wait, static_cast<long long>(deadline->secondsLeft() * 1000));
    return int(std::max<long long>(wait, 0));
}

void closeConnection(DBusConnection* connection) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

// A connection being opened on a thread of its own. libdbus opens a local socket with a blocking connect(2), which
// waits for as long as the bus's queue of new connections stays full, as it does when the bus has stopped taking
// them: only the thread waits there, and the reader no longer than its limit.
struct Opening {
    explicit Opening(std::string a) : address(std::move(a)) {}
    const std::string address;
    std::mutex mutex;
    std::condition_variable finished;
    // Under the mutex.
    bool done = false;
    bool wanted = true; // when not, the thread closes what it opened
    DBusConnection* opened = nullptr;
};

// The opening a reader gave up on while it was still under way, if any; under the bus lock. Never destroyed, like
// the lock: a thread may still wait in connect(2) when the program ends.
std::shared_ptr<Opening>& openingUnderWay() {
    static auto* opening = new std::shared_ptr<Opening>;
    return *opening;
}

// A private connection to the bus at `address`, opened within `limit`; null when there is none by then. An opening
// still under way at the limit goes on by itself; the next request for the same bus waits for that one instead of
// starting another, so a bus that has stopped holds one thread of the program at most, and what that thread opens
// once the bus takes it again is used. Under the bus lock.
DBusConnection* openWithin(const std::string& address, std::chrono::milliseconds limit) {
    std::shared_ptr<Opening>& underWay = openingUnderWay();
    if (underWay) {
        const std::lock_guard lock(underWay->mutex);
        if (underWay->done) {
            underWay.reset(); // what it opened was closed: nobody wanted it
        } else if (underWay->address != address) {
            logLine("Orvane: a bus the menu reader asked before still has not taken its connection");
            return nullptr;
        }
    }
    if (!underWay) {
        underWay = std::make_shared<Opening>(address);
        std::thread([opening = underWay] {
            DBusConnection* opened = dbus_connection_open_private(opening->address.c_str(), nullptr);
            if (opened) dbus_connection_set_exit_on_disconnect(opened, FALSE);
            const std::lock_guard lock(opening->mutex);
            opening->done = true;
            if (opening->wanted) {
                opening->opened = opened;
            } else if (opened) {
                closeConnection(opened);
            }
            opening->finished.notify_all();
        }).detach();
    }
    const std::shared_ptr<Opening> opening = underWay;
    std::unique_lock lock(opening->mutex);
    opening->wanted = true;
    if (!opening->finished.wait_for(lock, limit, [&] { return opening->done; })) {
        opening->wanted = false;
        return nullptr;
    }
    underWay.reset();
    return std::exchange(opening->opened, nullptr);
}

// A private connection to the bus at `address`, taken and registered within greetingLimit and `deadline`; null when
// there is none by then.
DBusConnection* openBus(const char* address, const Deadline* deadline) {
    const int waitMs = waitMilliseconds(greetingLimit, deadline);
    if (waitMs <= 0) return nullptr;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    DBusConnection* opened = openWithin(address, std::chrono::milliseconds(waitMs));
    if (!opened) return nullptr;
    // Registered by hand, and asked as every question is: dbus_bus_register would wait as libdbus does.
    const Message hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    bool clogged = false;
    const Message answer = ask(opened, hello.message, std::max(left, std::chrono::milliseconds(0)), clogged);
    const char* name = nullptr;
    if (single(answer, DBUS_TYPE_STRING, &name) && dbus_bus_set_unique_name(opened, name)) return opened;
    closeConnection(opened);
    return nullptr;
}

// Whether the launcher's `address` is a local socket. A bus address may list several that libdbus tries in turn,
// and some kinds start a program of the address's choosing (unixexec:): the answer of another program is taken only
// when it names nothing else.
bool isLocalSocket(const std::string& address) {
    return address.rfind("unix:", 0) == 0 && address.find(';') == std::string::npos;
}

// Where the desktop's accessibility bus is: given by the environment, or asked of its launcher on the session bus,
// as toolkits find it (never by starting a session bus where there is none). Each step waits within its limit and
// `deadline`.
std::string accessibilityBusAddress(const Deadline& deadline) {
    if (const char* given = std::getenv("AT_SPI_BUS_ADDRESS"); given && *given) return given;
    const char* sessionAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    DBusConnection* session = sessionAddress && *sessionAddress ? openBus(sessionAddress, &deadline) : nullptr;
    if (!session) return {};
    std::string address;
    Message request(dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    const int waitMs = waitMilliseconds(launcherLimit, &deadline);
    if (request.message && waitMs > 0) {
        bool clogged = false;
        const Message answer = ask(session, request.message, std::chrono::milliseconds(waitMs), clogged);
        const char* found = nullptr;
        if (single(answer, DBUS_TYPE_STRING, &found)) address = found;
    }
    closeConnection(session);
    if (!address.empty() && !isLocalSocket(address)) {
        logLine("Orvane: the accessibility bus launcher named a bus that is not a local socket; other apps' menus "
                "can't be read");
        return {};
    }
    return address;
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
