#include "UI/Panels/PanelShowThrough.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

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
    : window_(window), desktop_(std::move(desktop)) {}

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
    keep([&](PixelImage& into) {
        if (!desktop_.screen->captureInto(where, into)) into = PixelImage();
    });
    if (behind_->pixels.empty()) forget();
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

void PanelShowThrough::keep(std::function<void(PixelImage&)> read) { keepLater(std::move(read))(); }

std::function<std::shared_ptr<const PixelImage>()> PanelShowThrough::keepLater(std::function<void(PixelImage&)> read) {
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
