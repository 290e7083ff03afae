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
    // The app's icon (a theme name or an image path, as its desktop entry gives it), shown above the title while
    // there is no `image`; the view looks it up.
    std::string icon;

    friend bool operator==(const RingHub&, const RingHub&) = default;
};

} // namespace orvane
