/*
 * Checks, names and stores one key chord and turns its modifier bits into event flags. Decoding is
 * looser than isValid(): it takes any 16-bit key code and any modifier integer, so a decoded chord
 * still has to be validated before it is relied on.
 */
#include "Core/Ring/KeyChord.hpp"

#include "Base/Support/Text.hpp"
#include "Platform/EventTap.hpp"
#include "Platform/KeyboardLayout.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace orvane {
namespace {

constexpr std::uint16_t kFirstModifierKey = 54; // right Command … Function run through 63
constexpr std::uint16_t kLastModifierKey = 63;

// The stated size must match the number of entries. Unfilled places would hold key code 0 with a
// null name, and keyName(0) would then find one of them instead of asking the layout.
constexpr std::array<std::pair<std::uint16_t, const char*>, 27> kSpecialKeyNames{{
    {36, "Enter"}, {48, "Tab"}, {49, "Space"}, {51, "Backspace"}, {53, "Esc"}, {117, "Delete"}, {76, "Keypad Enter"},
    {123, "←"},  {124, "→"}, {125, "↓"},      {126, "↑"},   {115, "Home"},    {119, "End"},
    {116, "Page Up"},        {121, "Page Down"},
    {122, "F1"}, {120, "F2"}, {99, "F3"},     {118, "F4"},  {96, "F5"},       {97, "F6"},  {98, "F7"},
    {100, "F8"}, {101, "F9"}, {109, "F10"},   {103, "F11"}, {111, "F12"},
}};

} // namespace

bool KeyChord::isValid() const {
    if (keyCode >= 128) return false;
    if (keyCode >= kFirstModifierKey && keyCode <= kLastModifierKey) return false;
    // 15 is all four modifier bits together, 1 + 2 + 4 + 8. Read unsigned, -1 becomes a huge
    // number and is refused too.
    return static_cast<std::uint64_t>(modifiers.rawValue) <= 15;
}

// Translates bit by bit because the stored values 1, 2, 4 and 8 are this type's own numbering,
// kept apart from the platform's flags.
std::uint64_t KeyChord::cgFlags() const {
    std::uint64_t flags = 0;
    if (modifiers.contains(Modifiers::command)) flags |= event_flags::command;
    if (modifiers.contains(Modifiers::shift)) flags |= event_flags::shift;
    if (modifiers.contains(Modifiers::option)) flags |= event_flags::option;
    if (modifiers.contains(Modifiers::control)) flags |= event_flags::control;
    return flags;
}

std::string KeyChord::displayText(const KeyboardLayout* layout) const {
    // Command and Control both post Ctrl on this desktop, so either shows as one "Ctrl".
    std::string text;
    if (modifiers.contains(Modifiers::control) || modifiers.contains(Modifiers::command)) text += "Ctrl+";
    if (modifiers.contains(Modifiers::option)) text += "Alt+";
    if (modifiers.contains(Modifiers::shift)) text += "Shift+";
    return text + keyName(keyCode, layout);
}

std::string KeyChord::keyName(std::uint16_t keyCode, const KeyboardLayout* layout) {
    // The table is searched before the layout, so these keys read the same under every layout.
    const auto special = std::find_if(kSpecialKeyNames.begin(), kSpecialKeyNames.end(),
                                      [&](const auto& entry) { return entry.first == keyCode; });
    if (special != kSpecialKeyNames.end()) return special->second;
    if (layout) {
        // With no layout, or no text for the key, the code itself is shown: 200 becomes "Key 200".
        if (const auto typed = layout->keyText(keyCode); typed && !typed->empty()) return text::uppercased(*typed);
    }
    return "Key " + std::to_string(keyCode);
}

json::Json KeyChord::toJson() const {
    return json::Json{{"keyCode", keyCode}, {"modifiers", modifiers.rawValue}};
}

KeyChord KeyChord::fromJson(const json::Json& value) {
    json::requireObject(value);
    const auto code = json::requiredInt(value, "keyCode");
    // The range is checked before the narrowing cast, which would otherwise wrap 65536 to 0, the
    // code of the A key.
    if (code < 0 || code > 65535) throw json::DecodeError("The key code " + std::to_string(code) + " is out of range.");
    return KeyChord{static_cast<std::uint16_t>(code), Modifiers{json::requiredInt(value, "modifiers")}};
}

} // namespace orvane
