#pragma once

#include "Core/Knob/System/SystemKnobs.hpp"

namespace orvane::test {

// Options for the program's Knobs in a test: the given settings, silent notices, chimes and beeps, no modifier
// held, DDC/CI transfers run at once and no dimmer panels.
inline SystemKnobs::Options quietKnobOptions(std::function<OrvaneSettings()> preferences) {
    SystemKnobs::Options o;
    o.preferences = std::move(preferences);
    o.notice = [](const std::string&) {};
    o.chime = [] {};
    o.beep = [] {};
    o.modifiers = [] { return std::uint64_t{0}; };
    o.ddcQueue = std::make_shared<InlineSerialQueue>(ExternalDisplays::queueLabel);
    o.presentsPanels = false;
    return o;
}

} // namespace orvane::test
