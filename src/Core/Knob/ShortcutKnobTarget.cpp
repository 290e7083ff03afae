#include "Core/Knob/ShortcutKnobTarget.hpp"

#include <cmath>

namespace orvane {

ShortcutKnobTarget::ShortcutKnobTarget(std::string id, KnobShortcuts shortcuts, std::shared_ptr<KeyPosting> keys)
    : id_(std::move(id)), shortcuts_(std::move(shortcuts)), keys_(std::move(keys)) {}

KnobReadback ShortcutKnobTarget::read(Point) {
    sent_ = 0;
    pid_ = keys_->frontmostPID();
    if (!pid_) return KnobReadback::unavailable("No app to send to");
    return KnobReadback::value(0);
}

std::optional<double> ShortcutKnobTarget::write(double value) {
    // Keystroke Knobs range over ±1000 steps; anything far outside is not a turn and is refused before the
    // conversion to a count.
    if (!pid_ || !std::isfinite(value) || std::abs(value) > 1e9) return std::nullopt;
    const auto target = static_cast<long long>(std::round(value));
    while (sent_ != target) {
        const bool up = sent_ < target;
        if (!keys_->post(up ? shortcuts_.increase : shortcuts_.decrease, *pid_)) return std::nullopt;
        sent_ += up ? 1 : -1;
    }
    return value;
}

void ShortcutKnobTarget::press() {
    if (pid_ && shortcuts_.press) (void)keys_->post(*shortcuts_.press, *pid_);
}

} // namespace orvane
