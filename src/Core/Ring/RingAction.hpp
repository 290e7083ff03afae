#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Ring/KeyChord.hpp"
#include "Core/Ring/SceneStep.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

// What an Action slice does.
class RingAction {
public:
    // A built-in system Action by catalog identifier, such as "darkMode".
    struct System {
        std::string id;
        bool operator==(const System&) const = default;
    };
    // A key chord posted to the frontmost app.
    struct Keystroke {
        KeyChord chord;
        bool operator==(const Keystroke&) const = default;
    };
    // The app with this bundle identifier, opened or brought forward.
    struct App {
        std::string bundleID;
        bool operator==(const App&) const = default;
    };
    // A shortcut run by name.
    struct Shortcut {
        std::string name;
        bool operator==(const Shortcut&) const = default;
    };
    // A folder opened by absolute path.
    struct Folder {
        std::string path;
        bool operator==(const Folder&) const = default;
    };
    // A URL opened.
    struct Link {
        std::string url;
        bool operator==(const Link&) const = default;
    };
    // Steps run in order.
    struct Scene {
        std::vector<SceneStep> steps;
        bool operator==(const Scene&) const = default;
    };
    // The menu-bar command reached by following `path` (top-level menu title first) in the app.
    struct Menu {
        std::string bundleID;
        std::vector<std::string> path;
        bool operator==(const Menu&) const = default;
    };
    using Value = std::variant<System, Keystroke, App, Shortcut, Folder, Link, Scene, Menu>;

    // The URL schemes a link may never use.
    static constexpr std::array<std::string_view, 6> blockedLinkSchemes{"file", "javascript", "data",
                                                                        "vbscript", "about", "blob"};
    // The system Actions a scene step may name.
    static constexpr std::array<std::string_view, 11> sceneActionIDs{
        "hideOthers", "snapCenter",  "snapLeft", "snapRight",  "snapMaximize", "hideDesktop",
        "panicMute",  "micMute",     "outputMute", "nightShift", "trueTone"};
    // The Knobs a scene level step may set.
    static constexpr std::array<std::string_view, 9> sceneKnobIDs{
        "volume", "micGain", "brightness", "dimmer", "timer", "warmth", "backlight", "keepAwake", "windowScale"};

    RingAction(Value value) : value_(std::move(value)) {}
    static RingAction system(std::string id) { return RingAction(System{std::move(id)}); }
    static RingAction keystroke(KeyChord chord) { return RingAction(Keystroke{chord}); }
    static RingAction app(std::string bundleID) { return RingAction(App{std::move(bundleID)}); }
    static RingAction shortcut(std::string name) { return RingAction(Shortcut{std::move(name)}); }
    static RingAction folder(std::string path) { return RingAction(Folder{std::move(path)}); }
    static RingAction link(std::string url) { return RingAction(Link{std::move(url)}); }
    static RingAction scene(std::vector<SceneStep> steps) { return RingAction(Scene{std::move(steps)}); }
    static RingAction menu(std::string bundleID, std::vector<std::string> path) {
        return RingAction(Menu{std::move(bundleID), std::move(path)});
    }

    const Value& value() const { return value_; }
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value_);
    }

    // The safety check every stored or edited Action passes before it can run. Pure: it reads only the value and
    // the Knob catalog, so a missing folder or app can still be valid. Lengths count user-perceived characters.
    bool isValid() const;

    // A one-member object named after the case (see SceneStep). Encoding throws json::EncodeError for a scene level
    // that is not finite; decoding throws json::DecodeError.
    json::Json toJson() const;
    static RingAction fromJson(const json::Json& value);

    bool operator==(const RingAction&) const = default;

private:
    Value value_;
};

} // namespace orvane
