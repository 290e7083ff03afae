#pragma once

#include "Base/Support/Json.hpp"

#include <cstdint>
#include <string>

namespace orvane {

class KeyboardLayout;

// One key press with modifiers, as keystroke Actions, keystroke Knobs and the toggle hot key store it.
struct KeyChord {
    // The modifier keys held with a chord. Any raw value is accepted; only `isValid` limits it.
    struct Modifiers {
        std::int64_t rawValue = 0;

        static const Modifiers command;
        static const Modifiers shift;
        static const Modifiers option;
        static const Modifiers control;

        constexpr bool contains(Modifiers member) const {
            return (static_cast<std::uint64_t>(rawValue) & static_cast<std::uint64_t>(member.rawValue)) ==
                   static_cast<std::uint64_t>(member.rawValue);
        }
        constexpr Modifiers operator|(Modifiers other) const {
            return Modifiers{static_cast<std::int64_t>(static_cast<std::uint64_t>(rawValue) |
                                                       static_cast<std::uint64_t>(other.rawValue))};
        }
        bool operator==(const Modifiers&) const = default;
    };

    // Positional key code: 0 is A, 49 Space, 53 Escape, 123 Left Arrow.
    std::uint16_t keyCode = 0;
    Modifiers modifiers;

    // A key below 128 that is not a modifier or the Fn key (54–63), with modifier bits below 16 (read unsigned,
    // so a negative raw value is refused).
    bool isValid() const;

    // The event flags of the present modifiers; other raw bits are ignored.
    std::uint64_t cgFlags() const;

    // The chord as the keys this desktop posts read: "Ctrl+", "Alt+", "Shift+" for the present modifiers, in that
    // order, then the key's name ("Ctrl+Shift+T", "Alt+←"); `layout` may be null.
    std::string displayText(const KeyboardLayout* layout) const;

    // The fixed name of a special key, else the layout's text for it in upper case, else "Key " and the code.
    static std::string keyName(std::uint16_t keyCode, const KeyboardLayout* layout);

    // {"keyCode": 0…65535, "modifiers": integer}. Decoding throws json::DecodeError for any other shape.
    json::Json toJson() const;
    static KeyChord fromJson(const json::Json& value);

    bool operator==(const KeyChord&) const = default;
};

inline constexpr KeyChord::Modifiers KeyChord::Modifiers::command{1};
inline constexpr KeyChord::Modifiers KeyChord::Modifiers::shift{2};
inline constexpr KeyChord::Modifiers KeyChord::Modifiers::option{4};
inline constexpr KeyChord::Modifiers KeyChord::Modifiers::control{8};

} // namespace orvane
