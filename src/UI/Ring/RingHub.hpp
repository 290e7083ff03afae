#pragma once

#include "Platform/PixelImage.hpp"

#include <memory>
#include <optional>
#include <string>

namespace orvane {

// What an App Ring shows in its hub: the app's artwork or icon, and a title with an optional subtitle.
struct RingHub {
    std::shared_ptr<const PixelImage> image;
    bool fillsHub = false; // the image covers the whole hub instead of sitting above the title
    std::string title;
    std::optional<std::string> subtitle;

    friend bool operator==(const RingHub&, const RingHub&) = default;
};

} // namespace orvane
