/*
 * Turns a snapshot of permission facts into the text, colours and buttons of two cards. The
 * session is worked out from environment variables, then joined with the two flags and the refused
 * devices into one facts value. Each card function starts from a common base, returns early when
 * its permission is granted, and otherwise picks a status and remedy from those facts. The card
 * functions read nothing but the facts passed in, so a new state shows only after the facts are
 * gathered again and the cards rebuilt.
 */
#include "UI/Settings/Model/PermissionCards.hpp"

#include "Platform/TouchDevices.hpp"

#include <cstdlib>

namespace orvane {

namespace {

// A variable that is set but empty counts as unset, so DISPLAY="" doesn't pass for an X server.
bool isSet(const std::optional<std::string>& value) { return value && !value->empty(); }

// The text is copied because the pointer from getenv may stop being valid when the environment
// changes. The null check must come first, since a string can't be built from null.
std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

const PermissionButton kCheckAgain{"Check Again", false, PermissionButton::Action::checkAgain};

// Leaves the other fields at their defaults: secondary ink, no tint, not allowed, no remedy and no
// buttons. The callers set only what differs.
PermissionCard titled(std::string title, std::string symbol, std::string note) {
    PermissionCard card;
    card.title = std::move(title);
    card.symbol = std::move(symbol);
    card.note = std::move(note);
    return card;
}

// Callers return this result before adding a remedy or buttons, which is what keeps a granted card
// free of both.
PermissionCard granted(PermissionCard card, std::string status) {
    card.status = std::move(status);
    card.iconTint = PermissionCard::Tint::green;
    card.allowed = true;
    return card;
}

} // namespace

PermissionFacts::Session PermissionFacts::sessionFrom(const std::optional<std::string>& display,
                                                      const std::optional<std::string>& waylandDisplay,
                                                      const std::optional<std::string>& sessionType) {
    // An X server named by DISPLAY is what the program talks to, even inside a Wayland session (Xwayland).
    if (isSet(display)) return Session::x11;
    // An absent session type compares unequal to "wayland", so it needs no check of its own. With
    // DISPLAY unset, a type of "wayland" alone is enough, while a type of "x11" gives none, as
    // there is no server to name.
    if (isSet(waylandDisplay) || sessionType == "wayland") return Session::wayland;
    return Session::none;
}

PermissionFacts::Session PermissionFacts::environmentSession() {
    return sessionFrom(environmentValue("DISPLAY"), environmentValue("WAYLAND_DISPLAY"),
                       environmentValue("XDG_SESSION_TYPE"));
}

PermissionFacts PermissionFacts::current(Session session, bool accessibilityTrusted, bool inputMonitoringGranted,
                                         TouchDevices* touchDevices) {
    PermissionFacts facts;
    facts.session = session;
    facts.accessibilityTrusted = accessibilityTrusted;
    facts.inputMonitoringGranted = inputMonitoringGranted;
    // The device list is made only while access is missing. Otherwise the refused devices stay
    // empty, and so they do without a device source.
    if (touchDevices && !inputMonitoringGranted) facts.unreadableDevices = touchDevices->createList().unreadable;
    return facts;
}

// The space is added only together with a remedy, so a note without one has no trailing blank.
std::string PermissionCard::shownNote() const { return remedy.empty() ? note : note + " " + remedy; }

PermissionCard PermissionCards::accessibility(const PermissionFacts& facts) {
    PermissionCard card = titled("Accessibility", "hand.raised",
                                 "Orvane listens for your held trigger and sends chosen controls (shortcuts, tab "
                                 "flips, zoom) to the app under the pointer. Without it, global Rings and Edge "
                                 "Sliders stay off.");
    // The grant is tested before the session, so a trusted program shows the ready card whatever
    // the session is.
    if (facts.accessibilityTrusted) return granted(std::move(card), "Ready for global triggers and actions");
    card.statusInk = PermissionCard::Ink::orange;
    card.iconTint = PermissionCard::Tint::orange;
    card.buttons = {kCheckAgain};
    // There is no default case; a new session kind needs its own case here, or its card would have
    // an empty status and remedy.
    switch (facts.session) {
    case PermissionFacts::Session::x11:
        card.status = "Not allowed yet";
        card.remedy = "The X server of this desktop doesn't answer with XInput2 and XTest, which Orvane needs to "
                      "watch and post input. Turn both extensions on in the X server's configuration, then click "
                      "Check Again.";
        break;
    case PermissionFacts::Session::wayland:
        card.status = "Not available on Wayland";
        card.remedy = "Wayland lets no app watch or post other apps' input. Choose an X11 (Xorg) session on the "
                      "login screen, then start Orvane again.";
        break;
    case PermissionFacts::Session::none:
        card.status = "No desktop session";
        card.remedy = "Orvane watches and posts input through the X server of your desktop session. Start it from "
                      "that session, where DISPLAY names the server, then click Check Again.";
        break;
    }
    return card;
}

PermissionCard PermissionCards::inputMonitoring(const PermissionFacts& facts) {
    PermissionCard card = titled("Input Monitoring", "keyboard",
                                 "Orvane's event taps work with Accessibility on this computer. Trackpad spins and "
                                 "Edge Sliders also read the touchpad's event device; allow it only if you use them.");
    if (facts.inputMonitoringGranted) return granted(std::move(card), "Granted");
    // Same title as the other card's button but a different action: this one asks for the touchpad
    // before reading the permissions again.
    card.buttons = {{"Check Again", false, PermissionButton::Action::requestInputAccess}};
    if (!facts.accessibilityTrusted) {
        // The touchpad is read only alongside the desktop's input, so there is nothing to ask for first.
        card.status = "Optional, after Accessibility";
        // Takes back the button set above, leaving this state with neither a button nor a remedy.
        card.buttons.clear();
    } else if (!facts.unreadableDevices.empty()) {
        card.status = "Optional: can't read the input devices";
        card.remedy = "To use them, be in the “input” group (then log in again) or give your session access to the "
                      "touchpad's device with a udev rule, then click Check Again.";
    } else {
        // Reached with Accessibility granted and no refused device listed, so the advice is about
        // hardware and not access rights.
        card.status = "Optional: no touchpad found";
        card.remedy = "Connect a touchpad, then click Check Again.";
    }
    return card;
}

} // namespace orvane
