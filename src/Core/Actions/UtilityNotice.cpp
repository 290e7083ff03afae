#include "Core/Actions/UtilityNotice.hpp"

namespace orvane {

void UtilityNotice::show(const std::string& text, const std::optional<Rgb>& swatch, int seconds) {
    hide();
    if (!panel_) return;
    panel_->show(text, swatch);
    showing_ = true;
    // The task dies with this object or with the next show/hide, so it never hides a later notice.
    dismiss_ = scheduler_->after(seconds, [this] { hide(); });
}

void UtilityNotice::hide() {
    dismiss_.cancel();
    if (!showing_) return;
    showing_ = false;
    panel_->hide();
}

} // namespace orvane
