#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Sim/SimFrameClock.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "Support/SchemePalette.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Onboarding/Game/SpinAndFlickView.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Settings/Kit/PillButton.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace orvane {
namespace {

using Event = RingSession::Event;

// The page under Qt's offscreen platform in both schemes: before a run, playing (just after a hit) and won. The
// pictures are saved when ORVANE_RENDER_DIR is set, to be looked at; the checks look where a fault would show.
class SpinAndFlickRender : public ::testing::TestWithParam<bool> {
protected:
    SpinAndFlickRender() {
        ensureWidgetApp();
        SpinAndFlickController::Options o;
        o.scheduler = scheduler;
        o.clock = clock;
        o.haptics = std::make_shared<HapticDriver>(std::make_shared<sim::SimHaptics>(clock));
        o.palette = RingPalette::ice;
        o.onComplete = [this] { ++completions; };
        view = new SpinAndFlickView(std::move(o), {});
        view->setPalette(schemePalette(GetParam()));
        view->resize(700, 540);
        view->show();
    }
    ~SpinAndFlickRender() override { delete view; }

    RingPresentation& ring() { return view->controller().presentation(); }
    void send(const Event& event) { ring().send(event, ring().session().generation()); }
    static Point slot(int index) {
        const double a = index * 45 * std::numbers::pi / 180;
        return {std::sin(a) * 100, std::cos(a) * 100};
    }
    void dial(int index, double detents) {
        scheduler->advance(SpinAndFlickController::reopenDelay);
        send(Event::move(slot(index)));
        send(Event::wheelStarted());
        send(Event::detents(detents));
        send(Event::release());
    }

    QImage render(const std::string& state) {
        ring().motion().snap();
        ring().motion().wake();
        const QImage image = view->grab().toImage();
        if (const char* folder = std::getenv("ORVANE_RENDER_DIR")) {
            image.save(QString::fromStdString(std::string(folder) + "/spin-and-flick-" +
                                              (GetParam() ? "dark" : "light") + "-" + state + ".png"));
        }
        return image;
    }
    QRect stageRect() { return {view->stage().mapTo(view, QPoint(0, 0)), view->stage().size()}; }
    PillButton* button(const char* title) {
        for (auto* candidate : view->findChildren<PillButton*>()) {
            if (candidate->text() == QString::fromUtf8(title) && candidate->isVisibleTo(view)) return candidate;
        }
        return nullptr;
    }
    bool stageListens() { return !view->stage().input().testAttribute(Qt::WA_TransparentForMouseEvents); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(50);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    SpinAndFlickView* view = nullptr;
    int completions = 0;
};

TEST_P(SpinAndFlickRender, TheStartCardThenTheRunningRingThenTheResult) {
    const QImage start = render("start");
    const QRect stage = stageRect();
    EXPECT_EQ(stage.width(), SpinAndFlickView::stageSide);
    EXPECT_TRUE(view->card().isVisibleTo(view));
    EXPECT_FALSE(stageListens()) << "the Ring under the start card is deaf";
    ASSERT_NE(button("Start Game"), nullptr);
    EXPECT_EQ(button("Continue"), nullptr);
    // The dimmed corner of the stage is darker than the running one.
    const QPoint corner = stage.topLeft() + QPoint(12, 12);

    button("Start Game")->click();
    EXPECT_TRUE(view->controller().running());
    EXPECT_FALSE(view->card().isVisibleTo(view));
    EXPECT_TRUE(stageListens());
    send(Event::move(slot(6)));
    send(Event::click()); // Dark Mode: the first goal
    EXPECT_FALSE(ring().isVisible().get());
    scheduler->advance(SpinAndFlickController::reopenDelay);
    ASSERT_TRUE(ring().isVisible().get()) << "open again for the second goal";
    send(Event::move(slot(0)));
    const QImage playing = render("playing");
    EXPECT_GT(playing.pixelColor(corner).lightnessF(), start.pixelColor(corner).lightnessF());

    send(Event::wheelStarted());
    send(Event::detents(-25));
    send(Event::release());
    dial(3, -5);
    EXPECT_EQ(completions, 1);
    const QImage won = render("won");
    EXPECT_TRUE(view->card().isVisibleTo(view));
    EXPECT_FALSE(stageListens());
    ASSERT_NE(button("Play Again"), nullptr);
    ASSERT_NE(button("Continue"), nullptr);
    bool resultShown = false;
    for (auto* label : view->findChildren<QLabel*>()) resultShown |= label->text() == QStringLiteral("All three in 1s");
    EXPECT_TRUE(resultShown);
    EXPECT_NE(won, start);
}

TEST_P(SpinAndFlickRender, TheSwitchesAndSwatchesDriveTheGame) {
    QAbstractButton* sound = nullptr;
    QAbstractButton* calm = nullptr;
    QAbstractButton* mint = nullptr;
    for (auto* control : view->findChildren<QAbstractButton*>()) {
        if (control->accessibleName() == QStringLiteral("Sound")) sound = control;
        if (control->accessibleName() == QStringLiteral("Calm motion")) calm = control;
        if (control->accessibleName() == QStringLiteral("Mint")) mint = control;
    }
    ASSERT_TRUE(sound && calm && mint);
    EXPECT_TRUE(sound->isChecked());
    button("Start Game")->click();
    sound->click();
    EXPECT_FALSE(view->controller().soundOn());
    EXPECT_TRUE(ring().isVisible().get()) << "the new Ring opens at once during a run";
    EXPECT_TRUE(stageListens()) << "the new stage takes the input";
    calm->click();
    EXPECT_TRUE(ring().motion().reduceMotion());
    mint->click();
    EXPECT_EQ(view->controller().palette(), RingPalette::mint);
    EXPECT_TRUE(mint->isChecked());
    view->hide();
    EXPECT_FALSE(ring().isVisible().get());
    EXPECT_EQ(scheduler->pendingCount(), 0u) << "a hidden page leaves nothing pending";
}

// The page on frames of its own: the card shrinks and fades as a run starts, the goal line pushes the next goal in,
// and under Reduce Motion the pills jump while the card only fades. Two frames of each are saved to look at.
TEST_P(SpinAndFlickRender, ChangesMoveOnTheFramesAndJumpUnderReduceMotion) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        std::vector<std::shared_ptr<sim::SimFrameClock>> clocks;
        SpinAndFlickView::Seams seams;
        seams.frameClock = [&clocks](QWidget&) { return clocks.emplace_back(std::make_shared<sim::SimFrameClock>()); };
        seams.reduceMotion = [reduce] { return reduce; };
        SpinAndFlickController::Options o;
        o.scheduler = scheduler;
        o.clock = clock;
        SpinAndFlickView page(std::move(o), std::move(seams));
        page.setPalette(schemePalette(GetParam()));
        page.resize(700, 540);
        page.show();
        double now = 0;
        const auto frame = [&](double seconds) {
            now += seconds;
            for (const auto& each : clocks) each->refresh(now);
        };
        const auto save = [&](const std::string& name) {
            const QImage image = page.grab().toImage();
            if (const char* folder = std::getenv("ORVANE_RENDER_DIR")) {
                image.save(QString::fromStdString(std::string(folder) + "/spin-and-flick-motion-" +
                                                  (GetParam() ? "dark" : "light") + (reduce ? "-calm-" : "-") + name +
                                                  ".png"));
            }
        };
        QWidget* overlay = page.card().parentWidget();

        page.controller().start();
        EXPECT_TRUE(overlay->isVisible()) << "the card leaves on the frames";
        EXPECT_NE(page.card().graphicsEffect(), nullptr);
        frame(0);
        frame(0.06);
        save("card-leaving");
        EXPECT_TRUE(overlay->isVisible());
        for (int i = 0; i < 120; ++i) frame(1.0 / 60);
        EXPECT_FALSE(overlay->isVisible()) << "gone once it rests";
        EXPECT_EQ(page.card().graphicsEffect(), nullptr);

        RingPresentation& ring = page.controller().presentation();
        ring.send(Event::move(slot(6)), ring.session().generation());
        ring.send(Event::click(), ring.session().generation());
        ASSERT_EQ(page.controller().game().completed(), 1);
        frame(1.0 / 60);
        frame(0.05);
        save("goal-swap");
        for (int i = 0; i < 120; ++i) frame(1.0 / 60);
        save("goal-met");
        scheduler->advance(SpinAndFlickController::reopenDelay);
    }
}


TEST_P(SpinAndFlickRender, MinimizingTheWindowHoldsTheRunAndRestoringItGoesOn) {
    button("Start Game")->click();
    send(Event::move(slot(6)));
    send(Event::click());
    scheduler->advance(SpinAndFlickController::reopenDelay);
    ASSERT_TRUE(ring().isVisible().get());
    view->showMinimized();
    scheduler->advance(60);
    view->showNormal();
    EXPECT_TRUE(view->controller().running());
    EXPECT_EQ(view->controller().game().completed(), 1);
    EXPECT_EQ(view->controller().clockText(), "0:45");
    EXPECT_FALSE(view->card().isVisibleTo(view));
    EXPECT_TRUE(stageListens());
    EXPECT_TRUE(ring().isVisible().get());
}

INSTANTIATE_TEST_SUITE_P(Schemes, SpinAndFlickRender, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace orvane
