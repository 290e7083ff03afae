/*
 * Keeps two texts for each trigger: a raw string for parsing and the name of a Linux key for
 * display. Title forwards to keyName, so both give the same name.
 */
#include "Core/Models/TriggerModifier.hpp"

namespace orvane {

std::string_view rawValue(TriggerModifier value) {
    switch (value) {
    case TriggerModifier::fn: return "fn";
    case TriggerModifier::rightCommand: return "rightCommand";
    case TriggerModifier::rightOption: return "rightOption";
    case TriggerModifier::controlOption: return "controlOption";
    case TriggerModifier::controlCommand: return "controlCommand";
    case TriggerModifier::option: return "option";
    }
    return {};
}

std::optional<TriggerModifier> triggerModifierFromRaw(std::string_view raw) {
    // Key names are not parsed: "fn" is found, while "Right Ctrl" gives nullopt.
    return enumFromRaw<TriggerModifier>(raw);
}

std::string_view title(TriggerModifier value) {
    return keyName(value);
}

std::string_view keyName(TriggerModifier value) {
    switch (value) {
    case TriggerModifier::fn: return "Right Ctrl";
    case TriggerModifier::rightCommand: return "Right Super";
    case TriggerModifier::rightOption: return "Right Alt";
    case TriggerModifier::controlOption: return "Ctrl+Alt";
    case TriggerModifier::controlCommand: return "Ctrl+Super";
    // This name has no side, unlike "Right Alt" for rightOption, so the two triggers stay distinct
    // in a picker.
    case TriggerModifier::option: return "Alt";
    }
    return {};
}

} // namespace orvane
