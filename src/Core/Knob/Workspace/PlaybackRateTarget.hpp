#pragma once

#include "Core/Knob/KnobTarget.hpp"
#include "Core/Knob/Workspace/FrontApp.hpp"
#include "Core/Media/MediaController.hpp"

#include <functional>
#include <memory>

namespace orvane {

// The "playbackSpeed" Knob: turning picks a rate (shown only); releasing asks the player of the app in front to
// play at it, and a notice says so when the player does not take it.
class PlaybackRateTarget final : public KnobTarget {
public:
    using Notice = std::function<void(const std::string&)>;

    static constexpr double slowest = 0.5;
    static constexpr double fastest = 3;
    // How far the rate the player reports may be from the one asked.
    static constexpr double tolerance = 0.02;

    PlaybackRateTarget(std::shared_ptr<Workspace> workspace, std::shared_ptr<MediaController> media, Notice notice);

    std::string id() const override { return "playbackSpeed"; }
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override { return value; }
    void restore(double) override {}
    bool commit(double value) override;
    std::optional<std::string> detail() const override { return "Pick rate"; }

private:
    FrontApp front_;
    std::shared_ptr<MediaController> media_;
    Notice notice_;
};

} // namespace orvane
