#pragma once

#include "Platform/KeyboardBacklight.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <optional>
#include <string>

namespace orvane::linux_platform {

// The keyboard light through UPower's KbdBacklight object on the system bus; needs no extra rights.
class UPowerKeyboardBacklight final : public KeyboardBacklight {
public:
    // The real system bus, or the bus at `busAddress`.
    explicit UPowerKeyboardBacklight(std::string busAddress = {});

    std::optional<KeyboardBacklightLevel> level() override;
    bool setLevel(int value) override;

private:
    sd_bus* bus();
    std::optional<int> callForInteger(const char* method);

    std::string busAddress_;
    SdBusPtr bus_;
};

} // namespace orvane::linux_platform
