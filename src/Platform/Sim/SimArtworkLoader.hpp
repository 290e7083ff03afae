#pragma once

#include "Core/Support/Scheduler.hpp"
#include "Platform/ArtworkLoader.hpp"

#include <map>
#include <memory>
#include <vector>

namespace orvane::sim {

// Covers by address; an address without a picture gives nothing. Loads answer through the scheduler.
class SimArtworkLoader final : public ArtworkLoader {
public:
    explicit SimArtworkLoader(std::shared_ptr<Scheduler> scheduler) : scheduler_(std::move(scheduler)) {}

    void set(const std::string& url, PixelImage image) { images_[url] = std::move(image); }
    const std::vector<std::string>& loads() const { return loads_; }

    void load(const std::string& url, std::function<void(std::optional<PixelImage>)> done) override {
        loads_.push_back(url);
        const auto it = images_.find(url);
        std::optional<PixelImage> image;
        if (it != images_.end()) image = it->second;
        scheduler_->post([done = std::move(done), image] { done(image); });
    }

private:
    std::shared_ptr<Scheduler> scheduler_;
    std::map<std::string, PixelImage> images_;
    std::vector<std::string> loads_;
};

} // namespace orvane::sim
