#pragma once

#include "Platform/OnlineDisplays.hpp"

namespace orvane::sim {

// The simulated desktop's displays; a test changes them and announces the change.
class SimOnlineDisplays final : public OnlineDisplays {
public:
    std::vector<OnlineDisplay> list() override { return displays_; }
    Connection observeChanges(std::function<void()> handler) override {
        return changed_.connect(std::move(handler));
    }

    void setDisplays(std::vector<OnlineDisplay> displays) { displays_ = std::move(displays); }
    void announceChange() const { changed_.emit(); }
    std::size_t observerCount() const { return changed_.slotCount(); }

private:
    std::vector<OnlineDisplay> displays_;
    Signal<> changed_;
};

} // namespace orvane::sim
