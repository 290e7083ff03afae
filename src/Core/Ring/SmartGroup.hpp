#pragma once

#include "Core/Models/EnumCases.hpp"
#include "Core/Ring/RingPalette.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct RingSlice;

// A group whose children are filled from the live system when a Ring opens. The raw value is both the stored form
// and the title.
enum class SmartGroup { outputs, apps, clips, audioApps };

template <>
struct EnumCases<SmartGroup> {
    static constexpr std::array values{SmartGroup::outputs, SmartGroup::apps, SmartGroup::clips,
                                       SmartGroup::audioApps};
};

std::string_view rawValue(SmartGroup value);
std::optional<SmartGroup> smartGroupFromRaw(std::string_view raw);

// The slice a compiled Ring holds for a stored Smart Group slice until the Ring opens: a group of placeholder
// children ("<id>.sample0" …, detail "Practice sample") that take part in the Ring's checks. Never fails.
RingSlice preview(SmartGroup group, const std::string& id, const std::string& title, const std::string& symbol,
                  std::optional<RingPalette> tint);

} // namespace orvane
