#include "UI/Settings/Kit/CrossfadeCover.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <QPainter>
#include <QTimer>

namespace orvane {

CrossfadeCover* CrossfadeCover::over(QWidget& old, QWidget& parent, const QRect& where,
                                     std::shared_ptr<const Clock> clock, bool reduceMotion) {
    if (reduceMotion || !clock || !parent.isVisible()) return nullptr;
    auto* cover = new CrossfadeCover(old.grab(), std::move(clock), parent);
    cover->setGeometry(where);
    cover->raise();
    cover->show();
    return cover;
}

CrossfadeCover::CrossfadeCover(QPixmap picture, std::shared_ptr<const Clock> clock, QWidget& parent)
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
    painter.drawPixmap(0, 0, picture_);
}

} // namespace orvane
