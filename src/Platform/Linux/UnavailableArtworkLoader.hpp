#pragma once

#include "Platform/ArtworkLoader.hpp"

namespace orvane::linux_platform {

// Stands in until the window toolkit runs: no cover is fetched, so the hub shows none.
class UnavailableArtworkLoader final : public ArtworkLoader {
public:
    void load(const std::string&, std::function<void(std::optional<PixelImage>)> done) override { done(std::nullopt); }
};

} // namespace orvane::linux_platform
