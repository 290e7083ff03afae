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
    return enumFromRaw<TriggerModifier>(raw);
}

std::string_view title(TriggerModifier value) {
    switch (value) {
    case TriggerModifier::fn: return "Fn (Globe)";
    case TriggerModifier::rightCommand: return "Right ⌘";
    case TriggerModifier::rightOption: return "Right ⌥";
    case TriggerModifier::controlOption: return "⌃ + ⌥";
    case TriggerModifier::controlCommand: return "⌃ + ⌘";
    case TriggerModifier::option: return "⌥ Option";
    }
    return {};
}

std::string_view symbolLabel(TriggerModifier value) {
    switch (value) {
    case TriggerModifier::fn: return "fn";
    case TriggerModifier::rightCommand: return "Right ⌘";
    case TriggerModifier::rightOption: return "Right ⌥";
    case TriggerModifier::controlOption: return "⌃⌥";
    case TriggerModifier::controlCommand: return "⌃⌘";
    case TriggerModifier::option: return "⌥";
    }
    return {};
}

std::string_view keyName(TriggerModifier value) {
    switch (value) {
    case TriggerModifier::fn: return "Right Ctrl";
    case TriggerModifier::rightCommand: return "Right Super";
    case TriggerModifier::rightOption: return "Right Alt";
    case TriggerModifier::controlOption: return "Ctrl+Alt";
    case TriggerModifier::controlCommand: return "Ctrl+Super";
    case TriggerModifier::option: return "Alt";
    }
    return {};
}

} // namespace orvane
