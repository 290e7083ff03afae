#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/X11/X11WindowProperties.hpp"
#include "Platform/ScreenService.hpp"

#include <atomic>
#include <memory>

namespace orvane::linux_platform {

// One monitor of the X screen, in root coordinates.
struct X11Monitor {
    std::uint32_t id = 0; // the RandR output (or monitor name) identifier
    std::string name;
    XRect frame;
    XRect workArea; // the frame without panels and docks
    bool primary = false;
    std::vector<std::uint8_t> edid;
};

// The displays of an X server through RandR monitors and the window manager's work area.
class X11ScreenService final : public ScreenService {
public:
    // Change notices run through `scheduler` on the main thread.
    X11ScreenService(std::shared_ptr<X11WindowProperties> properties, std::shared_ptr<Scheduler> scheduler);
    ~X11ScreenService() override;

    std::vector<ScreenInfo> screens() const override;
    Connection observe(std::function<void()> handler) override;
    // The conversion to the model's space of the arrangement as last read: no round trip until X reports a change.
    // Any thread.
    X11Coordinates coordinates() const;

    // The monitors, the primary one first (the whole root window when RandR lists none).
    static std::vector<X11Monitor> monitors(X11WindowProperties& properties);
    // The conversion to the model's space, anchored at the primary monitor. Shared by every X11 back-end.
    static X11Coordinates coordinates(X11WindowProperties& properties);

private:
    struct Arrangement;
    struct Shared;
    // The arrangement as last read, read anew once X reported a change since.
    std::shared_ptr<const Arrangement> arrangement() const;
    std::shared_ptr<X11WindowProperties> properties_;
    std::shared_ptr<Shared> shared_;
    int handler_ = 0;
};

} // namespace orvane::linux_platform
