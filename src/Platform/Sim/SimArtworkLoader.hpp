#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/ArtworkLoader.hpp"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace orvane::sim {

// Covers by address; an address without a picture gives nothing. Loads answer through the scheduler, or, while
// answers are held, when the test gives them, in any order.
class SimArtworkLoader final : public ArtworkLoader {
public:
    explicit SimArtworkLoader(std::shared_ptr<Scheduler> scheduler) : scheduler_(std::move(scheduler)) {}

    void set(const std::string& url, PixelImage image) { images_[url] = std::move(image); }
    const std::vector<std::string>& loads() const { return loads_; }
    void holdAnswers(bool hold) { hold_ = hold; }
    // Gives the oldest held answer to a load of `url`; false when none waits.
    bool answer(const std::string& url) {
        for (auto held = held_.begin(); held != held_.end(); ++held) {
            if (held->first != url) continue;
            auto done = std::move(held->second);
            held_.erase(held);
            done(image(url));
            return true;
        }
        return false;
    }

    void load(const std::string& url, std::function<void(std::optional<PixelImage>)> done) override {
        loads_.push_back(url);
        if (hold_) {
            held_.emplace_back(url, std::move(done));
            return;
        }
        scheduler_->post([done = std::move(done), cover = image(url)] { done(cover); });
    }

private:
    std::optional<PixelImage> image(const std::string& url) const {
        const auto it = images_.find(url);
        if (it == images_.end()) return std::nullopt;
        return it->second;
    }

    std::shared_ptr<Scheduler> scheduler_;
    std::map<std::string, PixelImage> images_;
    std::vector<std::string> loads_;
    bool hold_ = false;
    std::deque<std::pair<std::string, std::function<void(std::optional<PixelImage>)>>> held_;
};

} // namespace orvane::sim
