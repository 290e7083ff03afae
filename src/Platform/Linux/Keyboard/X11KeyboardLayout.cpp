/*
 * Opens an X connection of its own, asks the server for XKB events about the core keyboard, and
 * answers key lookups from a local copy of that keyboard's keymap. Each lookup first drains the
 * queued events. A change of locked group goes straight to the lookup, while a changed map or
 * keyboard leads to a fresh read of the keymap. Events are selected before the first read, so a
 * change in between is queued rather than missed.
 */
#include "Platform/Linux/Keyboard/X11KeyboardLayout.hpp"

#include "Base/Support/Log.hpp"

#include <xcb/xcb.h>
// The XKB protocol header names a member `explicit`, which C++ reserves; rename it while the header is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace orvane::linux_platform {
namespace {

// The fields every XKB event starts with.
struct XkbEventHeader {
    std::uint8_t responseType;
    std::uint8_t xkbType;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    std::uint8_t deviceID;
};

bool selectKeyboardEvents(xcb_connection_t* connection, std::int32_t device) {
    constexpr std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                     XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t mapParts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
        XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
        XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    // An affect mask names the bits to change and its partner gives their new values, so equal
    // masks switch these details on. State events then arrive for locked group changes only, not
    // for every press of Shift.
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_GROUP_LOCK;
    details.stateDetails = XCB_XKB_STATE_PART_GROUP_LOCK;
    // The checked form keeps a refusal out of the event queue and hands it to xcb_request_check,
    // which waits for the server's answer.
    const auto cookie = xcb_xkb_select_events_aux_checked(connection, static_cast<xcb_xkb_device_spec_t>(device),
                                                          events, 0, 0, mapParts, mapParts, &details);
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

} // namespace

std::unique_ptr<X11KeyboardLayout> X11KeyboardLayout::connect(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    // xcb_connect returns an object even when it fails, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::uint8_t eventBase = 0;
    std::int32_t device = -1;
    xkb_context* context = nullptr;
    // The order matters: the extension must be set up before the device is asked for, and the
    // device id is needed to select events. The context comes last, so a failure at any step
    // leaves only the connection to release.
    if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase,
                                    nullptr) != 1 ||
        (device = xkb_x11_get_core_keyboard_device_id(connection)) < 0 || !selectKeyboardEvents(connection, device) ||
        !(context = xkb_context_new(XKB_CONTEXT_NO_FLAGS))) {
        logLine("Orvane: the X server's keyboard layout cannot be read; using the system's keyboard settings");
        xcb_disconnect(connection);
        return nullptr;
    }
    xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    return std::unique_ptr<X11KeyboardLayout>(new X11KeyboardLayout(connection, context, device, eventBase));
}

X11KeyboardLayout::X11KeyboardLayout(xcb_connection_t* connection, xkb_context* context, std::int32_t device,
                                     std::uint8_t eventBase)
    : connection_(connection), context_(context), device_(device), eventBase_(eventBase) {
    // If this first read fails, the object still exists and has no text for any key until a later
    // change brings a readable keymap.
    reloadKeymap();
}

X11KeyboardLayout::~X11KeyboardLayout() {
    // Members are destroyed after this body, so the keymap is dropped by hand to go before its
    // context.
    lookup_.setKeymap(nullptr);
    xkb_context_unref(context_);
    xcb_disconnect(connection_);
}

std::optional<std::string> X11KeyboardLayout::keyText(std::uint16_t keyCode) const {
    followChanges();
    return lookup_.keyText(keyCode);
}

void X11KeyboardLayout::followChanges() const {
    bool keymapChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks an event sent by another client, so with a base of 85 both 85 and 213
        // match. All XKB events share this one code; xkbType tells them apart.
        if ((event->response_type & 0x7F) == eventBase_) {
            const auto* header = reinterpret_cast<const XkbEventHeader*>(event);
            if (header->deviceID == device_) {
                if (header->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || header->xkbType == XCB_XKB_MAP_NOTIFY) {
                    // Only noted here, so a burst of notices costs one reload, which also reads
                    // the current group afresh.
                    keymapChanged = true;
                } else if (header->xkbType == XCB_XKB_STATE_NOTIFY) {
                    lookup_.setGroup(reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event)->lockedGroup);
                }
            }
        }
        std::free(event);
    }
    // A lost connection keeps the last keymap: the session is ending anyway.
    if (keymapChanged) reloadKeymap();
}

void X11KeyboardLayout::reloadKeymap() const {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        logLine("Orvane: the X server's keyboard layout cannot be read; keeping the previous one");
        return;
    }
    // Stays 0, the first group, when the session's state cannot be read.
    std::uint32_t group = 0;
    if (xkb_state* session = xkb_x11_state_new_from_device(keymap, connection_, device_)) {
        group = xkb_state_serialize_layout(session, XKB_STATE_LAYOUT_LOCKED);
        xkb_state_unref(session);
    }
    // The lookup now owns the keymap. It starts in the previous group until the next call sets the
    // new one.
    lookup_.setKeymap(keymap);
    lookup_.setGroup(group);
}

} // namespace orvane::linux_platform
