#pragma once

#include "Core/Knob/KnobTarget.hpp"
#include "Core/Knob/WindUpTimer.hpp"

#include <memory>
#include <optional>

namespace orvane {

// The "timer" Knob: turning only previews, releasing winds the timer up (unless it is left where a running
// countdown already stands), pressing starts, pauses or resumes it; one turn of the Ring acts at most once.
class TimerKnobTarget final : public KnobTarget {
public:
    explicit TimerKnobTarget(std::shared_ptr<WindUpTimer> timer) : timer_(std::move(timer)) {}

    std::string id() const override { return "timer"; }
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override;
    bool hasPress() const override { return true; }
    void press() override;
    bool commit(double minutes) override;
    std::optional<std::string> detail() const override;
    std::optional<std::string> pressTitle() const override;

private:
    bool isCounting() const;

    std::shared_ptr<WindUpTimer> timer_;
    std::optional<double> shown_; // the minutes read when the Ring opened
    bool startedThisTurn_ = false;
};

} // namespace orvane
