#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/CompositorWatch.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"

#include <cstdint>
#include <memory>

namespace orvane::linux_platform {

// A compositing manager on X owns the screen's _NET_WM_CM_S<n> selection; XFixes tells each change of owner. Only
// one that draws the windows itself blends their alpha: one that leaves them to the X server (automatic redirection,
// as `xcompmgr -a`) owns the selection too, and the server copies each window as it is, clear pixels black.
class X11CompositorWatch final : public CompositorWatch {
public:
    // Change notices run through `scheduler` on the main thread.
    X11CompositorWatch(std::shared_ptr<X11Connection> connection, std::shared_ptr<Scheduler> scheduler);
    ~X11CompositorWatch() override;
    X11CompositorWatch(const X11CompositorWatch&) = delete;
    X11CompositorWatch& operator=(const X11CompositorWatch&) = delete;

    // Whether the owner of the selection draws the windows itself; asked of the X server (one round trip) while an
    // owner is there and has not been found drawing them.
    bool isCompositing() const override;
    Connection observe(std::function<void(bool)> handler) override;

private:
    bool ownerDrawsWindows() const;

    struct Shared;
    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<Shared> shared_;
    int handler_ = 0;
    std::uint32_t probe_ = 0; // a window of ours that stays unmapped; none without the Composite extension
};

} // namespace orvane::linux_platform
