#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/Imaging/FrostBlur.hpp"
#include "Platform/Linux/Qt/QtWindowFrameClock.hpp"
#include "Platform/PixelImage.hpp"
#include "Platform/ScreenBackdrop.hpp"
#include "UI/Panels/PanelShowThrough.hpp"
#include "UI/Ring/RingPanel.hpp"
#include "UI/Ring/RingViewCache.hpp"
#include "UI/Ring/RingViewModel.hpp"

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// What the Ring panel shows: the presentation's Ring, redrawn on every frame the motion driver publishes and
// whenever its hub changes. The driver steps on the window's own frame clock, which pauses whenever the Ring rests.
//
// The glass frosts what lies behind the window, captured as each Ring opens and frosted off the main thread: the
// first frames, while the Ring is still faint, draw the glass's own gradient, and the frost takes over as soon as it
// is ready. Without a compositing manager the window cannot be see-through: it is cut to the Ring's outline, so the
// desktop shows around it, and inside it the Ring is drawn over the captured desktop, so a Ring fading in or out
// fades into the desktop rather than into black. There the Ring shows only once its frost is ready: its own dark
// gradient, over the desktop as it is, would flash dark before the frost lightens it.
class RingPanelWidget final : public QWidget {
public:
    // The desktop behind the panel. Without `screen` nothing is captured and the glass draws its own gradient;
    // without `compositor` the window is taken as see-through.
    using Desktop = ui::PanelShowThrough::Desktop;

    // How long after a Ring closes the memory kept for the next opening (the capture, the frost and the blur's
    // buffers) is given back: Rings opened in quick succession reuse it, a Ring opened after a rest makes it anew.
    static constexpr int kKeepAfterCloseMilliseconds = 3000;

    explicit RingPanelWidget(std::shared_ptr<Clock> clock, Desktop desktop = {});
    ~RingPanelWidget() override;

    // Makes the native window and its frame clock now rather than at the first Ring.
    void prepareWindow();
    // Draws a resting Ring in the look of `look` (its appearance, scheme and transparency; its presentation is not
    // used) offscreen once, so the first Ring shown with that look finds its fonts loaded and its pictures kept.
    void prewarm(const RingPanelContent& look = {});
    // Lets go of the pictures kept across Rings and draws ahead as `prewarm` does: every part of the resting Ring is
    // drawn, so the fonts it shows with are loaded again after the program let go of them.
    void prewarmAfresh(const RingPanelContent& look);
    void setContent(std::optional<RingPanelContent> content);
    // Asks for what lies under the window where it stands now, for content in `look` about to be set: the capture
    // the content takes then only reads the answer.
    void askBehind(const RingPanelContent& look);
    // Runs after each frame is painted (a probe of how soon the first one appears).
    std::function<void()> onPainted;
    // The pictures kept across Rings, for probes of how well they serve.
    const RingViewCache& viewCache() const { return viewCache_; }
    // The frosted desktop the glass shows; null until it is ready, or when nothing is captured.
    const QImage& frost() const { return frost_; }
    // Runs once the frost of the Ring shown has been made and its frame asked for.
    std::function<void()> onFrosted;
    // The desktop drawn under the Ring while the window cannot be see-through, as captured; null when nothing is
    // captured.
    std::shared_ptr<const PixelImage> desktopBehind() const { return showThrough_.behind(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A Ring's panel is let go once its closing motion is over. When the Ring closed with its rim bent (released
    // toward a slot), the next opening starts with that bend springing back: the glass of its first visible frame
    // is drawn now, so that frame finds it kept.
    void keepNextOpening(const RingPanelContent& last);
    // Captures what lies under the window before it shows: frosted when the glass would show it, and kept as it is
    // when the window cannot be see-through.
    void captureBehind();
    // Whether glass in `look` shows the desktop frosted.
    bool showsFrost(const RingPanelContent& look);
    // The part of the desktop under the window in device pixels, when content in `look` needs a picture of it.
    std::optional<DesktopArea> areaBehind(const RingPanelContent& look);
    // A Ring reopened where the last one still shows keeps the capture and the frost made before that one showed.
    bool keepsFrost() const { return isVisible() && geometry() == capturedGeometry_; }
    // Whether a compositing manager lets the window's clear pixels show what lies behind it.
    bool isSeeThrough() const { return showThrough_.isSeeThrough(); }
    // Whether the Ring waits, unseen, for the frost of this opening: only the desktop behind it is painted meanwhile.
    bool awaitsFrost() const { return frostPending_ && !isSeeThrough(); }
    // Without a compositor, cuts the window to what the Ring covers in `vm`'s frame; with one, lets it be whole.
    // An `opening` always sets the shape, as the window may have shown another Ring's.
    void cutToOutline(const RingViewModel& vm, bool opening);
    // The window's shape for the Ring's outline `path` (in widget points). Making it costs more than an opening can
    // spare, and each Ring of one size opens with the same outline: the shape a Ring opened with and the last one
    // cut are kept.
    QRegion shapeOf(const QPainterPath& path, bool opening);
    // Lets go of the capture, the frost (and the glass pictures drawn over it), the blur's buffers and the window's
    // pixels once the Ring has rested (see kKeepAfterCloseMilliseconds), and hands the freed pages back to the system.
    void releaseKeptMemory();

    std::shared_ptr<Clock> clock_;
    ui::PanelShowThrough showThrough_;
    struct Cut {
        QPainterPath path;
        QRegion region;
    };
    Cut openingCut_;
    Cut lastCut_;
    QImage frost_;
    bool frostPending_ = false; // the frost of the Ring shown is on its way
    // On the frosting's side only: the blur with its working memory, the last capture's memory for the next to be
    // copied into, and the last frost for the next to draw over.
    FrostBlur blur_;
    PixelImage spareCapture_;
    QImage spareFrost_;
    QRect capturedGeometry_; // where the window was when the screen was captured
    std::uint64_t captures_ = 0; // a frost made for an earlier capture is dropped
    std::shared_ptr<linux_platform::QtWindowFrameClock> frameClock_;
    std::optional<RingPanelContent> content_;
    // Kept across Rings: the next Ring opens with the pictures the last one drew.
    RingViewCache viewCache_;
    Connection frames_;
    Connection hubChanges_;
    Connection iconsLoaded_;
    // A new frame (or new content) waits to be painted.
    bool unpainted_ = true;
    QTimer keptMemoryRelease_;
    // Last: joined before anything a frost on its way would reach.
    ThreadSerialQueue frosting_{"app.orvane.ring-frost"};
};

} // namespace orvane
