/*
 * Gives each spin source its display text and finds a source from that same text.
 */
#include "Core/Models/SpinTriggerSource.hpp"

namespace orvane {

std::string_view rawValue(SpinTriggerSource value) {
    switch (value) {
    case SpinTriggerSource::modifierTrackpadSpin: return "Modifier + Trackpad Spin";
    case SpinTriggerSource::cornerThumbSpin: return "Corner Thumb + Spin";
    case SpinTriggerSource::modifierMouseWheel: return "Modifier + Mouse Wheel";
    case SpinTriggerSource::inWindowPlayground: return "Test-Spin Pad";
    }
    return {};
}

std::optional<SpinTriggerSource> spinTriggerSourceFromRaw(std::string_view raw) {
    // The full display text is needed: "Test-Spin Pad" is found, "inWindowPlayground" gives
    // nullopt.
    return enumFromRaw<SpinTriggerSource>(raw);
}

} // namespace orvane
