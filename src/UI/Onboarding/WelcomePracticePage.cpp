#include "UI/Onboarding/WelcomePracticePage.hpp"

#include "UI/Ring/Practice/RingPracticeView.hpp"

#include <QVBoxLayout>

namespace orvane {

WelcomePracticePage::WelcomePracticePage(const WelcomePageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      presentation_(std::make_unique<RingPresentation>(
          RingPresentation::Collaborators{context.detent.haptics, context.audio, nullptr, nullptr}, context.scheduler,
          context.detent.clock)) {
    presentation_->motion().setReduceMotion(context_.isMotionReduced());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new RingPracticeView(*presentation_, Ring::practice(), context_.state.settings().appearance,
                                 {context_.scheduler, context_.detent.clock, false, nullptr}, this);
    // The page gets what the window leaves between the pills and the footer.
    view_->setMinimumSize(0, 0);
    layout->addWidget(view_);
}

WelcomePracticePage::~WelcomePracticePage() {
    presentation_->motion().detach();
    // The view goes before the presentation it draws.
    delete view_;
}

void WelcomePracticePage::showEvent(QShowEvent* event) {
    if (!frameClock_ && context_.frameClock) {
        frameClock_ = context_.frameClock(*this);
        if (frameClock_) presentation_->motion().attach(frameClock_);
    }
    QWidget::showEvent(event);
}

} // namespace orvane
