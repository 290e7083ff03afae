#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane {

class TouchDevices;

// What this desktop lets the program do, as last read. On Linux "Accessibility" is watching and posting input on
// the desktop (the X server answers with XInput2 and XTest) and "Input Monitoring" is reading the touchpad's event
// device (for trackpad spins and Edge Sliders).
struct PermissionFacts {
    // The kind of desktop session the program was started in.
    enum class Session { x11, wayland, none };

    Session session = Session::x11;
    // AppState's Accessibility flag: XInput2 and XTest answer.
    bool accessibilityTrusted = false;
    // AppState's Input Monitoring flag: a touchpad's event device is readable.
    bool inputMonitoringGranted = false;
    // Event devices the program was refused ("/dev/input/event5"); empty when none was.
    std::vector<std::string> unreadableDevices;

    bool operator==(const PermissionFacts&) const = default;

    // The session from the variables the desktop sets (DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE); an absent or
    // empty variable counts as unset.
    static Session sessionFrom(const std::optional<std::string>& display, const std::optional<std::string>& waylandDisplay,
                               const std::optional<std::string>& sessionType);
    // The session of this process's environment.
    static Session environmentSession();
    // The facts now: the two flags as AppState last read them, the session, and the event devices `touchDevices`
    // was refused (read anew while the touchpad is not readable; none when absent).
    static PermissionFacts current(Session session, bool accessibilityTrusted, bool inputMonitoringGranted,
                                   TouchDevices* touchDevices);
};

// One button of a permission card.
struct PermissionButton {
    enum class Action {
        checkAgain,        // re-read the permissions without asking
        requestInputAccess // ask for the touchpad again, then re-read
    };
    std::string title;
    bool prominent = false;
    Action action = Action::checkAgain;

    bool operator==(const PermissionButton&) const = default;
};

// Everything one permission card shows: its title, what the permission is for, the row's status and icon, and
// either the "Allowed" label or what is missing with what the user does about it and the buttons.
struct PermissionCard {
    enum class Ink { secondary, orange };
    enum class Tint { none, green, orange };

    std::string title;  // the card's and its row's title
    std::string symbol; // the row's icon
    std::string note;   // what the permission is for
    std::string status;
    Ink statusInk = Ink::secondary;
    Tint iconTint = Tint::none;
    // Granted: the row ends with "Allowed" and has no buttons.
    bool allowed = false;
    // What the user does about the missing permission, with the Linux facts; empty when allowed or nothing helps.
    std::string remedy;
    std::vector<PermissionButton> buttons;

    bool operator==(const PermissionCard&) const = default;

    // The card's note as shown: what the permission is for, then the remedy when there is one.
    std::string shownNote() const;
};

// The texts and states of the Accessibility and Input Monitoring cards, shared by the Permissions pane and the
// welcome flow.
struct PermissionCards {
    static constexpr const char* allowedText = "Allowed";

    static PermissionCard accessibility(const PermissionFacts& facts);
    static PermissionCard inputMonitoring(const PermissionFacts& facts);
};

} // namespace orvane
