/*
 * Writes the Ring's look as one flat JSON object and reads it back over a default record, so a
 * missing key leaves its default standing. Enums travel as raw values and the size as a number.
 * The size isn't limited to sizeRange here; OrvaneSettings::validated does that.
 */
#include "Core/Store/RingAppearance.hpp"

#include "Core/Store/StoredField.hpp"

namespace orvane {

json::Json RingAppearance::toJson() const {
    return json::Json{
        {"style", rawValue(style)},           {"material", rawValue(material)},
        {"palette", rawValue(palette)},       {"scheme", rawValue(scheme)},
        {"size", json::number(size)},         {"labels", rawValue(labels)},
        {"openStyle", rawValue(openStyle)},   {"closeStyle", rawValue(closeStyle)},
    };
}

RingAppearance RingAppearance::fromJson(const json::Json& value) {
    json::requireObject(value);
    RingAppearance appearance;
    stored::readRaw(value, "style", appearance.style, ringStyleFromRaw);
    stored::readRaw(value, "material", appearance.material, ringMaterialFromRaw);
    stored::readRaw(value, "palette", appearance.palette, ringPaletteFromRaw);
    stored::readRaw(value, "scheme", appearance.scheme, appearanceSchemeFromRaw);
    stored::read(value, "size", appearance.size, json::asDouble);
    stored::readRaw(value, "labels", appearance.labels, ringLabelPositionFromRaw);
    // Opening and closing share one enum and one parser, so a value valid for one is valid for the
    // other.
    stored::readRaw(value, "openStyle", appearance.openStyle, ringConstructionFromRaw);
    stored::readRaw(value, "closeStyle", appearance.closeStyle, ringConstructionFromRaw);
    return appearance;
}

} // namespace orvane
