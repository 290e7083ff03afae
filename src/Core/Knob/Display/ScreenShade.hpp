#pragma once

#include "Core/Support/Observable.hpp"
#include "Platform/OverlayPanels.hpp"
#include "Platform/ScreenService.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace orvane {

// Darkens whole displays in software: a black click-through panel over each shaded display, in front of every
// window, at an opacity of 0.001…0.8. Main thread only.
class ScreenShade : public std::enable_shared_from_this<ScreenShade> {
public:
    using Alphas = std::map<std::uint32_t, double>;
    static constexpr double maxOpacity = 0.8;
    static constexpr double minOpacity = 0.001;

    static std::shared_ptr<ScreenShade> create(std::shared_ptr<ScreenService> screens,
                                               std::shared_ptr<OverlayPanels> panels);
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
    // Drops the shades of displays that are gone and shows one panel per shaded display, covering it whole.
    void sync();

    [[nodiscard]] Connection observe(std::function<void(const Alphas&)> slot) { return alphas_.observe(std::move(slot)); }
    // The panel shading a display, for tests and the tools window.
    const ClickThroughPanel* panel(std::uint32_t display) const;

private:
    ScreenShade(std::shared_ptr<ScreenService> screens, std::shared_ptr<OverlayPanels> panels);

    std::shared_ptr<ScreenService> screens_;
    std::shared_ptr<OverlayPanels> overlayPanels_;
    Observable<Alphas> alphas_;
    std::map<std::uint32_t, std::unique_ptr<ClickThroughPanel>> panels_;
    Connection screenObserver_;
};

} // namespace orvane
