#pragma once

#include "UI/Onboarding/WelcomePageContext.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <QWidget>

#include <memory>

namespace orvane {

class RingPracticeView;

// The welcome flow's practice step: the practice surface on the built-in practice Ring, with a presentation of its
// own that feels like the live Ring but only reaches its preview dispatcher. The Ring moves on a frame clock of
// its own once the page is shown.
class WelcomePracticePage final : public QWidget {
public:
    explicit WelcomePracticePage(const WelcomePageContext& context, QWidget* parent = nullptr);
    ~WelcomePracticePage() override;

    RingPresentation& presentation() { return *presentation_; }
    RingPracticeView& view() { return *view_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const WelcomePageContext& context_;
    std::unique_ptr<RingPresentation> presentation_;
    RingPracticeView* view_;
    std::shared_ptr<FrameClock> frameClock_;
};

} // namespace orvane
