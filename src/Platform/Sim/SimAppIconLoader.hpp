#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/AppIconLoader.hpp"

#include <map>
#include <memory>
#include <vector>

namespace orvane::sim {

// App icons by name; a name without one gives nothing. Loads answer through the scheduler.
class SimAppIconLoader final : public AppIconLoader {
public:
    explicit SimAppIconLoader(std::shared_ptr<Scheduler> scheduler) : scheduler_(std::move(scheduler)) {}

    void set(const std::string& name, PixelImage image) { icons_[name] = std::move(image); }
    // The names asked for, in order.
    const std::vector<std::string>& loads() const { return loads_; }

    void load(const std::string& name, int, std::function<void(std::optional<PixelImage>)> done) override {
        loads_.push_back(name);
        const auto found = icons_.find(name);
        auto icon = found == icons_.end() ? std::nullopt : std::optional<PixelImage>(found->second);
        scheduler_->post([done = std::move(done), icon = std::move(icon)] { done(icon); });
    }

private:
    std::shared_ptr<Scheduler> scheduler_;
    std::map<std::string, PixelImage> icons_;
    std::vector<std::string> loads_;
};

} // namespace orvane::sim
