#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Core/Actions/UtilityNotice.hpp"
#include "Platform/InputCapture.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// Shuts keyboard and pointer input out for half a minute so both can be cleaned: every key and click goes to the
// program and no further. Control-Option-Return (or keypad Enter) ends it early, it ends as soon as the system
// takes its grab away, and it always ends when its time is up. Main thread only.
class CleanMode {
public:
    static constexpr double duration = 30;
    static constexpr const char* noticeText = "Clean Mode · Ctrl+Alt+Return to unlock · Ends in 30 seconds";

    CleanMode(std::shared_ptr<InputCapture> capture, std::shared_ptr<Scheduler> scheduler,
              std::shared_ptr<UtilityNotice> notice);
    ~CleanMode();
    CleanMode(const CleanMode&) = delete;
    CleanMode& operator=(const CleanMode&) = delete;

    // Turns Clean Mode on, restarting it when it is on already. False when the keyboard cannot be taken (no
    // display, or another program holds it).
    bool start();
    // Turns it off; does nothing but forget the timer when it is off.
    void stop();
    bool isOn() const { return capture_.has_value(); }

    // Called after Clean Mode turned on and after it turned off.
    std::function<void()> onChange;

private:
    bool takeKey(const CapturedKey& key);

    std::shared_ptr<InputCapture> inputCapture_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<UtilityNotice> notice_;
    std::optional<InputCapture::Capture> capture_;
    Connection lost_;
    ScopedTask timeout_;
    // Each start gets a new number, so an unlock posted by an earlier run cannot end a later one.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

} // namespace orvane
