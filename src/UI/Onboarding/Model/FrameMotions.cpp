#include "UI/Onboarding/Model/FrameMotions.hpp"

#include <vector>

namespace orvane {

namespace {

// Far enough ahead that every spring and ease of the kit has come to rest.
constexpr double kSettleSeconds = 60;

} // namespace

void FrameMotions::attach(std::shared_ptr<FrameClock> clock) {
    detach();
    clock_ = std::move(clock);
    if (!clock_) return;
    ticks_ = clock_->observe([this](const FrameTick& frame) { tick(frame); });
    clock_->setPaused(true);
}

void FrameMotions::detach() {
    ticks_.disconnect();
    if (clock_) clock_->setPaused(true);
    clock_.reset();
}

Connection FrameMotions::add(Motion motion) {
    const int id = nextId_++;
    motions_->emplace(id, std::move(motion));
    std::weak_ptr<std::map<int, Motion>> weak = motions_;
    return Connection([weak, id] {
        if (auto motions = weak.lock()) motions->erase(id);
    });
}

void FrameMotions::wake() {
    if (clock_ && clock_->isPaused()) clock_->setPaused(false);
}

void FrameMotions::settle(double now) {
    // Copied first: a motion that comes to rest may end its own connection.
    std::vector<Motion> motions;
    for (const auto& [id, motion] : *motions_) motions.push_back(motion);
    for (const auto& motion : motions) motion(now + kSettleSeconds);
    if (clock_) clock_->setPaused(true);
}

void FrameMotions::tick(const FrameTick& frame) {
    std::vector<Motion> motions;
    for (const auto& [id, motion] : *motions_) motions.push_back(motion);
    bool moving = false;
    for (const auto& motion : motions) moving = motion(frame.timestamp) || moving;
    if (!moving && clock_) clock_->setPaused(true);
}

} // namespace orvane
