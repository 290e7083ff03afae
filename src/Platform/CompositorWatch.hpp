#pragma once

#include "Base/Support/Signal.hpp"

#include <functional>

namespace orvane {

// Whether a compositing manager runs on the desktop and blends the windows with what lies behind them. Without one, a
// window has no see-through parts: what should show through it must be drawn into it, and dimming the whole screen
// takes another way.
class CompositorWatch {
public:
    virtual ~CompositorWatch() = default;
    virtual bool isCompositing() const = 0;
    // Called on the main thread each time a compositing manager starts or ends, for as long as the connection lives.
    [[nodiscard]] virtual Connection observe(std::function<void(bool compositing)> handler) = 0;
};

} // namespace orvane
