/*
 * Maps Qt key events to the key codes and modifier bits used by the rest of the program. The two
 * functions are independent and keep no state, so a caller combines their results for one event.
 */
#include "UI/Ring/Practice/QtKeyTranslation.hpp"

#include "Platform/EventTap.hpp"

namespace orvane {

std::optional<std::int64_t> QtKeyTranslation::keyCode(const QKeyEvent& event) {
    // The keypad's keys have codes of their own that a Ring does not use, except Enter.
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    // These keys are matched before the keypad test, so keypad Enter and the keypad's arrows still
    // translate. The digits come after it, so a 5 typed on the keypad gives no code while the 5 of
    // the main row gives 23.
    switch (event.key()) {
    case Qt::Key_Escape: return 53;
    case Qt::Key_Return: return 36;
    case Qt::Key_Enter: return 76;
    case Qt::Key_Tab: return 48;
    case Qt::Key_Space: return 49;
    case Qt::Key_Left: return 123;
    case Qt::Key_Right: return 124;
    case Qt::Key_Down: return 125;
    case Qt::Key_Up: return 126;
    case Qt::Key_PageUp: return 116;
    case Qt::Key_PageDown: return 121;
    case Qt::Key_Home: return 115;
    case Qt::Key_End: return 119;
    default: break;
    }
    if (keypad) return std::nullopt;
    switch (event.key()) {
    case Qt::Key_1: return 18;
    case Qt::Key_2: return 19;
    case Qt::Key_3: return 20;
    case Qt::Key_4: return 21;
    // The codes do not follow the digits' order, 5 being 23 and 6 being 22, so they cannot be
    // computed from the digit.
    case Qt::Key_5: return 23;
    case Qt::Key_6: return 22;
    case Qt::Key_7: return 26;
    case Qt::Key_8: return 28;
    default: return std::nullopt;
    }
}

std::uint64_t QtKeyTranslation::flags(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers();
    std::uint64_t flags = 0;
    if (held.testFlag(Qt::ShiftModifier)) flags |= event_flags::shift;
    if (held.testFlag(Qt::ControlModifier)) flags |= event_flags::control;
    if (held.testFlag(Qt::AltModifier)) flags |= event_flags::option;
    if (held.testFlag(Qt::MetaModifier)) flags |= event_flags::command;
    // Added on top of the held modifiers: Shift with Left gives both `shift` and `secondaryFn`.
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: flags |= event_flags::secondaryFn; break;
    default: break;
    }
    return flags;
}

} // namespace orvane
