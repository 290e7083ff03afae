#pragma once

#include "Platform/SystemBeep.hpp"

namespace orvane::linux_platform {

// Stands in without an X server to ring its bell: failures still reach the log and the notice.
class UnavailableSystemBeep final : public SystemBeep {
public:
    void beep() override {}
};

} // namespace orvane::linux_platform
