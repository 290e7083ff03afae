#include "UI/Onboarding/WelcomePageArea.hpp"

#include <QGraphicsEffect>
#include <QPainter>

namespace orvane {

// Draws the entering page as the swap has it now: faded, scaled about its centre and shifted sideways.
class WelcomePageLook final : public QGraphicsEffect {
public:
    explicit WelcomePageLook(const WelcomePageTransition& transition) : transition_(transition) {}

    void changed() { update(); }

protected:
    void draw(QPainter* painter) override {
        const WelcomePageTransition::Look look = transition_.entering();
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
        painter->save();
        painter->setOpacity(painter->opacity() * look.opacity);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(bounds.center() + QPointF(look.offsetX, 0));
        painter->scale(look.scale, look.scale);
        painter->translate(-bounds.center());
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    const WelcomePageTransition& transition_;
};

WelcomePageArea::WelcomePageArea(const WelcomePageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("welcomePage"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frames_ = context_.motions.add([this](double now) { return step(now); });
}

WelcomePageArea::~WelcomePageArea() { frames_.disconnect(); }

void WelcomePageArea::show(QWidget* page, bool forward) {
    QWidget* old = page_;
    endSwap();
    page_ = page;
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    if (!old) return;
    if (isVisible()) leaving_ = old->grab();
    // The old page goes now: whatever it ran ends with it.
    old->hide();
    old->deleteLater();
    if (leaving_.isNull()) return;
    transition_.start(forward, context_.now(), context_.isMotionReduced());
    look_ = new WelcomePageLook(transition_);
    page->setGraphicsEffect(look_);
    context_.motions.wake();
    update();
}

bool WelcomePageArea::step(double now) {
    if (!transition_.isRunning()) return false;
    const bool running = transition_.advance(now);
    if (look_) look_->changed();
    update();
    if (!running) endSwap();
    return running;
}

void WelcomePageArea::endSwap() {
    leaving_ = QPixmap();
    if (look_ && page_) page_->setGraphicsEffect(nullptr);
    look_ = nullptr;
    update();
}

void WelcomePageArea::resizeEvent(QResizeEvent*) {
    if (page_) page_->setGeometry(rect());
}

void WelcomePageArea::paintEvent(QPaintEvent*) {
    if (leaving_.isNull()) return;
    const WelcomePageTransition::Look look = transition_.leaving();
    QPainter painter(this);
    painter.setOpacity(look.opacity);
    painter.drawPixmap(QPointF(look.offsetX, 0), leaving_);
}

} // namespace orvane
