/*
 * Compiles a keymap from the given names during construction and hands it to the lookup; a failure
 * is logged and leaves the lookup empty.
 */
#include "Platform/Linux/Keyboard/XkbKeyboardLayout.hpp"

#include "Base/Support/Log.hpp"

#include <xkbcommon/xkbcommon.h>

namespace orvane::linux_platform {
namespace {

// xkbcommon takes a null name as a request for its default. The pointer borrows from the string,
// which must outlive the compile call.
const char* orNull(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

} // namespace

XkbKeyboardLayout::XkbKeyboardLayout(const KeyboardNames& names) {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) {
        logLine("Orvane: keyboard layout unavailable: no keymap context");
        return;
    }
    xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
    const xkb_rule_names rules{orNull(names.rules), orNull(names.model), orNull(names.layout), orNull(names.variant),
                               orNull(names.options)};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context_, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        logLine("Orvane: keyboard layout unavailable: can't compile the keymap for layout “" + names.layout + "”");
        return;
    }
    lookup_.setKeymap(keymap);
}

XkbKeyboardLayout::~XkbKeyboardLayout() {
    lookup_.setKeymap(nullptr);
    // Null when the constructor could not create a context and stopped early.
    if (context_) xkb_context_unref(context_);
}

} // namespace orvane::linux_platform
