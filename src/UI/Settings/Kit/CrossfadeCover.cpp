#include "UI/Settings/Kit/CrossfadeCover.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>

namespace orvane {

namespace {

// Follows whether a view's window still holds its last frame: set when the view is painted, cleared when it is
// shown, moved or resized (until its next paint the window holds something else where it now lies).
class FrameKept final : public QObject {
public:
    static FrameKept* of(QWidget& view) {
        for (QObject* child : view.children()) {
            if (auto* kept = dynamic_cast<FrameKept*>(child)) return kept;
        }
        auto* kept = new FrameKept(view);
        view.installEventFilter(kept);
        return kept;
    }
    bool held() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            switch (event->type()) {
            case QEvent::Paint: held_ = true; break;
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize: held_ = false; break;
            default: break;
            }
        }
        return false;
    }

private:
    explicit FrameKept(QWidget& view) : QObject(&view) {}
    bool held_ = false;
};

// What the window shows of `view` right now. Copied from the window's backing store when it holds the view's last
// frame, which costs a copy of its pixels; drawn anew otherwise. A store frame may miss an update still pending,
// but that is also what is on screen at this moment, so the fade starts from what the user sees.
QImage pictureOf(QWidget& view) {
    FrameKept* kept = FrameKept::of(view);
    QBackingStore* store = view.isVisible() && kept->held() ? view.backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return view.grab().toImage();
    const auto& frame = *static_cast<QImage*>(device);
    const qreal ratio = frame.devicePixelRatio();
    const QRect where(view.mapTo(view.window(), QPoint(0, 0)), view.size());
    const QRect pixels = QRectF(QPointF(where.topLeft()) * ratio, QSizeF(where.size()) * ratio).toAlignedRect();
    if (!frame.rect().contains(pixels)) return view.grab().toImage();
    // Kept as an image: made a pixmap, all its pixels would be read once more to see whether any is see-through.
    QImage picture = frame.copy(pixels);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

void CrossfadeCover::follow(QWidget& view) { FrameKept::of(view); }

CrossfadeCover* CrossfadeCover::over(QWidget& old, QWidget& parent, const QRect& where,
                                     std::shared_ptr<const Clock> clock, bool reduceMotion) {
    if (reduceMotion || !clock || !parent.isVisible()) return nullptr;
    auto* cover = new CrossfadeCover(pictureOf(old), std::move(clock), parent);
    cover->setGeometry(where);
    cover->raise();
    cover->show();
    return cover;
}

CrossfadeCover::CrossfadeCover(QImage picture, std::shared_ptr<const Clock> clock, QWidget& parent)
    : QWidget(&parent), picture_(std::move(picture)), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("crossfadeCover"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_.start(clock_->now(), false);
    frames_ = new QTimer(this);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { step(); });
    frames_->start();
}

void CrossfadeCover::step() {
    if (fade_.isRunning(clock_->now())) {
        update();
        return;
    }
    frames_->stop();
    deleteLater();
}

void CrossfadeCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(fade_.outgoing(clock_->now()));
    painter.drawImage(0, 0, picture_);
}

} // namespace orvane
