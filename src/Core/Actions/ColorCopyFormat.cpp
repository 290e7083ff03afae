#include "Core/Actions/ColorCopyFormat.hpp"

namespace orvane {

std::string_view rawValue(ColorCopyFormat value) {
    switch (value) {
    case ColorCopyFormat::hex: return "Hex";
    case ColorCopyFormat::rgb: return "RGB";
    case ColorCopyFormat::swiftUI: return "SwiftUI";
    }
    return {};
}

std::optional<ColorCopyFormat> colorCopyFormatFromRaw(std::string_view raw) {
    return enumFromRaw<ColorCopyFormat>(raw);
}

} // namespace orvane
