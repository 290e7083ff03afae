#include "UI/Spike/LabPracticeTab.hpp"

#include "Platform/Linux/Qt/QtWindowFrameClock.hpp"
#include "UI/Ring/Practice/RingPracticeView.hpp"

#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

namespace orvane {

LabPracticeTab::LabPracticeTab(const FeelLabContext& context, QWidget* parent)
    : QWidget(parent), clock_(context.platform.clock) {
    SpinInputCoordinator& coordinator = context.state.coordinator();
    // The state keeps the coordinator's feel services for as long as the windows live.
    presentation_ = std::make_unique<RingPresentation>(
        RingPresentation::Collaborators{std::shared_ptr<HapticDriver>(std::shared_ptr<void>(), &coordinator.haptics()),
                                        std::shared_ptr<RingCuePlayer>(std::shared_ptr<void>(), &coordinator.audio()),
                                        nullptr, nullptr},
        context.platform.scheduler, context.platform.clock);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new RingPracticeView(*presentation_, Ring::practice(), RingAppearance{},
                                 {context.platform.scheduler, context.platform.clock, false, {}}, this);
    layout->addWidget(view_);
}

LabPracticeTab::~LabPracticeTab() {
    presentation_->motion().detach();
    // The view goes before the presentation it draws.
    delete view_;
}

void LabPracticeTab::showEvent(QShowEvent* event) {
    if (!frameClock_) {
        if (window()->windowHandle()) {
            // The window's native window of the moment: a lab left closed gives it back and gets a new one when shown.
            frameClock_ = std::make_shared<linux_platform::QtWindowFrameClock>(
                [tab = QPointer<QWidget>(this)] { return tab ? tab->window()->windowHandle() : nullptr; }, clock_);
            presentation_->motion().attach(frameClock_);
        }
    }
    QWidget::showEvent(event);
}

} // namespace orvane
