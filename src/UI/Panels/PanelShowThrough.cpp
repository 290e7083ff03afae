#include "UI/Panels/PanelShowThrough.hpp"

#include "UI/Panels/DesktopAreaRect.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

namespace orvane::ui {
namespace {

// Waits until the X server has done what Qt asked of it so far: the window hidden a moment ago is off the screen
// before the screen is read.
void settleQtRequests() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

PanelShowThrough::PanelShowThrough(QWidget& window, Desktop desktop)
    : window_(window), desktop_(std::move(desktop)) {
    if (desktop_.overlays) desktop_.overlays->push_back(this);
}

PanelShowThrough::~PanelShowThrough() {
    if (desktop_.overlays) std::erase(*desktop_.overlays, this);
}

bool PanelShowThrough::isSeeThrough() const { return !desktop_.compositor || desktop_.compositor->isCompositing(); }

DesktopArea PanelShowThrough::area() const {
    const double ratio = window_.devicePixelRatioF();
    const QRect g = window_.geometry();
    return DesktopArea{int(std::lround(g.x() * ratio)), int(std::lround(g.y() * ratio)),
                       int(std::lround(g.width() * ratio)), int(std::lround(g.height() * ratio))};
}

void PanelShowThrough::prepare() {
    prepared_ = window_.geometry();
    if (isSeeThrough()) {
        cut({});
        forget();
        return;
    }
    cut(regionOf(outlinePath_));
    if (!desktop_.screen) return;
    settleQtRequests();
    const DesktopArea where = area();
    keep(where, [&](PixelImage& into) {
        if (!desktop_.screen->captureInto(where, into)) into = PixelImage();
    });
    if (behind_->pixels.empty()) return forget();
    seeThroughOtherOverlays(where, *behind_);
}

void PanelShowThrough::seeThroughOtherOverlays(const DesktopArea& area, PixelImage& picture) const {
    if (!desktop_.overlays) return;
    const QRect into(area.x, area.y, picture.width, picture.height);
    for (const PanelShowThrough* other : *desktop_.overlays) {
        if (other == this || !other->window_.isVisible()) continue;
        const std::shared_ptr<const PixelImage> behind = other->behind();
        if (!behind || behind->pixels.empty()) continue;
        // Where the other stands now and its capture reaches.
        const QRect from(other->captured_.x, other->captured_.y, behind->width, behind->height);
        const QRect overlap = into & toQRect(other->area()) & from;
        for (int y = overlap.top(); y <= overlap.bottom(); ++y) {
            const auto source = std::ptrdiff_t(y - from.y()) * behind->width + (overlap.x() - from.x());
            const auto target = std::ptrdiff_t(y - into.y()) * picture.width + (overlap.x() - into.x());
            std::copy_n(behind->pixels.begin() + source, overlap.width(), picture.pixels.begin() + target);
        }
    }
}

bool PanelShowThrough::place(const QRect& geometry) {
    const bool remaps = window_.isVisible() && geometry != prepared_ && !isSeeThrough();
    if (remaps) window_.hide();
    window_.setGeometry(geometry);
    return remaps;
}

void PanelShowThrough::cut(const QRegion& outline, bool always) {
    const QRegion shape = isSeeThrough() ? QRegion() : outline;
    if (!always && shape == outline_) return;
    outline_ = shape;
    // The shape goes on the native window (the X Shape extension on X11), made now if it is not yet: a widget's own
    // mask would ask for a repaint of its own.
    if (!window_.windowHandle()) window_.winId();
    if (QWindow* handle = window_.windowHandle()) handle->setMask(outline_);
}

// A capture's copy into the picture the window shows: made once, by the first thread that needs it, while any other
// that needs it meanwhile waits for that one to finish.
struct PanelShowThrough::Copy {
    Copy(std::function<void(PixelImage&)> read, PixelImage& into) : read(std::move(read)), into(into) {}
    void make() {
        std::call_once(made, [this] {
            read(into);
            read = nullptr; // lets the next capture go on
        });
    }

    std::once_flag made;
    std::function<void(PixelImage&)> read;
    PixelImage& into; // behind_ on the main thread's side; the call keepLater returns holds it on the other
};

void PanelShowThrough::keep(const DesktopArea& area, std::function<void(PixelImage&)> read) {
    keepLater(area, std::move(read))();
}

std::function<std::shared_ptr<const PixelImage>()> PanelShowThrough::keepLater(const DesktopArea& area,
                                                                               std::function<void(PixelImage&)> read) {
    captured_ = area;
    // A capture another thread still reads from (or still copies into) stays as it is; the next is read into memory
    // of its own.
    if (!behind_ || behind_.use_count() > 1) behind_ = std::make_shared<PixelImage>();
    // A thread that has let go of it has finished its reads before this write.
    std::atomic_thread_fence(std::memory_order_acquire);
    copy_ = std::make_shared<Copy>(std::move(read), *behind_);
    return [copy = copy_, picture = std::shared_ptr<const PixelImage>(behind_)] {
        copy->make();
        return picture;
    };
}

void PanelShowThrough::forget() {
    copy_.reset();
    behind_.reset();
}

std::shared_ptr<const PixelImage> PanelShowThrough::behind() const {
    if (copy_) copy_->make();
    return behind_;
}

void PanelShowThrough::paintGround(QPainter& painter) const {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const std::shared_ptr<const PixelImage> desktop = isSeeThrough() ? nullptr : behind();
    if (desktop && !desktop->pixels.empty()) {
        // Drawn in place, without a copy.
        QImage picture(reinterpret_cast<const uchar*>(desktop->pixels.data()), desktop->width, desktop->height,
                       QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(window_.devicePixelRatioF());
        painter.drawImage(QPointF(0, 0), picture);
    } else {
        painter.fillRect(window_.rect(), Qt::transparent);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QRegion PanelShowThrough::regionOf(const QPainterPath& outline) {
    return QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill);
}

} // namespace orvane::ui
