#pragma once

#include "Base/Support/Observable.hpp"
#include "Core/Edge/EdgeHUDAnimation.hpp"
#include "Core/Input/EdgeSide.hpp"

#include <optional>
#include <string>

namespace orvane {

// What the Edge Slider HUD shows; the controller writes the texts, the HUD its placement and motion. Each field
// tells its observers only of real changes. Main thread only.
struct EdgeHUDModel {
    // Which screen edge the capsule stands at; it grows from that edge.
    Observable<EdgeSide> side{EdgeSide::right};
    // Drives the capsule's scale and opacity.
    Observable<bool> isPresented{true};
    // Vertical offset of the capsule in points, y down: negative moves it up (the end-stop nudge).
    Observable<double> nudgeY{0.0};
    Observable<std::string> symbol{std::string("slider.vertical.3")};
    // Only for assistive technology.
    Observable<std::string> title;
    Observable<std::string> valueText;
    // Fill of the bar, 0…1; none shows the value as a large number.
    Observable<std::optional<double>> progress;
    // A short line under the value; "Sub-Zero" also turns the accent icy.
    Observable<std::optional<std::string>> note;
    // Why the value can't be shown or changed; replaces the bar or number.
    Observable<std::optional<std::string>> unavailable;

    // How the view moves to the latest `isPresented` and `nudgeY`; written just before the value changes.
    EdgeHUDAnimation presentAnimation;
    EdgeHUDAnimation nudgeAnimation;

    // The note that marks a brightness below zero (the software shade).
    static constexpr const char* subZero = "Sub-Zero";
};

} // namespace orvane
