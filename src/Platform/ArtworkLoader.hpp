#pragma once

#include "Platform/PixelImage.hpp"

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// Fetches and decodes cover art named by a player. The address is outside input: only "https" and local "file"
// addresses are fetched, with a time limit and a size cap, and decoding happens off the main thread.
class ArtworkLoader {
public:
    virtual ~ArtworkLoader() = default;
    // `done` runs once on the main thread with the picture, or nothing when it could not be had.
    virtual void load(const std::string& url, std::function<void(std::optional<PixelImage>)> done) = 0;
};

} // namespace orvane
