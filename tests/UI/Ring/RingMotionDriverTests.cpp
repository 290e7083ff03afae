#include "UI/Ring/RingMotionDriver.hpp"

#include "Platform/Sim/SimFrameClock.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace orvane {
namespace {

using std::numbers::pi;

class RingMotionDriverTest : public ::testing::Test {
protected:
    RingMotionDriverTest() {
        publications_ = driver_.observeFrame([this](const RingFluid::Frame&) { ++published_; });
    }

    // Refreshes the display every 1/120 s until the clock pauses; returns the refreshes delivered.
    int runUntilPaused(int limit = 1000) {
        int frames = 0;
        while (frames < limit && clock_->refresh(now_)) {
            ++frames;
            now_ += 1.0 / 120;
        }
        return frames;
    }

    RingMotionDriver driver_{RingResolverConfiguration(RingDeadZone::standard, 60, 150, 8 * pi / 180, 3 * pi / 4)};
    std::shared_ptr<sim::SimFrameClock> clock_ = std::make_shared<sim::SimFrameClock>();
    double now_ = 100;
    int published_ = 0;
    Connection publications_;
};

TEST_F(RingMotionDriverTest, AClosedRingKeepsTheClockPaused) {
    clock_->setPaused(false);
    driver_.attach(clock_);
    EXPECT_TRUE(clock_->isPaused());
    driver_.wake();
    EXPECT_TRUE(clock_->isPaused());
    EXPECT_EQ(published_, 0); // nothing changed
}

TEST_F(RingMotionDriverTest, RunsWhileTheRingMovesAndPausesAtRest) {
    driver_.attach(clock_);
    driver_.fluid().open(8);
    driver_.wake();
    ASSERT_FALSE(clock_->isPaused());

    const int frames = runUntilPaused();
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 1000);
    EXPECT_EQ(published_, frames); // every step moved the Ring
    EXPECT_EQ(driver_.frame(), driver_.fluid().frame());
    EXPECT_EQ(driver_.frame().opacity, 1);

    // At rest: no refreshes arrive, and waking without a change publishes nothing.
    EXPECT_FALSE(clock_->refresh(now_));
    driver_.wake();
    EXPECT_TRUE(clock_->isPaused());
    EXPECT_EQ(published_, frames);
}

TEST_F(RingMotionDriverTest, ClampsTheStepAndStartsAResumedClockWithOneFrame) {
    driver_.attach(clock_);
    driver_.fluid().open(8);
    driver_.wake();
    clock_->refresh(now_);
    EXPECT_NEAR(driver_.fluid().time(), 1.0 / 120, 1e-9); // the first step is one frame
    clock_->refresh(now_ + 0.2);                       // a stall
    EXPECT_NEAR(driver_.fluid().time(), 1.0 / 120 + 1.0 / 30, 1e-9);
    clock_->refresh(now_ + 0.201);                     // a frame that came too soon
    EXPECT_NEAR(driver_.fluid().time(), 1.0 / 120 + 1.0 / 30 + 1.0 / 240, 1e-9);

    now_ += 0.21;
    runUntilPaused();
    const double rested = driver_.fluid().time();
    now_ += 30; // a long pause
    driver_.fluid().apply({{0, 100}, 0, std::nullopt, false});
    driver_.wake();
    ASSERT_FALSE(clock_->isPaused());
    clock_->refresh(now_);
    EXPECT_NEAR(driver_.fluid().time(), rested + 1.0 / 120, 1e-9);
}

TEST_F(RingMotionDriverTest, ReduceMotionRetunesAndRepublishesOnlyAtRest) {
    driver_.attach(clock_);
    driver_.fluid().open(8);
    driver_.wake();
    runUntilPaused();

    // At rest: the new tuning snaps the Ring, and the frame is published once (the rest frame is unchanged).
    const int before = published_;
    driver_.setReduceMotion(true);
    EXPECT_TRUE(driver_.reduceMotion());
    EXPECT_TRUE(clock_->isPaused());
    EXPECT_LE(published_, before + 1);

    // While moving: only the tuning changes and the clock keeps running.
    driver_.setReduceMotion(false);
    driver_.fluid().apply({{100, 0}, 2, std::nullopt, false});
    driver_.wake();
    clock_->refresh(now_);
    driver_.setReduceMotion(true);
    EXPECT_FALSE(clock_->isPaused());
    EXPECT_TRUE(driver_.fluid().calm());
}

TEST_F(RingMotionDriverTest, AttachingAnotherClockLeavesTheOldOne) {
    driver_.attach(clock_);
    auto other = std::make_shared<sim::SimFrameClock>();
    driver_.attach(other);
    EXPECT_EQ(clock_->observerCount(), 0u);
    EXPECT_EQ(other->observerCount(), 1u);

    driver_.fluid().open(8);
    driver_.wake();
    EXPECT_FALSE(other->isPaused());
    EXPECT_TRUE(other->refresh(now_));
    EXPECT_NEAR(driver_.fluid().time(), 1.0 / 120, 1e-9);

    // A clock that goes away (its window closed) leaves the driver publishing on demand.
    other.reset();
    driver_.fluid().fire(0, std::nullopt);
    const int before = published_;
    driver_.wake();
    EXPECT_EQ(published_, before + 1);
}

} // namespace
} // namespace orvane
