#pragma once

#include "Core/Knob/KnobTarget.hpp"
#include "Core/Media/MediaController.hpp"

#include <memory>

namespace orvane {

// The "seek" Knob: the playing item's position in seconds over its length, as the media controller last read it.
// Pressing plays or pauses the player, or presses the play-pause media key when there is none.
class MediaSeekTarget final : public KnobTarget {
public:
    static constexpr double shortestSeekable = 1;

    explicit MediaSeekTarget(std::shared_ptr<MediaController> media) : media_(std::move(media)) {}

    std::string id() const override { return "seek"; }
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override;
    bool hasPress() const override { return true; }
    void press() override;

private:
    std::shared_ptr<MediaController> media_;
};

} // namespace orvane
