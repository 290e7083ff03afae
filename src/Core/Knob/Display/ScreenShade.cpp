/*
 * Keeps one opacity per display and shows it either as a black panel or as a scaled colour ramp,
 * depending on whether a compositor is running. Every change of an opacity, the screens or the
 * compositor ends in sync(), which first drops displays that are gone and then brings both ways of
 * dimming in line. The one not in use is handed an empty map, which clears it, so a display is not
 * darkened twice.
 */
#include "Core/Knob/Display/ScreenShade.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

std::shared_ptr<ScreenShade> ScreenShade::create(std::shared_ptr<ScreenService> screens,
                                                 std::shared_ptr<OverlayPanels> panels,
                                                 WithoutCompositor withoutCompositor) {
    auto shade = std::shared_ptr<ScreenShade>(
        new ScreenShade(std::move(screens), std::move(panels), std::move(withoutCompositor)));
    if (const auto& compositor = shade->withoutCompositor_.compositor) {
        // A compositor that comes or goes moves the shades between panels and colour ramps.
        shade->compositorObserver_ = compositor->observe([weak = std::weak_ptr<ScreenShade>(shade)](bool) {
            if (auto self = weak.lock()) self->sync();
        });
    }
    return shade;
}

ScreenShade::ScreenShade(std::shared_ptr<ScreenService> screens, std::shared_ptr<OverlayPanels> panels,
                         WithoutCompositor withoutCompositor)
    : screens_(std::move(screens)), overlayPanels_(std::move(panels)),
      withoutCompositor_(std::move(withoutCompositor)) {}

ScreenShade::~ScreenShade() {
    for (auto& [display, panel] : panels_) panel->orderOut();
    // An empty map restores every ramp still dimmed. Without a gamma service dimmedRamps_ is
    // empty, so the null pointer is not touched.
    syncRamps({});
}

bool ScreenShade::dimsRamps() const {
    // Both services are needed: with either one left out the shade stays with panels.
    return withoutCompositor_.compositor && withoutCompositor_.gamma &&
           !withoutCompositor_.compositor->isCompositing();
}

double ScreenShade::alpha(std::uint32_t display) const {
    const auto it = alphas_.get().find(display);
    return it == alphas_.get().end() ? 0 : it->second;
}

const ClickThroughPanel* ScreenShade::panel(std::uint32_t display) const {
    const auto it = panels_.find(display);
    return it == panels_.end() ? nullptr : it->second.get();
}

void ScreenShade::set(double opacity, std::uint32_t display) {
    const double clamped = std::isfinite(opacity) ? std::clamp(opacity, 0.0, maxOpacity) : 0.0;
    auto alphas = alphas_.get();
    // The limits at work: 0.95 is stored as 0.8, while 0.0005 removes the entry, so a display that
    // is not shaded has no entry at all.
    if (clamped < minOpacity) {
        alphas.erase(display);
    } else {
        alphas[display] = clamped;
    }
    alphas_.setQuietly(std::move(alphas));
    alphas_.notify();
    sync();
}

void ScreenShade::setAlphas(Alphas alphas) {
    alphas_.set(std::move(alphas));
    sync();
}

void ScreenShade::sync() {
    std::map<std::uint32_t, Rect> connected;
    for (const auto& screen : screens_->screens())
        if (screen.displayID != 0) connected.emplace(screen.displayID, screen.frame);

    Alphas kept;
    for (const auto& [display, opacity] : alphas_.get())
        if (connected.contains(display)) kept[display] = opacity;
    // A display that is unplugged loses its opacity for good and comes back unshaded.
    alphas_.set(std::move(kept));

    const bool ramps = dimsRamps();
    // The opacities themselves stay in alphas_ through a switch, so the other way of dimming takes
    // over at the same strength.
    syncRamps(ramps ? alphas_.get() : Alphas{});
    syncPanels(ramps ? std::map<std::uint32_t, Rect>{} : connected);

    // Screen changes matter only while something is shaded, so the observer comes with the first
    // shade and goes with the last.
    if (alphas_.get().empty()) {
        screenObserver_.disconnect();
    } else if (!screenObserver_.isConnected()) {
        screenObserver_ = screens_->observe([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->sync();
        });
    }
}

void ScreenShade::syncRamps(const Alphas& alphas) {
    // Runs before the set is cleared, since the set is the only record of which ramps have to go
    // back to full level.
    for (std::uint32_t display : dimmedRamps_)
        if (!alphas.contains(display)) withoutCompositor_.gamma->setLevel(display, 1);
    dimmedRamps_.clear();
    // The ramps scaled as a black panel of that opacity darkens what is below it.
    for (const auto& [display, opacity] : alphas)
        if (withoutCompositor_.gamma->setLevel(display, 1 - opacity)) dimmedRamps_.insert(display);
}

void ScreenShade::syncPanels(const std::map<std::uint32_t, Rect>& connected) {
    for (auto it = panels_.begin(); it != panels_.end();) {
        // With an empty map of screens this fails for every panel, which is how sync() removes
        // them all when the ramps take over.
        if (alphas_.get().contains(it->first) && connected.contains(it->first)) {
            ++it;
            continue;
        }
        it->second->orderOut();
        it = panels_.erase(it);
    }
    for (const auto& [display, opacity] : alphas_.get()) {
        if (!connected.contains(display)) continue;
        const Rect& frame = connected.at(display);
        auto& panel = panels_[display];
        if (!panel) panel = overlayPanels_->makePanel(frame, OverlayPanels::Level::shade);
        if (!panel) {
            // Removes the empty entry made by the lookup, so that panels_ holds no null pointers;
            // the next sync() tries again.
            panels_.erase(display);
            continue;
        }
        if (panel->frame() != frame) panel->setFrame(frame);
        panel->setAlpha(opacity);
        // Ordered to the front on every sync, not just when the panel is new.
        panel->orderFront();
    }
}

} // namespace orvane
