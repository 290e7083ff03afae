#pragma once

#include "Core/Knob/KnobTarget.hpp"
#include "Core/Knob/Workspace/FrontApp.hpp"
#include "Platform/WindowService.hpp"

#include <memory>
#include <vector>

namespace orvane {

// The "windows" Knob: each detent raises the next (or previous) open window of the app in front, going round;
// cancelling raises the window that had the focus at reading.
class WindowCycleTarget final : public KnobTarget {
public:
    WindowCycleTarget(std::shared_ptr<Workspace> workspace, std::shared_ptr<WindowService> windows);

    std::string id() const override { return "windows"; }
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override;

private:
    FrontApp front_;
    std::shared_ptr<WindowService> windows_;
    std::vector<WindowID> list_;
    std::size_t start_ = 0;
};

} // namespace orvane
