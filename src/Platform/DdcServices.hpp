#pragma once

#include "Platform/DdcChannel.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What a display's own description (its EDID) says about it, as found beside its DDC/CI channel.
struct DdcFramebuffer {
    // The three-letter manufacturer code ("DEL").
    std::optional<std::string> manufacturer;
    std::optional<std::int64_t> product;
    std::optional<std::int64_t> serial;

    bool operator==(const DdcFramebuffer&) const = default;
};

// One external display's DDC/CI channel with the identity found beside it.
struct DdcPort {
    DdcFramebuffer framebuffer;
    std::shared_ptr<DdcChannel> channel;
};

// Finds the DDC/CI channels of the connected external displays. Called on the DDC queue only.
class DdcServices {
public:
    virtual ~DdcServices() = default;
    // False when this machine offers no way to talk DDC/CI at all.
    virtual bool available() const = 0;
    // The channels in a stable order.
    virtual std::vector<DdcPort> externalServices() = 0;
};

} // namespace orvane
