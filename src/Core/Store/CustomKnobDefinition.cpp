/*
 * Carries a user-defined keystroke Knob between its stored JSON and the RingKnob built from it.
 * Reading does not compare the id with the library; knob() does, so a definition can load and
 * still fail to build.
 */
#include "Core/Store/CustomKnobDefinition.hpp"

#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Store/RingStoreError.hpp"

namespace orvane {

RingKnob CustomKnobDefinition::knob() const {
    // KnobsFile::knob tries library ids and seek before Custom Knobs, so a Custom Knob sharing
    // such an id could never be reached by it.
    if (KnobLibrary::entry(id) || id == KnobLibrary::seek().id()) {
        throw RingStoreError::invalid("Custom Knob “" + title + "” reuses a library ID");
    }
    return KnobLibrary::custom(id, decrease, increase, press, pressTitle, detents);
}

json::Json CustomKnobDefinition::toJson() const {
    json::Json out{{"id", id},
                   {"title", title},
                   {"symbol", symbol},
                   {"decrease", decrease.toJson()},
                   {"increase", increase.toJson()},
                   {"detents", std::string(rawValue(detents))}};
    if (press) out["press"] = press->toJson();
    if (pressTitle) out["pressTitle"] = *pressTitle;
    return out;
}

CustomKnobDefinition CustomKnobDefinition::fromJson(const json::Json& value) {
    json::requireObject(value);
    CustomKnobDefinition out;
    out.id = json::requiredString(value, "id");
    out.title = json::requiredString(value, "title");
    out.symbol = json::requiredString(value, "symbol");
    out.decrease = json::member(value, "decrease", KeyChord::fromJson);
    out.increase = json::member(value, "increase", KeyChord::fromJson);
    if (const auto* press = json::optional(value, "press")) {
        out.press = json::decodeMember("press", *press, KeyChord::fromJson);
    }
    out.pressTitle = json::optionalString(value, "pressTitle");
    // Required although the field has a default: an object without it fails to load rather than
    // quietly becoming medium.
    out.detents = json::asRawValue(json::required(value, "detents"), "detents", detentSensitivityFromRaw);
    return out;
}

} // namespace orvane
