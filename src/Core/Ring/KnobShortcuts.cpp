#include "Core/Ring/KnobShortcuts.hpp"

namespace orvane {

bool KnobShortcuts::isValid() const {
    return decrease.isValid() && increase.isValid() && (!press || press->isValid());
}

json::Json KnobShortcuts::toJson() const {
    json::Json out{{"decrease", decrease.toJson()}, {"increase", increase.toJson()}};
    if (press) out["press"] = press->toJson();
    return out;
}

KnobShortcuts KnobShortcuts::fromJson(const json::Json& value) {
    json::requireObject(value, "KnobShortcuts");
    std::optional<KeyChord> press;
    if (const auto* stored = json::optional(value, "press")) press = KeyChord::fromJson(*stored);
    return KnobShortcuts{KeyChord::fromJson(json::required(value, "decrease")),
                         KeyChord::fromJson(json::required(value, "increase")), press};
}

} // namespace orvane
