/*
 * Runs each key press during recording through a fixed order of checks: Escape, bare Delete,
 * unusable keys, then the host's rule. A refusal leaves a sentence and keeps recording; a taken
 * chord goes out through the host's callback. The stored chord is not changed here, so the label
 * follows only once the host sets it.
 */
#include "UI/Settings/Model/KeyChordRecorderModel.hpp"

namespace orvane {

namespace {

constexpr std::int64_t kChordModifierBits = 0xF;

bool isModifierKey(std::uint16_t keyCode) { return keyCode >= 54 && keyCode <= 63; }

} // namespace

void KeyChordRecorderModel::click() {
    recording_ = !recording_;
    rejected_.reset();
}

void KeyChordRecorderModel::clear() {
    if (host_.onChange) host_.onChange(std::nullopt);
}

bool KeyChordRecorderModel::keyDown(std::uint16_t keyCode, KeyChord::Modifiers modifiers) {
    if (!recording_) return false;
    if (keyCode == kEscape) {
        recording_ = false;
        return true;
    }
    // Bits above the lowest four are dropped first, so 0x13 becomes 0x3 and a stray higher bit
    // doesn't stop Delete from clearing.
    const KeyChord::Modifiers held{modifiers.rawValue & kChordModifierBits};
    if (keyCode == kDelete && host_.allowsClear && held.rawValue == 0) {
        recording_ = false;
        if (host_.onChange) host_.onChange(std::nullopt);
        return true;
    }
    if (keyCode > 127 || isModifierKey(keyCode)) {
        rejected_ = kNotAShortcut;
        return true;
    }
    const KeyChord candidate{keyCode, held};
    // With no rule set, every candidate is refused.
    if (!host_.accept || !host_.accept(candidate)) {
        rejected_ = kAddModifier;
        return true;
    }
    recording_ = false;
    rejected_.reset();
    if (host_.onChange) host_.onChange(candidate);
    return true;
}

std::string KeyChordRecorderModel::label() const {
    if (recording_) return "Type a shortcut\u2026";
    if (chord_) return chord_->displayText(host_.layout);
    return host_.placeholder;
}

std::string KeyChordRecorderModel::accessibilityValue() const {
    return chord_ ? chord_->displayText(host_.layout) : "None";
}

} // namespace orvane
