#pragma once

#include "Platform/Linux/X11/X11Connection.hpp"
#include "Platform/SystemBeep.hpp"

#include <memory>

namespace orvane::linux_platform {

// The X server's bell, which desktops turn into their alert sound (or a visual bell).
class X11SystemBeep final : public SystemBeep {
public:
    explicit X11SystemBeep(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}

    void beep() override;

private:
    std::shared_ptr<X11Connection> connection_;
};

} // namespace orvane::linux_platform
