#pragma once

#include "Core/Knob/KnobTarget.hpp"
#include "Core/Knob/Workspace/FrontApp.hpp"
#include "Platform/ScreenService.hpp"
#include "Platform/WindowService.hpp"

#include <memory>

namespace orvane {

// The "windowScale" Knob: the focused window's width as a share (60…100 %) of its screen's usable width. Writing
// resizes the window to that share of the usable width and height and centres it; cancelling puts the frame found
// at reading back; pressing maximizes (100 %).
class WindowScaleTarget final : public KnobTarget {
public:
    static constexpr double smallest = 60;
    static constexpr double largest = 100;
    // How far the reached size may be from the asked one.
    static constexpr double tolerance = 2;

    WindowScaleTarget(std::shared_ptr<Workspace> workspace, std::shared_ptr<WindowService> windows,
                      std::shared_ptr<ScreenService> screens);

    std::string id() const override { return "windowScale"; }
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override;
    bool hasPress() const override { return true; }
    void press() override { (void)write(largest); }
    void restore(double value) override;
    bool commit(double value) override;

private:
    FrontApp front_;
    std::shared_ptr<WindowService> windows_;
    std::shared_ptr<ScreenService> screens_;
    std::optional<WindowID> window_;
    Rect original_;
    Rect visible_;
    // The height of the main screen, from whose top window positions are counted.
    double mainHeight_ = 0;
    std::optional<double> applied_;
};

} // namespace orvane
