/*
 * Validates the keystrokes of a Knob and converts them to and from JSON, leaving the work on each
 * chord to KeyChord.
 */
#include "Core/Ring/KnobShortcuts.hpp"

namespace orvane {

bool KnobShortcuts::isValid() const {
    // A missing press chord counts as valid; decrease and increase are always checked.
    return decrease.isValid() && increase.isValid() && (!press || press->isValid());
}

json::Json KnobShortcuts::toJson() const {
    json::Json out{{"decrease", decrease.toJson()}, {"increase", increase.toJson()}};
    if (press) out["press"] = press->toJson();
    return out;
}

KnobShortcuts KnobShortcuts::fromJson(const json::Json& value) {
    json::requireObject(value);
    std::optional<KeyChord> press;
    // Without a stored press the optional stays empty; no default chord takes its place.
    if (const auto* stored = json::optional(value, "press")) {
        press = json::decodeMember("press", *stored, KeyChord::fromJson);
    }
    return KnobShortcuts{json::member(value, "decrease", KeyChord::fromJson),
                         json::member(value, "increase", KeyChord::fromJson), press};
}

} // namespace orvane
