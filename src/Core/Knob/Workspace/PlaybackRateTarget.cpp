/*
 * Offers a playback rate for the player in front and sends it only on release. `read()` captures
 * the front app and requires it to be the media controller's front player; `commit()` checks both
 * again, since either may have changed while the Ring was open.
 */
#include "Core/Knob/Workspace/PlaybackRateTarget.hpp"

#include <cmath>

namespace orvane {

namespace {
constexpr const char* refused = "Movie did not accept this rate";
}

PlaybackRateTarget::PlaybackRateTarget(std::shared_ptr<Workspace> workspace, std::shared_ptr<MediaController> media,
                                       Notice notice)
    : front_(std::move(workspace)), media_(std::move(media)), notice_(std::move(notice)) {}

KnobReadback PlaybackRateTarget::read(Point) {
    const auto& app = front_.capture();
    // The player the media controller found for the app in front when it last looked.
    if (!app || media_->frontPlayerApp() != app->pid) return KnobReadback::unavailable("Open over a movie player");
    // The Knob opens at 1 whatever rate the player has now.
    return KnobReadback::value(1);
}

bool PlaybackRateTarget::commit(double value) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(value >= slowest && value <= fastest) || !front_.activePID()) return false;
    if (media_->frontPlayerApp() != front_.activePID() || media_->player().empty()) return false;
    // True means only that the request was made; the outcome arrives in the callback, which holds
    // copies and not `this`. Asked for 1.5, a reported 1.49 passes, while 1.25 or no rate brings
    // the notice.
    media_->players().setRate(media_->player(), value,
                              [notice = notice_, value](std::optional<double> rate, const std::string&) {
                                  if (!rate || std::abs(*rate - value) >= tolerance) notice(refused);
                              });
    return true;
}

} // namespace orvane
