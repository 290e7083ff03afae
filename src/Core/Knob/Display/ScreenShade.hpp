#pragma once

#include "Base/Support/Observable.hpp"
#include "Platform/CompositorWatch.hpp"
#include "Platform/DisplayGamma.hpp"
#include "Platform/OverlayPanels.hpp"
#include "Platform/ScreenService.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace orvane {

// Darkens whole displays in software: a black click-through panel over each shaded display, in front of every
// window, at an opacity of 0.001…0.8. Without a compositing manager such a panel would be opaque black: the
// displays' colour ramps are scaled as the panel would darken them instead, and put back as found when the shade
// clears, the compositor returns or the shade goes. Main thread only.
class ScreenShade : public std::enable_shared_from_this<ScreenShade> {
public:
    using Alphas = std::map<std::uint32_t, double>;
    static constexpr double maxOpacity = 0.8;
    static constexpr double minOpacity = 0.001;

    // What dims without a compositing manager; left out, the shade always uses panels.
    struct WithoutCompositor {
        std::shared_ptr<CompositorWatch> compositor;
        std::shared_ptr<DisplayGamma> gamma;
    };

    static std::shared_ptr<ScreenShade> create(std::shared_ptr<ScreenService> screens,
                                               std::shared_ptr<OverlayPanels> panels,
                                               WithoutCompositor withoutCompositor = {});
    ~ScreenShade();
    ScreenShade(const ScreenShade&) = delete;
    ScreenShade& operator=(const ScreenShade&) = delete;

    const Alphas& alphas() const { return alphas_.get(); }
    // The display's shade opacity, 0 when it has none.
    double alpha(std::uint32_t display) const;
    // Clamps and stores one display's opacity (below 0.001 removes its shade), tells the observers every time,
    // then brings the panels in line.
    void set(double opacity, std::uint32_t display);
    // Replaces every shade (an empty map clears them all), then brings the panels in line.
    void setAlphas(Alphas alphas);
    // Drops the shades of displays that are gone and shows one panel per shaded display, covering it whole (or
    // dims its colour ramps, without a compositing manager).
    void sync();

    [[nodiscard]] Connection observe(std::function<void(const Alphas&)> slot) { return alphas_.observe(std::move(slot)); }
    // The panel shading a display, for tests and the tools window.
    const ClickThroughPanel* panel(std::uint32_t display) const;

private:
    ScreenShade(std::shared_ptr<ScreenService> screens, std::shared_ptr<OverlayPanels> panels,
                WithoutCompositor withoutCompositor);
    bool dimsRamps() const;
    void syncPanels(const std::map<std::uint32_t, Rect>& connected);
    // Brings the colour ramps in line with `alphas` (all as found for an empty map).
    void syncRamps(const Alphas& alphas);

    std::shared_ptr<ScreenService> screens_;
    std::shared_ptr<OverlayPanels> overlayPanels_;
    WithoutCompositor withoutCompositor_;
    Observable<Alphas> alphas_;
    std::map<std::uint32_t, std::unique_ptr<ClickThroughPanel>> panels_;
    Connection screenObserver_;
    Connection compositorObserver_;
    // The displays whose colour ramps are dimmed now.
    std::set<std::uint32_t> dimmedRamps_;
};

} // namespace orvane
