#pragma once

#include "Platform/KeyboardLayout.hpp"

#include <map>
#include <mutex>

namespace orvane::sim {

// A US keyboard layout held in memory. A test can change what a key types, or take the layout away altogether as
// on a machine where none can be read.
class SimKeyboardLayout final : public KeyboardLayout {
public:
    SimKeyboardLayout();

    std::optional<std::string> keyText(std::uint16_t keyCode) const override;

    // Whether a current layout can be read at all.
    void setAvailable(bool available);
    // What the key types from now on; nothing makes it a key the layout cannot translate.
    void setKeyText(std::uint16_t keyCode, std::optional<std::string> text);

private:
    mutable std::mutex mutex_;
    bool available_ = true;
    std::map<std::uint16_t, std::string> keys_;
};

} // namespace orvane::sim
