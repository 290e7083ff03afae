#pragma once

#include "Platform/FrameClock.hpp"
#include "UI/Onboarding/Game/SpinAndFlickController.hpp"
#include "UI/Onboarding/WelcomeView.hpp"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace orvane {

class KitSwitch;
class RingStage;

// The welcome flow's game page: the title with its badge and the clock, the goal line, the practice Ring on its
// stage under the start or result card, and the Sound, Calm motion and palette controls. The widgets only show
// what the controller says; it plays the game.
class SpinAndFlickView final : public QWidget {
public:
    static constexpr int stageSide = 356;

    // A frame clock for the window the page is in, once it is shown; without one the Ring does not move.
    using FrameClockFactory = WelcomePageContext::FrameClockFactory;

    SpinAndFlickView(SpinAndFlickController::Options options, FrameClockFactory frameClock, QWidget* parent = nullptr);
    ~SpinAndFlickView() override;

    // The game step of the welcome flow: the window's feel services, clock and scheduler, its frame clocks and
    // Reduce Motion, the palette of the user's Ring appearance.
    static QWidget* welcomePage(const WelcomeView::GamePage& page);

    SpinAndFlickController& controller() { return controller_; }
    RingStage& stage() { return *stage_; }
    // The card over the stage while no run is on.
    QWidget& card();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildStage();
    void attachFrameClock();
    void refresh();

    SpinAndFlickController controller_;
    FrameClockFactory makeFrameClock_;
    std::shared_ptr<FrameClock> frameClock_;
    QWidget* stageHolder_ = nullptr;
    RingStage* stage_ = nullptr;
    QWidget* overlay_ = nullptr;
    QWidget* clockView_ = nullptr;
    QWidget* goalLine_ = nullptr;
    KitSwitch* sound_ = nullptr;
    KitSwitch* calm_ = nullptr;
    std::vector<QWidget*> swatches_;
};

} // namespace orvane
