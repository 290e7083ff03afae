#include "Platform/Linux/X11/X11RawEventTranslator.hpp"

#include "Platform/Linux/X11/X11KeyTranslation.hpp"
#include "Platform/ModifierKeyCodes.hpp"

namespace orvane::linux_platform {
namespace {

constexpr std::uint16_t firstModifier = 54;
constexpr std::uint16_t lastModifier = 63;

bool isModifier(std::uint16_t keyCode) { return keyCode >= firstModifier && keyCode <= lastModifier; }

std::uint32_t modifierBit(std::uint16_t keyCode) { return 1u << (keyCode - firstModifier); }

std::uint32_t modifiersDown(const bool (&isDown)[256]) {
    std::uint32_t down = 0;
    for (unsigned xKey = 0; xKey < 256; ++xKey) {
        if (!isDown[xKey]) continue;
        const auto keyCode = X11KeyTranslation::keyCodeFromX(xKey);
        if (keyCode && isModifier(*keyCode)) down |= modifierBit(*keyCode);
    }
    return down;
}

} // namespace

std::optional<InputEvent> X11RawEventTranslator::translate(const X11RawInput& input) {
    switch (input.kind) {
    case X11RawInput::Kind::keyPress:
    case X11RawInput::Kind::keyRelease:
        return translateKey(input);
    case X11RawInput::Kind::buttonPress:
    case X11RawInput::Kind::buttonRelease:
        return translateButton(input);
    case X11RawInput::Kind::motion:
        if (input.verticalScroll != 0) return scroll(-input.verticalScroll, true);
        InputEvent event;
        event.type = isLeftButtonDown_ ? InputEventType::leftMouseDragged : InputEventType::mouseMoved;
        event.flags = flags();
        return event;
    }
    return std::nullopt;
}

void X11RawEventTranslator::resetHeldKeys(const bool (&isDown)[256]) { heldModifiers_ = modifiersDown(isDown); }

std::vector<InputEvent> X11RawEventTranslator::releaseKeysUp(const bool (&isDown)[256]) {
    const std::uint32_t up = heldModifiers_ & ~modifiersDown(isDown);
    std::vector<InputEvent> releases;
    for (std::uint16_t key = firstModifier; key <= lastModifier; ++key) {
        if (!(up & modifierBit(key))) continue;
        heldModifiers_ &= ~modifierBit(key);
        releases.push_back(modifierChanged(key));
    }
    return releases;
}

std::uint64_t X11RawEventTranslator::flags() const {
    std::uint64_t result = 0;
    for (std::uint16_t key = firstModifier; key <= lastModifier; ++key) {
        if (heldModifiers_ & modifierBit(key)) result |= X11KeyTranslation::modifierFlags(key);
    }
    return result;
}

std::uint64_t X11RawEventTranslator::keyFlags() const {
    const std::uint64_t all = flags();
    const bool bothControls = (heldModifiers_ & modifierBit(modifier_key_codes::fn)) &&
                              (heldModifiers_ & modifierBit(modifier_key_codes::control));
    return bothControls ? all & ~event_flags::control : all;
}

std::optional<InputEvent> X11RawEventTranslator::translateKey(const X11RawInput& input) {
    const bool isPress = input.kind == X11RawInput::Kind::keyPress;
    const auto keyCode = X11KeyTranslation::keyCodeFromX(input.detail);
    if (keyCode && isModifier(*keyCode)) {
        const std::uint32_t bit = modifierBit(*keyCode);
        const std::uint32_t before = heldModifiers_;
        heldModifiers_ = isPress ? (heldModifiers_ | bit) : (heldModifiers_ & ~bit);
        // Caps Lock and the keys without a flag of their own still report a change, as the key tap expects.
        if (before == heldModifiers_ && isPress) return std::nullopt; // auto-repeat of a held modifier
        return modifierChanged(*keyCode);
    }
    if (!isPress) return std::nullopt;
    InputEvent event;
    event.type = InputEventType::keyDown;
    event.keyCode = keyCode ? *keyCode : unknownKeyCode;
    event.flags = keyFlags() | (keyCode && X11KeyTranslation::carriesFunctionFlag(*keyCode) ? event_flags::secondaryFn : 0);
    return event;
}

std::optional<InputEvent> X11RawEventTranslator::translateButton(const X11RawInput& input) {
    const bool isPress = input.kind == X11RawInput::Kind::buttonPress;
    switch (input.detail) {
    case 1:
        isLeftButtonDown_ = isPress;
        return std::nullopt;
    case 4: // wheel away from the user: content toward its top
    case 5:
    case 6: // horizontal: the taps read the vertical axis only, so these scroll by nothing
    case 7:
        if (!isPress) return std::nullopt;
        if (input.isEmulated || input.detail > 5) return scroll(0, false);
        return scroll(input.detail == 4 ? 1 : -1, false);
    default:
        return std::nullopt;
    }
}

InputEvent X11RawEventTranslator::modifierChanged(std::uint16_t keyCode) const {
    InputEvent event;
    event.type = InputEventType::flagsChanged;
    event.keyCode = keyCode;
    event.flags = flags();
    return event;
}

InputEvent X11RawEventTranslator::scroll(double lines, bool isContinuous) const {
    InputEvent event;
    event.type = InputEventType::scrollWheel;
    event.flags = flags();
    event.scrollIsContinuous = isContinuous;
    event.scrollPointDelta = lines * pointsPerScrollIncrement;
    event.scrollFixedDelta = lines;
    event.scrollLineDelta = static_cast<std::int64_t>(lines);
    return event;
}

} // namespace orvane::linux_platform
