#pragma once

#include "Platform/OverlayPanels.hpp"

namespace orvane::linux_platform {

// Stands in until the window toolkit runs (and for good without a display): no panel can be made.
class UnavailableOverlayPanels final : public OverlayPanels {
public:
    std::string unavailableReason() const override { return "No display"; }
    std::unique_ptr<ClickThroughPanel> makePanel(const Rect&, Level) override { return nullptr; }
};

} // namespace orvane::linux_platform
