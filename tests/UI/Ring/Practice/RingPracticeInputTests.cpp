#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Ring/Practice/RingPracticeInputView.hpp"
#include "UI/Ring/Practice/RingPracticeModel.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace orvane {
namespace {

using State = RingSession::State;

constexpr double kScale = 0.5;
constexpr int kSide = 340;

// The practice Ring (Everyday with the Capture group in slot 5) on an input view of 340 × 340 at half scale,
// driven with synthetic Qt events.
class RingPracticeInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWidgetApp(); }

    RingPracticeInputTest() {
        view.resize(kSide, kSide);
        view.setScale(kScale);
        practice.shown();
    }

    // A Ring point (y up, unscaled) as a point of the view.
    static QPointF at(Point p) { return {kSide / 2.0 + p.x * kScale, kSide / 2.0 - p.y * kScale}; }
    static Point polar(double compassDegrees, double radius) {
        const double a = compassDegrees * std::numbers::pi / 180;
        return {std::sin(a) * radius, std::cos(a) * radius};
    }

    void mouse(QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at(p), at(p), button, held, Qt::NoModifier);
        event.setTimestamp(stamp += 16);
        QCoreApplication::sendEvent(&view, &event);
    }
    void hover(Point p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void press(Point p) { mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void drag(Point p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(Point p) { mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void click(Point p) {
        hover(p);
        press(p);
        release(p);
    }
    // Drags along the circle of `radius` from one compass angle to another in 5° steps, a frame apart.
    void circle(double from, double to, double radius = 100) {
        const double step = to > from ? 5 : -5;
        for (double a = from + step; step > 0 ? a <= to : a >= to; a += step) {
            clock->advance(0.016);
            drag(polar(a, radius));
        }
    }
    bool wheel(QPoint pixels, QPoint angle) {
        QWheelEvent event(at(pointer), at(pointer), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        event.setTimestamp(stamp += 16);
        event.setAccepted(false);
        QCoreApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }
    bool key(int qtKey, bool repeat = false) {
        QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }

    const State& state() const { return model.session().state(); }
    double turned() const {
        const RingKnob* knob = state().knob();
        return knob ? knob->value() : std::nan("");
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(5);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(std::make_shared<sim::SimHaptics>(clock));
    RingPresentation model{{haptics, nullptr, nullptr, nullptr}, scheduler, clock};
    RingPracticeModel practice{model, Ring::practice(), {}, scheduler, false};
    RingPracticeInputView view{model};
    Point pointer;
    unsigned long stamp = 1000;
};

TEST_F(RingPracticeInputTest, AClickOnAnActionSliceRunsItAndSaysWhatWouldHaveRun) {
    EXPECT_EQ(practice.outcomeText(), "Practice only · nothing changes on your computer");
    click(polar(180, 100)); // slot 4: Mic mute
    EXPECT_FALSE(model.isVisible().get());
    EXPECT_EQ(practice.outcomeText(), "Mic mute would run now");
}

TEST_F(RingPracticeInputTest, DraggingOnAKnobTurnsItInDetentsClockwisePositive) {
    hover(polar(90, 100)); // slot 2: the Room Dimmer, 0 %
    press(polar(90, 100));
    ASSERT_TRUE(state().is<State::Adjusting>()) << "the first click engages the Knob";
    const auto ticks = haptics->totalTicksFired();
    circle(90, 180); // a quarter turn clockwise: six detents of 15°
    EXPECT_EQ(turned(), 6);
    EXPECT_EQ(haptics->totalTicksFired() - ticks, 6) << "a tick per detent";
    circle(180, 150); // back 30°
    EXPECT_EQ(turned(), 4);
    release(polar(150, 100));
    EXPECT_TRUE(state().is<State::Adjusting>()) << "a dragged press leaves the Knob turning";

    press(polar(150, 100));
    drag(polar(150, 105)); // 5 points: a drag, not a click
    release(polar(150, 105));
    EXPECT_TRUE(state().is<State::Adjusting>()) << "a moved second press keeps turning";

    press(polar(150, 105));
    release(polar(150, 105));
    EXPECT_FALSE(model.isVisible().get()) << "a still click on a turning Knob lets it go";
    EXPECT_EQ(practice.outcomeText(), "Room Dimmer set to 4%");
}

TEST_F(RingPracticeInputTest, PressingAGroupThenDraggingOntoAChildFiresTheChild) {
    const Point group = polar(225, 100); // slot 5: Capture
    press(group);
    ASSERT_EQ(RingPresentation::selectionOf(state()).path, std::vector<int>{5}) << "the press opened the fan";
    drag(group + Point{2, 1}); // under 4 points: still a click
    release(group + Point{2, 1});
    EXPECT_TRUE(model.isVisible().get()) << "a still press leaves the fan open";
    EXPECT_EQ(RingPresentation::selectionOf(state()).path, std::vector<int>{5});

    practice.reset();
    press(group);
    const Point child = RingPresentation::configuration().childCenter(5, 1, 4); // Area
    for (double t = 0.1; t <= 1.0001; t += 0.1) drag(group + t * (child - group));
    release(child);
    EXPECT_FALSE(model.isVisible().get());
    EXPECT_EQ(practice.outcomeText(), "Area would run now");
}

TEST_F(RingPracticeInputTest, ScrollingOverAKnobTurnsItByExactDetents) {
    pointer = polar(90, 100);
    hover(pointer);
    EXPECT_TRUE(wheel({0, 36}, {0, 0})) << "36 points of trackpad scrolling";
    EXPECT_EQ(turned(), 2);
    EXPECT_TRUE(wheel({}, {0, 120})) << "one notch of a wheel";
    EXPECT_EQ(turned(), 3);
    wheel({0, 9}, {});
    EXPECT_EQ(turned(), 3) << "half a detent waits";
    wheel({0, 9}, {});
    EXPECT_EQ(turned(), 4);
    wheel({0, -54}, {});
    EXPECT_EQ(turned(), 1) << "scrolling down turns back";
    EXPECT_FALSE(wheel({}, {})) << "a zero scroll is passed on";
    EXPECT_EQ(turned(), 1);
}

TEST_F(RingPracticeInputTest, ScrollingWhereNoKnobIsPassesTheEventOn) {
    pointer = polar(180, 100); // Mic mute
    hover(pointer);
    EXPECT_FALSE(wheel({0, 36}, {}));
    EXPECT_TRUE(model.isVisible().get());
    EXPECT_TRUE(state().is<State::Selecting>());
}

TEST_F(RingPracticeInputTest, KeysGoThroughTheKeyPolicyAndOnlyTurningKeysRepeat) {
    hover(polar(90, 100));
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_EQ(turned(), 1);
    EXPECT_TRUE(key(Qt::Key_Right, true)) << "a held arrow keeps turning";
    EXPECT_TRUE(key(Qt::Key_Up, true));
    EXPECT_EQ(turned(), 3);
    EXPECT_TRUE(key(Qt::Key_Escape, true)) << "a repeated Escape is swallowed";
    EXPECT_TRUE(state().is<State::Adjusting>());
    EXPECT_FALSE(key(Qt::Key_A)) << "a key the Ring does not use goes to the window";
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_FALSE(state().is<State::Adjusting>()) << "Escape abandons the turn";

    EXPECT_TRUE(key(Qt::Key_5, true));
    EXPECT_TRUE(model.isVisible().get()) << "a held digit picks nothing";
    EXPECT_TRUE(key(Qt::Key_5));
    EXPECT_FALSE(model.isVisible().get());
    EXPECT_EQ(practice.outcomeText(), "Mic mute would run now");
}

TEST_F(RingPracticeInputTest, SpaceOnTheVolumeKnobWouldMuteAndOnOthersDoesNothing) {
    hover(polar(90, 100));
    key(Qt::Key_Space);
    EXPECT_TRUE(model.isVisible().get()) << "the dimmer has no press";
    hover(polar(0, 100)); // Volume
    key(Qt::Key_Space);
    EXPECT_FALSE(model.isVisible().get());
    EXPECT_EQ(practice.outcomeText(), "Volume would mute or unmute now");
}

TEST_F(RingPracticeInputTest, ARingPointIsRelativeToTheViewsCentreAndNeverScaledBelowATenth) {
    EXPECT_EQ(RingPracticeInput::ringPoint({220, 70}, {340, 340}, 0.5), (Point{100, 200}));
    EXPECT_EQ(RingPracticeInput::ringPoint({171, 169}, {340, 340}, 0), (Point{10, 10}));
}

} // namespace
} // namespace orvane
