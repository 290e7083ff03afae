#pragma once

#include "Core/Support/Clock.hpp"
#include "Platform/Linux/Qt/QtWindowFrameClock.hpp"
#include "UI/Ring/RingViewCache.hpp"
#include "UI/Ring/RingPanel.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// What the Ring panel shows: the presentation's Ring, redrawn on every frame the motion driver publishes. The
// driver steps on the window's own frame clock, which pauses whenever the Ring rests.
class RingPanelWidget final : public QWidget {
public:
    explicit RingPanelWidget(std::shared_ptr<Clock> clock);
    ~RingPanelWidget() override;

    // Makes the native window and its frame clock now rather than at the first Ring.
    void prepareWindow();
    // Draws a resting Ring in the look of `look` (its appearance, scheme and transparency; its presentation is not
    // used) offscreen once, so the first Ring shown with that look finds its fonts loaded and its pictures kept.
    void prewarm(const RingPanelContent& look = {});
    void setContent(std::optional<RingPanelContent> content);
    // Runs after each frame is painted (a probe of how soon the first one appears).
    std::function<void()> onPainted;
    // The pictures kept across Rings, for probes of how well they serve.
    const RingViewCache& viewCache() const { return viewCache_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A Ring's panel is let go once its closing motion is over. When the Ring closed with its rim bent (released
    // toward a slot), the next opening starts with that bend springing back: the glass of its first visible frame
    // is drawn now, so that frame finds it kept.
    void keepNextOpening(const RingPanelContent& last);

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<linux_platform::QtWindowFrameClock> frameClock_;
    std::optional<RingPanelContent> content_;
    // Kept across Rings: the next Ring opens with the pictures the last one drew.
    RingViewCache viewCache_;
    Connection frames_;
    Connection iconsLoaded_;
    // A new frame (or new content) waits to be painted.
    bool unpainted_ = true;
};

} // namespace orvane
