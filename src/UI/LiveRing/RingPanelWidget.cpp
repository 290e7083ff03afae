#include "UI/LiveRing/RingPanelWidget.hpp"

#include "Platform/Linux/Memory/FreeHeapPages.hpp"
#include "Platform/Linux/Memory/MappedFilePages.hpp"
#include "UI/Ring/AppIconCache.hpp"
#include "UI/Ring/RingPresentation.hpp"
#include "UI/Ring/RingView.hpp"

#include <QBackingStore>
#include <QEvent>
#include <QMetaObject>
#include <QImage>
#include <QWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <utility>

namespace orvane {

namespace {

// The Ring's look as the user set it, with the app icons it shows, for the view model.
RingViewModel::Environment viewEnvironment(const RingAppearance& appearance, const RingPresentation& model) {
    RingViewModel::Environment environment;
    environment.appearance = appearance;
    AppIconCache::shared().fill(environment, model);
    return environment;
}

// The glass the panel draws the Ring with, at `pixelScale` pixels per canvas point, keeping pictures in `cache`;
// `frost` is the frosted screen behind the canvas, once it is ready.
RingView::Glass viewGlass(const RingPanelContent& content, double pixelScale, RingViewCache& cache,
                          const QImage* frost = nullptr) {
    const RingAppearance& appearance = content.appearance;
    RingGlassLook::Environment glass;
    glass.material = appearance.material;
    glass.scheme = appearance.scheme;
    glass.systemScheme = content.systemScheme;
    glass.reduceTransparency = content.reduceTransparency;
    glass.backdropAvailable = frost != nullptr;
    return RingView::Glass{glass, frost, pixelScale, &cache};
}

// Where the canvas lies in the widget: scaled by `scale` around the middle of `size` (widget points).
QTransform canvasPlacement(QSizeF size, double scale) {
    const double half = RingResolverConfiguration::canvasDiameter / 2;
    QTransform placement;
    placement.translate(size.width() / 2.0 - half * scale, size.height() / 2.0 - half * scale);
    placement.scale(scale, scale);
    return placement;
}

RingViewModel viewModel(const RingPresentation& model, const RingAppearance& appearance) {
    return RingViewModel::make(model, model.motion().frame(), viewEnvironment(appearance, model));
}

// The Ring `vm` shows, in the look of `content`, on a device of `pixelRatio` pixels per point.
void paintRing(QPainter& painter, QSizeF size, const RingViewModel& vm, const RingPanelContent& content, double scale,
               double pixelRatio, RingViewCache& cache, const QImage* frost = nullptr) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(canvasPlacement(size, scale), true);
    RingView::paint(painter, vm, viewGlass(content, scale * pixelRatio, cache, frost));
}

} // namespace

RingPanelWidget::RingPanelWidget(std::shared_ptr<Clock> clock, Desktop desktop)
    : clock_(std::move(clock)), showThrough_(*this, std::move(desktop)) {
    keptMemoryRelease_.setSingleShot(true);
    keptMemoryRelease_.setInterval(kKeepAfterCloseMilliseconds);
    connect(&keptMemoryRelease_, &QTimer::timeout, this, [this] { releaseKeptMemory(); });
    // An app icon that arrives after the frame that asked for it is shown at once, also on a Ring at rest.
    iconsLoaded_ = AppIconCache::shared().observeLoaded([this] {
        if (!content_) return;
        unpainted_ = true;
        update();
    });
}

RingPanelWidget::~RingPanelWidget() { setContent(std::nullopt); }

void RingPanelWidget::prepareWindow() {
    if (frameClock_) return;
    winId(); // the frame clock follows the native window's update requests
    // Installed ahead of the frame clock's filter, so it sees each request after the clock has ticked on it.
    windowHandle()->installEventFilter(this);
    frameClock_ = std::make_shared<linux_platform::QtWindowFrameClock>(windowHandle(), clock_);
}

bool RingPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    // The window repaints the whole widget on every update request, and the frame clock asks for one after each
    // tick to learn when the next is due: that request, answered before the next refresh, would paint the frame
    // just painted once more. Only a request that comes with a new frame (or new content) paints.
    if (watched == windowHandle() && event->type() == QEvent::UpdateRequest && !unpainted_) return true;
    return QWidget::eventFilter(watched, event);
}

void RingPanelWidget::prewarm(const RingPanelContent& look) {
    // A resting Everyday Ring at the look's size, drawn offscreen: the first Ring's opening then finds the fonts
    // loaded and the plain Ring's glass, hub and slices kept. Drawn twice, as the glass is kept only when asked for
    // twice in a row.
    const auto clock = std::make_shared<ManualClock>();
    RingPresentation model({}, std::make_shared<ManualScheduler>(*clock), clock);
    model.begin({}, {});
    model.motion().snap();
    model.motion().wake();
    RingPanelContent content = look;
    content.presentation = &model;
    const RingAppearance& appearance = look.appearance;
    const double ratio = devicePixelRatioF();
    const double side = RingResolverConfiguration::canvasDiameter * appearance.size;
    const int pixels = static_cast<int>(std::ceil(side * ratio));
    QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    for (int pass = 0; pass < 2; ++pass) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        paintRing(painter, {side, side}, viewModel(model, appearance), content, appearance.size, ratio, viewCache_);
    }
}

void RingPanelWidget::prewarmAfresh(const RingPanelContent& look) {
    viewCache_.forgetPictures();
    prewarm(look);
}

void RingPanelWidget::setContent(std::optional<RingPanelContent> content) {
    frames_ = Connection();
    hubChanges_ = Connection();
    if (content_ && content_->presentation) {
        content_->presentation->motion().detach();
        if (!content) {
            keepNextOpening(*content_);
            keptMemoryRelease_.start();
        }
    }
    content_ = std::move(content);
    if (content_ && content_->presentation) {
        keptMemoryRelease_.stop();
        prepareWindow();
        captureBehind();
        cutToOutline(viewModel(*content_->presentation, content_->appearance), true);
        RingMotionDriver& motion = content_->presentation->motion();
        const auto repaint = [this](const auto&) {
            unpainted_ = true;
            update();
        };
        frames_ = motion.observeFrame(repaint);
        // What the hub learns (a player's answer, its cover) often comes while the Ring rests, with no new frame.
        hubChanges_ = content_->presentation->hub().observe(repaint);
        motion.attach(frameClock_);
        motion.wake();
    }
    unpainted_ = true;
    update();
}

void RingPanelWidget::keepNextOpening(const RingPanelContent& last) {
    const RingPresentation& model = *last.presentation;
    if (model.isVisible().get()) return;
    // A Ring that waits for its frost never shows its first frames without it.
    if (!isSeeThrough() && showsFrost(last)) return;
    // The frame clock's first tick steps the motion one refresh; the frame before it is still transparent.
    const double refresh = frameClock_ ? frameClock_->refreshInterval() : 1.0 / 60;
    const RingFluid::Frame first = model.openingFrame(refresh);
    RingView::keepGlass(RingViewModel::make(model, first, viewEnvironment(last.appearance, model)),
                        viewGlass(last, last.scale * devicePixelRatioF(), viewCache_));
}

bool RingPanelWidget::showsFrost(const RingPanelContent& look) {
    // Solid glass, or glass under Reduce Transparency, shows nothing of the desktop.
    const QImage anyBackdrop;
    const RingView::Glass glass = viewGlass(look, 1, viewCache_, &anyBackdrop);
    return RingGlassLook::surface(true, false, glass.environment).fill == RingGlassLook::Fill::frost;
}

std::optional<DesktopArea> RingPanelWidget::areaBehind(const RingPanelContent& look) {
    if (!showThrough_.desktop().screen || (isSeeThrough() && !showsFrost(look))) return std::nullopt;
    return showThrough_.area();
}

void RingPanelWidget::askBehind(const RingPanelContent& look) {
    if (keepsFrost()) return;
    if (const auto area = areaBehind(look)) showThrough_.desktop().screen->ask(*area);
}

void RingPanelWidget::captureBehind() {
    if (keepsFrost()) return;
    ++captures_;
    frostPending_ = false;
    // The last frost goes to the side, for the next to be drawn over: freeing a picture this large would give its
    // pages back, and a new one take fresh ones, which costs more than the opening can spare.
    if (!frost_.isNull()) frosting_.async([this, stale = std::exchange(frost_, QImage())] { spareFrost_ = stale; });
    capturedGeometry_ = geometry();
    const auto area = areaBehind(*content_);
    auto read = area ? showThrough_.desktop().screen->captureLater(*area) : nullptr;
    if (!read) {
        showThrough_.forget();
        return;
    }
    // Without a compositor the desktop as captured shows through the Ring's faint and clear pixels from its first
    // frame on. Its copy out of the shared memory, which the server has already written, is made on the frosting's
    // thread while the window maps: the first frame, painted once the window has mapped, finds it made, or makes it
    // itself, so no frame shows black for want of it.
    std::function<std::shared_ptr<const PixelImage>()> sharp;
    if (!isSeeThrough()) {
        sharp = showThrough_.keepLater(*area, std::move(read));
    } else {
        showThrough_.forget();
    }
    if (!showsFrost(*content_)) {
        if (sharp) frosting_.async([sharp = std::move(sharp)] { sharp(); });
        return;
    }
    frostPending_ = true;
    // The blur costs more than an opening's first frame may: it is made on the side and shown when ready, while the
    // first frames, still faint, draw the glass's own gradient (or, without a compositor, wait for it unseen).
    frosting_.async([this, capture = captures_, read = std::move(read), sharp = std::move(sharp),
                     ratio = devicePixelRatioF()]() mutable {
        // Into the last capture's memory: a capture at every opening then touches no fresh pages.
        PixelImage captured;
        std::shared_ptr<const PixelImage> shown;
        if (sharp) {
            shown = sharp();
            sharp = nullptr;
        } else {
            captured = std::exchange(spareCapture_, PixelImage());
            read(captured);
            read = nullptr; // lets the next capture go on
        }
        const PixelImage& source = shown ? *shown : captured;
        QImage frost = std::exchange(spareFrost_, QImage());
        if (frost.size() != QSize(source.width, source.height))
            frost = QImage(source.width, source.height, QImage::Format_ARGB32_Premultiplied);
        const bool made = blur_.backdropInto(source, ratio, reinterpret_cast<std::uint32_t*>(frost.bits()));
        if (!shown) spareCapture_ = std::move(captured);
        shown = nullptr;
        if (made) frost.setDevicePixelRatio(ratio);
        // Queued to the widget: dropped with it if it is gone by then. A frost that could not be made lets the Ring
        // show with its own gradient.
        QMetaObject::invokeMethod(
            this,
            [this, capture, made, frost = made ? std::move(frost) : QImage()]() mutable {
                if (capture != captures_ || !content_) return;
                frostPending_ = false;
                if (made) frost_ = frost;
                unpainted_ = true;
                update();
                if (made && onFrosted) onFrosted();
            },
            Qt::QueuedConnection);
    });
}

void RingPanelWidget::releaseKeptMemory() {
    if (content_) return;
    frost_ = QImage();
    showThrough_.forget();
    viewCache_.forgetFrostedGlass();
    capturedGeometry_ = QRect();
    if (const auto& screen = showThrough_.desktop().screen) screen->releaseKeptMemory();
    // The window's pixels, shared with the X server, shrink to a single one; the next paint sizes them to the window
    // again, after the window has mapped.
    if (QBackingStore* store = backingStore(); store && store->size() != QSize(1, 1)) store->resize(QSize(1, 1));
    // The frosting's own side goes on its queue, after any frost still on its way.
    frosting_.async([this] {
        spareFrost_ = QImage();
        spareCapture_ = PixelImage();
        blur_ = FrostBlur();
        // Large pictures freed by every thread leave whole free pages in the heaps: hand them back.
        linux_platform::releaseFreeHeapPages();
        // A library's first call of a function another one holds reads the loader's tables again (libraries bound
        // lazily do so on a Ring's first opening): those pages go once more.
        linux_platform::MappedFilePages::releaseLoaderTables();
    });
}

void RingPanelWidget::cutToOutline(const RingViewModel& vm, bool opening) {
    QRegion outline;
    if (!isSeeThrough()) {
        // Whatever the Ring does not paint would show black, so the shape follows the glass frame by frame.
        const QPainterPath path = canvasPlacement(size(), content_->scale).map(RingView::outline(vm));
        outline = shapeOf(path, opening);
    }
    showThrough_.cut(outline, opening);
}

QRegion RingPanelWidget::shapeOf(const QPainterPath& path, bool opening) {
    for (const Cut* cut : {&openingCut_, &lastCut_})
        if (cut->path == path) return cut->region;
    Cut& cut = opening ? openingCut_ : lastCut_;
    cut = {path, ui::PanelShowThrough::regionOf(path)};
    return cut.region;
}

void RingPanelWidget::paintEvent(QPaintEvent*) {
    unpainted_ = false;
    QPainter painter(this);
    showThrough_.paintGround(painter);
    if (!content_ || !content_->presentation || awaitsFrost()) return;

    const RingViewModel vm = viewModel(*content_->presentation, content_->appearance);
    cutToOutline(vm, false);
    paintRing(painter, size(), vm, *content_, content_->scale, devicePixelRatioF(), viewCache_,
              frost_.isNull() ? nullptr : &frost_);
    // A screen reader reads the Ring as the panel's name: what is focused and its value, as drawn.
    if (QString name = QString::fromStdString(vm.accessibilityLabel); name != accessibleName()) setAccessibleName(name);
    if (onPainted) onPainted();
}

void RingPanelWidget::mousePressEvent(QMouseEvent* event) {
    // Reached only in click-to-fire mode: otherwise the panel lets every click through.
    if (event->button() == Qt::LeftButton && content_ && content_->onClick) content_->onClick();
}

} // namespace orvane
