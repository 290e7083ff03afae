#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/CompositorWatch.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"

#include <memory>

namespace orvane::linux_platform {

// A compositing manager on X owns the screen's _NET_WM_CM_S<n> selection; XFixes tells each change of owner.
class X11CompositorWatch final : public CompositorWatch {
public:
    // Change notices run through `scheduler` on the main thread.
    X11CompositorWatch(std::shared_ptr<X11Connection> connection, std::shared_ptr<Scheduler> scheduler);
    ~X11CompositorWatch() override;
    X11CompositorWatch(const X11CompositorWatch&) = delete;
    X11CompositorWatch& operator=(const X11CompositorWatch&) = delete;

    bool isCompositing() const override;
    Connection observe(std::function<void(bool)> handler) override;

private:
    struct Shared;
    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<Shared> shared_;
    int handler_ = 0;
};

} // namespace orvane::linux_platform
