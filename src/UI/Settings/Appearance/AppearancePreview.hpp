#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <memory>

namespace orvane {

// The Appearance pane's live preview Ring: a presentation with nothing behind it (no haptics, sounds, Knob
// controller or Action back-end; its dispatcher only records), so clicking its slices changes nothing on the
// computer. It plays the stored opening motion when shown, when the open or close style changes and on Replay,
// and opens again 0.9 s after it has closed while the pane is shown. Main thread only.
class AppearancePreview {
public:
    static constexpr double reopenDelay = 0.9;

    AppearancePreview(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<const Clock> clock,
                      RingAppearance appearance);
    AppearancePreview(const AppearancePreview&) = delete;
    AppearancePreview& operator=(const AppearancePreview&) = delete;

    RingPresentation& presentation() { return presentation_; }

    // The pane came on screen: the Ring opens.
    void shown();
    // The pane went away: the Ring's session is cancelled and nothing reopens it.
    void disappeared();
    // The stored appearance changed: a new open or close style opens the Ring again with it.
    void appearanceChanged(const RingAppearance& appearance);
    // Opens the practice Ring afresh with the stored motion; a click on a slice fires it and plays the close.
    void replay();

private:
    void visibilityChanged(bool visible);

    std::shared_ptr<Scheduler> scheduler_;
    RingPresentation presentation_;
    RingAppearance appearance_;
    bool isShown_ = false;
    ScopedTask reopen_;
    Connection visibility_;
};

} // namespace orvane
