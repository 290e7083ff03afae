#pragma once

#include "Core/Models/EnumCases.hpp"
#include "Core/Store/SliceDefinition.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The types of the slice editor's Type picker, in its order. The title is the raw value.
enum class SliceKind { action, knob, keystroke, app, shortcut, folder, link, group, smart, scene, menu, empty };

template <>
struct EnumCases<SliceKind> {
    using K = SliceKind;
    static constexpr std::array values{K::action, K::knob,  K::keystroke, K::app,   K::shortcut, K::folder,
                                       K::link,   K::group, K::smart,     K::scene, K::menu,     K::empty};
};

std::string_view title(SliceKind kind);
// The kind titled exactly `title`; none for any other text.
std::optional<SliceKind> sliceKindFromTitle(std::string_view title);
// The kinds the Type picker offers: all twelve, or without Group and Smart Group for a Group's child.
std::vector<SliceKind> offeredKinds(bool allowsGroup);
// The kind of a stored slice, read from what it holds.
SliceKind kindOf(const SliceDefinition& slice);

// What a type change turns a slice into: identified `id`, untinted, with the kind's own title, symbol and content.
// The folder kind opens the Downloads folder inside `homeFolder`.
SliceDefinition sliceTemplate(SliceKind kind, const std::string& id, const std::string& homeFolder);

// The web page a new link opens: the program's own site.
inline constexpr const char* kDefaultLink = "https://orvane.app";

} // namespace orvane
