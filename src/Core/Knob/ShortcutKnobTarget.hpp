#pragma once

#include "Core/Actions/KeyPosting.hpp"
#include "Core/Knob/KnobTarget.hpp"
#include "Core/Ring/KnobShortcuts.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// A keystroke Knob: each detent sends the increase or decrease chord to the app that was in front when the Knob
// was read, and nothing once another app is in front. Its value counts the detents since the read.
class ShortcutKnobTarget final : public KnobTarget {
public:
    ShortcutKnobTarget(std::string id, KnobShortcuts shortcuts, std::shared_ptr<KeyPosting> keys);

    std::string id() const override { return id_; }
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override;
    bool hasPress() const override { return shortcuts_.press.has_value(); }
    void press() override;
    // Keystrokes that were sent stay sent.
    void restore(double) override {}

private:
    std::string id_;
    KnobShortcuts shortcuts_;
    std::shared_ptr<KeyPosting> keys_;
    std::optional<std::int32_t> pid_;
    long long sent_ = 0; // net steps sent since the read: +1 per increase, −1 per decrease
};

} // namespace orvane
