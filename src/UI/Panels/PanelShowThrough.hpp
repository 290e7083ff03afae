#pragma once

#include "Platform/CompositorWatch.hpp"
#include "Platform/PixelImage.hpp"
#include "Platform/ScreenBackdrop.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orvane::ui {

// What shows through an overlay window's clear and faint pixels (the Ring's, the Edge Slider HUD's, a notice's). A
// compositing manager blends them with whatever lies behind the window. Without one they show black: the window is
// cut to what it paints (the X Shape extension), and inside that outline it is drawn over the desktop as captured
// just before it maps, so it looks the same either way, also while it fades in or out. The capture never holds
// another of the program's overlays (a Ring still closing as a notice comes up): where one stands, what lies behind
// it is taken from that one's own capture.
class PanelShowThrough {
public:
    // The program's overlay windows that show through, each there while it lives. Main thread only.
    using Overlays = std::vector<const PanelShowThrough*>;

    // The desktop behind the window. Without `screen` nothing is captured; without `compositor` the window is taken
    // as see-through; without `overlays` a capture may hold the program's other overlays.
    struct Desktop {
        std::shared_ptr<ScreenBackdrop> screen;
        std::shared_ptr<CompositorWatch> compositor;
        std::shared_ptr<Overlays> overlays;
    };

    PanelShowThrough(QWidget& window, Desktop desktop);
    ~PanelShowThrough();
    PanelShowThrough(const PanelShowThrough&) = delete;
    PanelShowThrough& operator=(const PanelShowThrough&) = delete;

    const Desktop& desktop() const { return desktop_; }
    // Whether a compositing manager lets the window's clear pixels show what lies behind it.
    bool isSeeThrough() const;
    // Where the window stands on the desktop, in device pixels.
    DesktopArea area() const;

    // What the window paints, at most, in widget points: its shape when it cannot be see-through.
    void setOutline(const QPainterPath& outline) { outlinePath_ = outline; }
    // For a window about to map where it stands: cut to its outline and the desktop under it captured when it cannot
    // be see-through; whole, with nothing kept, when it can.
    void prepare();
    // Puts the window at `geometry` (as QWidget::setGeometry takes it). A window that shows through from a capture and
    // stands anywhere else than where it was captured goes away first, so that the capture at its new place never
    // holds the window itself; see-through, it simply moves. Returns whether it went away, for the caller to show it
    // again.
    bool place(const QRect& geometry);
    // Cuts the window to `outline` (widget points) when it cannot be see-through; an empty region makes it whole.
    // Only a change goes to the window, unless `always`.
    void cut(const QRegion& outline, bool always = false);
    // Keeps what `read` (a capture of `area`, the window's, as ScreenBackdrop::captureLater gives) writes, as what
    // lies behind the window; it is read at once, so the first frame painted has it.
    void keep(const DesktopArea& area, std::function<void(PixelImage&)> read);
    // Keeps it the same way, read by whichever thread needs it first: the call returned, for another thread to run
    // at once, makes the copy (or waits while the main thread makes it) and gives the picture. A frame painted, or a
    // look at behind(), before that copy is done makes it on the main thread (or waits while the other thread ends
    // it): the window maps without waiting for the copy, and still never paints a frame without the desktop.
    std::function<std::shared_ptr<const PixelImage>()> keepLater(const DesktopArea& area,
                                                                 std::function<void(PixelImage&)> read);
    // Lets go of the capture.
    void forget();
    // What lies behind the window as captured; null when there is none. Shared, read-only, with work on other threads.
    std::shared_ptr<const PixelImage> behind() const;

    // Paints the window's ground over all of it: the desktop as captured when the window cannot be see-through,
    // clear otherwise. Leaves the painter in its ordinary composition mode.
    void paintGround(QPainter& painter) const;

    // The region of `outline` (widget points) as the window's shape.
    static QRegion regionOf(const QPainterPath& outline);

private:
    // Puts into `picture`, captured over `area`, what lies behind the program's other overlays on screen there.
    void seeThroughOtherOverlays(const DesktopArea& area, PixelImage& picture) const;

    QWidget& window_;
    Desktop desktop_;
    QPainterPath outlinePath_;
    QRegion outline_; // the window's shape now; empty when it is whole
    QRect prepared_;  // where the window stood when it was last prepared to map
    DesktopArea captured_; // where the capture kept was made
    struct Copy;
    // Reused from one capture to the next while nothing else holds it: fresh pages cost more than the copy.
    std::shared_ptr<PixelImage> behind_;
    // The copy into behind_ of the last capture kept, made or still to be made.
    std::shared_ptr<Copy> copy_;
};

} // namespace orvane::ui
