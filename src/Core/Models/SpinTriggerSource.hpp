#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// Which input started a spin. Its raw values are the display strings themselves; it is never stored.
enum class SpinTriggerSource { modifierTrackpadSpin, cornerThumbSpin, modifierMouseWheel, inWindowPlayground };

template <>
struct EnumCases<SpinTriggerSource> {
    static constexpr std::array values{SpinTriggerSource::modifierTrackpadSpin, SpinTriggerSource::cornerThumbSpin,
                                       SpinTriggerSource::modifierMouseWheel, SpinTriggerSource::inWindowPlayground};
};

std::string_view rawValue(SpinTriggerSource value);
std::optional<SpinTriggerSource> spinTriggerSourceFromRaw(std::string_view raw);

} // namespace orvane
