#pragma once

#include "Support/ServedBusConnection.hpp"

#include <atspi/atspi-constants.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::testing {

// An app on the accessibility bus, played by a thread of the test, whose menus misbehave the way a hostile or hung
// app's do:
//   Big ▸ a menu claiming two million items, every one readable ("Item 0", "Item 1", …)
//   Slow ▸ sixty items that never answer any question
//   Edit ▸ Done (pressed at once), Stuck (a press the app never answers)
// On request its root, its menu bar and the Edit menu each name a broken child first (see `breakChildren`).
// It counts the questions it is asked, so a test sees how far a reader went. Its process is the test's own.
class StandInMenuApp {
public:
    static constexpr std::int32_t bigCount = 2'000'000;
    static constexpr std::int32_t slowCount = 60;

    explicit StandInMenuApp(const std::string& accessibilityAddress) : connection_(accessibilityAddress) {
        sd_bus* bus = connection_.bus();
        const char* unique = nullptr;
        if (!bus || sd_bus_get_unique_name(bus, &unique) < 0 ||
            sd_bus_add_fallback(bus, nullptr, "/", &StandInMenuApp::dispatch, this) < 0) {
            return;
        }
        name_ = unique;
        // Shown on the desktop the way toolkits join it: the registry embeds the app's root.
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        const int embedded = sd_bus_call_method(bus, "org.a11y.atspi.Registry", rootPath, "org.a11y.atspi.Socket",
                                                "Embed", &error, &reply, "(so)", name_.c_str(), rootPath);
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        if (embedded >= 0) connection_.serve();
    }
    ~StandInMenuApp() {
        connection_.stop();
        for (auto* call : unanswered_) sd_bus_message_unref(call);
        for (auto* call : keptWhileSilent_) sd_bus_message_unref(call);
    }
    StandInMenuApp(const StandInMenuApp&) = delete;
    StandInMenuApp& operator=(const StandInMenuApp&) = delete;

    bool started() const { return connection_.serving(); }

    // A child reference as an app may send it, whatever the bus would make of it: a signature of two strings
    // ("(so)", "(ss)" …) and its values.
    struct Reference {
        std::string signature;
        std::string app;
        std::string path;
    };
    // From now on the app's root, its menu bar and the Edit menu each answer `broken` for their first child, before
    // their real ones; none when empty.
    void breakChildren(std::optional<Reference> broken) {
        const std::lock_guard lock(mutex_);
        broken_ = std::move(broken);
    }
    // While set, the app answers no question at all, as a busy app does; then it answers what it was asked
    // meanwhile, late, as it answers the next question.
    void answerNothing(bool nothing) {
        const std::lock_guard lock(mutex_);
        silent_ = nothing;
    }

    // How many questions of any kind the elements at paths starting with `prefix` were asked, and how many of
    // their children were asked for one by one.
    int questions(const std::string& prefix) const { return count(prefix, questions_); }
    int childReads(const std::string& prefix) const { return count(prefix, childReads_); }
    // The bus name of the connection that asked the last question: the reader, to whom another app may send.
    std::string lastAsker() const {
        const std::lock_guard lock(mutex_);
        return lastAsker_;
    }
    // The titles of the items pressed (asked to do their action), answered or not, in order.
    std::vector<std::string> presses() const {
        const std::lock_guard lock(mutex_);
        return presses_;
    }

private:
    static constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
    static constexpr const char* accessible = "org.a11y.atspi.Accessible";
    static constexpr const char* action = "org.a11y.atspi.Action";

    struct Node {
        AtspiRole role = ATSPI_ROLE_INVALID;
        std::string name;
        std::vector<std::string> children;
        std::int32_t claimed = -1; // the child count it claims when it is not the number of `children`
        bool hung = false;         // never answers
        bool pressHangs = false;   // answers everything but a press
    };

    // The element at `path`; the items of Big and Slow are made up from their index.
    static bool node(const std::string& path, Node& out) {
        const auto item = [&](const char* prefix, std::string_view& index) {
            const std::string_view whole(path);
            if (whole.rfind(prefix, 0) != 0) return false;
            index = whole.substr(std::strlen(prefix));
            return !index.empty();
        };
        std::string_view index;
        if (path == rootPath) {
            out = {ATSPI_ROLE_APPLICATION, "Stand-in", {"/bar"}};
        } else if (path == "/bar") {
            out = {ATSPI_ROLE_MENU_BAR, "", {"/big", "/slow", "/edit"}};
        } else if (path == "/big" || path == "/slow" || path == "/edit") {
            out = {ATSPI_ROLE_MENU, path == "/big" ? "Big" : path == "/slow" ? "Slow" : "Edit", {path + "/menu"}};
        } else if (path == "/big/menu") {
            out = {ATSPI_ROLE_POPUP_MENU, "", {}, bigCount};
        } else if (path == "/slow/menu") {
            out = {ATSPI_ROLE_POPUP_MENU, "", {}, slowCount};
        } else if (path == "/edit/menu") {
            out = {ATSPI_ROLE_POPUP_MENU, "", {"/edit/done", "/edit/stuck"}};
        } else if (path == "/edit/done" || path == "/edit/stuck") {
            out = {ATSPI_ROLE_MENU_ITEM, path == "/edit/done" ? "Done" : "Stuck", {}};
            out.pressHangs = path == "/edit/stuck";
        } else if (item("/big/item/", index)) {
            out = {ATSPI_ROLE_MENU_ITEM, "Item " + std::string(index), {}};
        } else if (item("/slow/item/", index)) {
            out = {ATSPI_ROLE_MENU_ITEM, "Slow " + std::string(index), {}};
            out.hung = true;
        } else {
            return false;
        }
        return true;
    }

    static std::string childPath(const std::string& path, const Node& node, std::int32_t index) {
        if (index < 0) return {};
        if (index < std::int32_t(node.children.size())) return node.children[std::size_t(index)];
        if (index >= node.claimed) return {};
        return path.substr(0, path.size() - std::strlen("menu")) + "item/" + std::to_string(index);
    }

    int count(const std::string& prefix, const std::map<std::string, int>& counts) const {
        const std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [path, n] : counts) {
            if (path.rfind(prefix, 0) == 0) total += n;
        }
        return total;
    }

    static int dispatch(sd_bus_message* call, void* data, sd_bus_error*) {
        return static_cast<StandInMenuApp*>(data)->answer(call);
    }

    // Whether `path` names a broken child first. Under the lock.
    bool breaksFirstChild(const std::string& path) const {
        return broken_ && (path == rootPath || path == "/bar" || path == "/edit/menu");
    }

    int replyReference(sd_bus_message* call, const std::string& path) {
        if (path.empty()) return sd_bus_reply_method_errorf(call, "org.a11y.atspi.Error", "no such child");
        return sd_bus_reply_method_return(call, "(so)", name_.c_str(), path.c_str());
    }

    int answer(sd_bus_message* call) {
        if (!sd_bus_message_get_member(call) || !sd_bus_message_get_path(call)) return 0;
        {
            const std::lock_guard lock(mutex_);
            if (silent_) {
                keptWhileSilent_.push_back(sd_bus_message_ref(call));
                return 1;
            }
        }
        for (sd_bus_message* kept : std::exchange(keptWhileSilent_, {})) {
            answer(kept);
            sd_bus_message_unref(kept);
        }
        const std::string path = sd_bus_message_get_path(call);
        const std::string interface = sd_bus_message_get_interface(call) ? sd_bus_message_get_interface(call) : "";
        const std::string member = sd_bus_message_get_member(call);
        // The library asks every app it meets where to reach it directly and what it keeps in a cache: here, on
        // this bus, and nothing.
        if (member == "GetApplicationBusAddress") return sd_bus_reply_method_return(call, "s", "");
        if (member == "GetItems") return sd_bus_reply_method_return(call, "a((so)(so)(so)iiassusau)", 0);
        Node element;
        if (!node(path, element)) return 0;
        std::optional<Reference> broken;
        {
            const std::lock_guard lock(mutex_);
            if (const char* sender = sd_bus_message_get_sender(call)) lastAsker_ = sender;
            ++questions_[path];
            if (member == "GetChildAtIndex") ++childReads_[path];
            if (member == "DoAction") presses_.push_back(element.name);
            if (breaksFirstChild(path)) broken = broken_;
        }
        if (element.hung || (element.pressHangs && member == "DoAction")) {
            unanswered_.push_back(sd_bus_message_ref(call));
            return 1;
        }
        const std::int32_t childCount =
            (element.claimed >= 0 ? element.claimed : std::int32_t(element.children.size())) + (broken ? 1 : 0);
        if (member == "Get") {
            const char* asked = nullptr;
            const char* property = nullptr;
            if (sd_bus_message_read(call, "ss", &asked, &property) < 0) return 0;
            const std::string name = property;
            if (name == "Name") return sd_bus_reply_method_return(call, "v", "s", element.name.c_str());
            if (name == "Description") return sd_bus_reply_method_return(call, "v", "s", "");
            if (name == "ChildCount") return sd_bus_reply_method_return(call, "v", "i", childCount);
            if (name == "NActions") return sd_bus_reply_method_return(call, "v", "i", 1);
            return 0;
        }
        if (member == "GetRole") return sd_bus_reply_method_return(call, "u", std::uint32_t(element.role));
        if (member == "GetChildAtIndex") {
            std::int32_t index = -1;
            if (sd_bus_message_read(call, "i", &index) < 0) return 0;
            if (broken && index == 0) {
                return sd_bus_reply_method_return(call, broken->signature.c_str(), broken->app.c_str(),
                                                  broken->path.c_str());
            }
            return replyReference(call, childPath(path, element, broken ? index - 1 : index));
        }
        if (member == "GetState") {
            const std::uint32_t low = (1u << ATSPI_STATE_ENABLED) | (1u << ATSPI_STATE_SENSITIVE) |
                                      (1u << ATSPI_STATE_SHOWING) | (1u << ATSPI_STATE_VISIBLE);
            return sd_bus_reply_method_return(call, "au", 2, low, std::uint32_t(0));
        }
        if (member == "GetInterfaces") {
            return sd_bus_reply_method_return(call, "as", 2, accessible, action);
        }
        if (interface == action && member == "GetName") return sd_bus_reply_method_return(call, "s", "click");
        if (interface == action && member == "DoAction") return sd_bus_reply_method_return(call, "b", 1);
        return 0;
    }

    std::string name_;
    mutable std::mutex mutex_;
    std::map<std::string, int> questions_;
    std::map<std::string, int> childReads_;
    std::vector<std::string> presses_;
    std::string lastAsker_;
    std::optional<Reference> broken_;
    bool silent_ = false;
    // Calls of the bus thread only.
    std::vector<sd_bus_message*> unanswered_;
    std::vector<sd_bus_message*> keptWhileSilent_;
    ServedBusConnection connection_; // last: its thread stops before the rest goes
};

} // namespace orvane::testing
