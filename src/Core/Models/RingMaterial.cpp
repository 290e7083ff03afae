/*
 * Maps Ring materials to raw strings and titles, and raw strings back to materials.
 */
#include "Core/Models/RingMaterial.hpp"

namespace orvane {

std::string_view rawValue(RingMaterial value) {
    switch (value) {
    case RingMaterial::liquidGlass: return "liquidGlass";
    case RingMaterial::frost: return "frost";
    case RingMaterial::solid: return "solid";
    }
    return {};
}

std::optional<RingMaterial> ringMaterialFromRaw(std::string_view raw) {
    // An unknown string gives nullopt rather than a default material, so the fallback is the
    // caller's choice.
    return enumFromRaw<RingMaterial>(raw);
}

std::string_view title(RingMaterial value) {
    switch (value) {
    case RingMaterial::liquidGlass: return "Liquid Glass";
    case RingMaterial::frost: return "Frost";
    case RingMaterial::solid: return "Solid";
    }
    return {};
}

} // namespace orvane
