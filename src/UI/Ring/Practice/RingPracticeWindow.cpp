/*
 * Owns the presentation and the view drawn from it, and connects both to the window's
 * surroundings. The constructor builds the presentation first and the view on top of it, the first
 * show adds a frame clock, and accessibility changes are passed to both. The destructor takes
 * these apart in the opposite direction.
 */
#include "UI/Ring/Practice/RingPracticeWindow.hpp"

#include "Platform/Linux/Qt/QtWindowFrameClock.hpp"
#include "UI/Ring/Practice/RingPracticeView.hpp"
#include "UI/Ring/Practice/RingStage.hpp"

#include <QVBoxLayout>

namespace orvane {

// options_ is declared before presentation_ and so is filled first; the presentation must read
// from options_, as the parameter has been moved from.
RingPracticeWindow::RingPracticeWindow(std::optional<Ring> ring, RingAppearance appearance, Options options,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window),
      options_(std::move(options)),
      presentation_(std::make_unique<RingPresentation>(
          RingPresentation::Collaborators{options_.haptics, options_.audio, nullptr, nullptr}, options_.scheduler,
          options_.clock)) {
    setWindowTitle(QStringLiteral("Orvane Practice"));
    // Closing destroys the window, so it must be created with new and not used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new RingPracticeView(*presentation_, ring.value_or(Ring::everyday()), appearance,
                                 {options_.scheduler, options_.clock, options_.isDemo, [this] { close(); }}, this);
    layout->addWidget(view_);
    setMinimumSize(520, 560);
    resize(defaultWidth, defaultHeight);
    if (const auto& accessibility = options_.accessibility) {
        // The current values are applied at once, as observing is for later changes.
        follow(accessibility->current());
        accessibilityChanges_ =
            accessibility->observe([this](const AccessibilitySettings::Values& values) { follow(values); });
    }
}

void RingPracticeWindow::follow(const AccessibilitySettings::Values& values) {
    presentation_->motion().setReduceMotion(values.reduceMotion);
    view_->stage().setReduceTransparency(values.reduceTransparency);
}

RingPracticeWindow::~RingPracticeWindow() {
    // Disconnecting first keeps follow from running while the view is being deleted. Leaving the
    // view to QWidget would delete it too late, after the members, presentation_ included, are
    // gone.
    accessibilityChanges_.disconnect();
    presentation_->motion().detach();
    // The view goes before the presentation it draws.
    delete view_;
}

void RingPracticeWindow::showEvent(QShowEvent* event) {
    // The Ring moves with the refreshes of the screen the window is on.
    if (!frameClock_ && windowHandle()) {
        // The native window handle does not exist until the window is created, which is why the
        // clock is made here and not in the constructor. Later shows keep the first clock.
        frameClock_ = std::make_shared<linux_platform::QtWindowFrameClock>(windowHandle(), options_.clock);
        presentation_->motion().attach(frameClock_);
    }
    QWidget::showEvent(event);
}

} // namespace orvane
