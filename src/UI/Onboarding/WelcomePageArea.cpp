#include "UI/Onboarding/WelcomePageArea.hpp"

#include "UI/Onboarding/WelcomeLookEffect.hpp"

#include <QPainter>

namespace orvane {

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
    look_ = new WelcomeLookEffect([this] { return transition_.entering(); });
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
