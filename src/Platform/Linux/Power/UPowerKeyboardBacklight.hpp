#pragma once

#include "Base/Support/SerialQueue.hpp"
#include "Platform/KeyboardBacklight.hpp"

#include <memory>
#include <optional>
#include <string>

namespace orvane::linux_platform {

// The keyboard light through UPower's KbdBacklight object on the system bus; needs no extra rights. The main thread
// never waits on UPower (a Knob turns the light while the Ring holds the keyboard): calls run on a queue of their
// own, and the level shown is the last one UPower reported or was asked for.
class UPowerKeyboardBacklight final : public KeyboardBacklight {
public:
    // The real system bus, or the bus at `busAddress`. Starts reading the level at once.
    explicit UPowerKeyboardBacklight(std::string busAddress = {});
    ~UPowerKeyboardBacklight() override;

    // The level last known, and a fresh read behind it; nothing before the first answer or without a light.
    std::optional<KeyboardBacklightLevel> level() override;
    // False without a known light or outside its steps; else the level is known at once and sent behind. A level
    // UPower then refuses is logged and read back.
    bool setLevel(int value) override;

    // Returns once every call asked for so far has been answered.
    void drain();

private:
    struct Link;
    void refresh();

    std::shared_ptr<Link> link_;
    ThreadSerialQueue queue_{"app.orvane.keyboard-light"};
};

} // namespace orvane::linux_platform
