#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Models/AppearanceScheme.hpp"
#include "Core/Models/RingLabelPosition.hpp"
#include "Core/Models/RingMaterial.hpp"
#include "Core/Models/RingStyle.hpp"
#include "Core/Ring/RingConstruction.hpp"
#include "Core/Ring/RingKnob.hpp"
#include "Core/Ring/RingPalette.hpp"

namespace orvane {

// The Ring's look, as the settings store it.
struct RingAppearance {
    // The allowed Ring size scale; decoding keeps any size, sanitizing clamps it.
    static constexpr ClosedRange sizeRange{0.8, 2.0};

    RingStyle style = RingStyle::segmentedGlass;
    RingMaterial material = RingMaterial::liquidGlass;
    RingPalette palette = RingPalette::ice;
    AppearanceScheme scheme = AppearanceScheme::automatic;
    double size = 1.0;
    RingLabelPosition labels = RingLabelPosition::hub;
    RingConstruction openStyle = RingConstruction::bloom;
    RingConstruction closeStyle = RingConstruction::bloom;

    // Every key is written. When read, a missing or null key keeps its default; a wrong type or an unlisted value
    // throws json::DecodeError. Encoding throws json::EncodeError for a size that is not finite.
    json::Json toJson() const;
    static RingAppearance fromJson(const json::Json& value);

    bool operator==(const RingAppearance&) const = default;
};

} // namespace orvane
