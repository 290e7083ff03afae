#pragma once

#include "Platform/PixelImage.hpp"

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// Finds and decodes the icons of apps, named the way desktop entries name them: an icon theme's name or the path of
// an image file. The name is outside input (any program can install a desktop entry), so an icon is looked for,
// read and decoded away from the main thread, from regular files of a capped size only.
class AppIconLoader {
public:
    virtual ~AppIconLoader() = default;
    // `done` runs once on the main thread with the icon, `pixels` square (a picture of another shape centred in
    // it), or nothing when there is none.
    virtual void load(const std::string& name, int pixels, std::function<void(std::optional<PixelImage>)> done) = 0;
};

} // namespace orvane
