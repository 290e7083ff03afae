#pragma once

#include "Platform/FrameClock.hpp"
#include "UI/Onboarding/Game/SpinAndFlickController.hpp"
#include "UI/Onboarding/Model/FrameMotions.hpp"
#include "UI/Onboarding/Model/SpinAndFlickMotion.hpp"
#include "UI/Onboarding/WelcomeView.hpp"

#include <QWidget>

#include <functional>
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

    // Lends the page the user's spins while the returned connection lives (AppState::lendSpins).
    using SpinLender = std::function<Connection(AppState::SpinBorrower)>;

    // What the page takes from the window it is in; each may be absent.
    struct Seams {
        // A frame clock for the window the page is in, once it is shown; without one nothing on the page moves:
        // the Ring stands still and every change shows at once.
        WelcomePageContext::FrameClockFactory frameClock;
        SpinLender borrowSpins;
        // The desktop's Reduce Motion: the page's changes jump (the card only fades).
        std::function<bool()> reduceMotion;
    };

    SpinAndFlickView(SpinAndFlickController::Options options, Seams seams, QWidget* parent = nullptr);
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
    void changeEvent(QEvent* event) override;

private:
    void buildStage();
    void attachFrameClock();
    void refresh();
    // Shows where the page's motion has got to.
    void showMotion();
    // The user's trigger plays the game while the page is on screen in the active window; the live Ring stands
    // aside until then.
    void followAttention();

    SpinAndFlickController controller_;
    Seams seams_;
    // The Ring and the page's own motion each pause their clock when they rest: one clock each.
    std::shared_ptr<FrameClock> frameClock_;
    std::shared_ptr<FrameClock> motionClock_;
    SpinAndFlickMotion motion_;
    FrameMotions motions_;
    Connection motionFrames_;
    QWidget* stageHolder_ = nullptr;
    RingStage* stage_ = nullptr;
    QWidget* overlay_ = nullptr;
    QWidget* clockView_ = nullptr;
    QWidget* goalLine_ = nullptr;
    KitSwitch* sound_ = nullptr;
    KitSwitch* calm_ = nullptr;
    std::vector<QWidget*> swatches_;
    // Goes before the controller it feeds.
    Connection spinLoan_;
};

} // namespace orvane
