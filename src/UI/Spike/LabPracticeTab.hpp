#pragma once

#include "UI/Ring/RingPresentation.hpp"
#include "UI/Spike/FeelLabContext.hpp"

#include <QWidget>

#include <memory>

namespace orvane {

class FrameClock;
class RingPracticeView;

// The lab's Ring Practice tab: the practice Ring on its stage, feeling like the live one (the coordinator's haptic
// driver and sound engine) while nothing on the computer changes. Its motion follows the refreshes of the screen
// the lab window is on. Main thread only.
class LabPracticeTab final : public QWidget {
public:
    explicit LabPracticeTab(const FeelLabContext& context, QWidget* parent = nullptr);
    ~LabPracticeTab() override;

    RingPresentation& presentation() { return *presentation_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<Clock> clock_;
    std::unique_ptr<RingPresentation> presentation_;
    RingPracticeView* view_ = nullptr;
    std::shared_ptr<FrameClock> frameClock_;
};

} // namespace orvane
