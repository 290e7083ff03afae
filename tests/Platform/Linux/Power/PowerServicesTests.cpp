#include "Platform/Linux/Power/LogindIdleInhibitor.hpp"
#include "Platform/Linux/Power/LogindScreenLocker.hpp"
#include "Platform/Linux/Power/UPowerKeyboardBacklight.hpp"

#include "Base/Support/Log.hpp"
#include "Core/Knob/KeepAwake.hpp"
#include "Core/Knob/LightTarget.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include "Platform/Linux/Power/StandInPowerServices.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/SilentBus.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace orvane::linux_platform {
namespace {

using testing::StandInPowerServices;

class PowerServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    }
    // The private bus stands in for both the system and the session bus.
    std::shared_ptr<LogindIdleInhibitor> inhibitor() {
        if (!inhibitor_) inhibitor_ = std::make_shared<LogindIdleInhibitor>(sim.scheduler, bus.address(), bus.address());
        return inhibitor_;
    }
    // Every hold asked for or let go is settled with the bus, its answer delivered on the main thread, and the
    // holds that answer let go settled too.
    void settle() {
        inhibitor()->drain();
        sim.scheduler->runDue();
        inhibitor()->drain();
    }

    testing::PrivateBus bus;
    sim::SimPlatform sim;
    std::shared_ptr<LogindIdleInhibitor> inhibitor_;
};

TEST_F(PowerServicesTest, KeepAwakeHoldsTheInhibitorExactlyWhileItIsOn) {
    StandInPowerServices services(bus.address(), {});
    ASSERT_TRUE(services.started());
    auto keepAwake = std::make_unique<KeepAwake>(inhibitor(), sim.scheduler);

    ASSERT_TRUE(keepAwake->commit(1));
    settle();
    ASSERT_EQ(services.inhibitors().size(), 1u);
    EXPECT_EQ(services.inhibitors()[0].arguments,
              (std::vector<std::string>{"idle", "Orvane", "Orvane Keep Awake", "block"}));
    EXPECT_TRUE(services.isHeld(0));
    EXPECT_EQ(services.screenSaverCookies().size(), 1u);
    EXPECT_EQ(keepAwake->index().get(), 1);

    ASSERT_TRUE(keepAwake->commit(2)); // the new one is held, then the old one let go
    settle();
    EXPECT_TRUE(services.isReleased(0));
    EXPECT_TRUE(services.isHeld(1));
    EXPECT_EQ(services.screenSaverCookies(), std::set<std::uint32_t>{2});

    sim.scheduler->advance(30 * 60); // expiry
    settle();
    EXPECT_TRUE(services.isReleased(1));
    EXPECT_TRUE(services.screenSaverCookies().empty());

    keepAwake->commit(6);
    settle();
    keepAwake->press(); // stop
    settle();
    EXPECT_TRUE(services.isReleased(2));

    keepAwake->commit(6);
    settle();
    EXPECT_TRUE(services.isHeld(3));
    keepAwake.reset(); // the program ends
    settle();
    EXPECT_TRUE(services.isReleased(3));
    EXPECT_TRUE(services.screenSaverCookies().empty());
}

TEST_F(PowerServicesTest, AHungLogindNeverHoldsUpKeepAwakeAndAStopWinsOverTheLateAnswer) {
    StandInPowerServices services(bus.address(), {});
    KeepAwake keepAwake(inhibitor(), sim.scheduler);
    {
        // Waiting on logind here would give up after the bus's timeout.
        const auto hung = services.stall();
        EXPECT_TRUE(keepAwake.commit(2));
        EXPECT_EQ(keepAwake.index().get(), 0); // nothing is held before logind answers
        keepAwake.stop();
    }
    settle();
    EXPECT_EQ(keepAwake.index().get(), 0);
    ASSERT_EQ(services.inhibitors().size(), 1u);
    EXPECT_TRUE(services.isReleased(0)) << "the hold granted after the stop is let go";
}

TEST_F(PowerServicesTest, LogindIsRequiredAndTheScreenSaverIsOptional) {
    {
        StandInPowerServices noSaver(bus.address(), {.screenSaver = false});
        std::unique_ptr<IdleInhibition> hold;
        inhibitor()->inhibit("Orvane Keep Awake", [&](std::unique_ptr<IdleInhibition> granted) {
            hold = std::move(granted);
        });
        settle();
        ASSERT_TRUE(hold);
        EXPECT_TRUE(noSaver.isHeld(0));
        hold.reset();
        settle();
        EXPECT_TRUE(noSaver.isReleased(0));
    }
    // logind's name is on the bus, but it refuses the hold, after commit() has returned.
    StandInPowerServices refusing(bus.address(), {.logind = false});
    ScopedLogCapture log;
    KeepAwake keepAwake(inhibitor(), sim.scheduler);
    EXPECT_TRUE(keepAwake.commit(3));
    settle();
    EXPECT_EQ(keepAwake.read({}), KnobReadback::value(0));
    EXPECT_EQ(keepAwake.detail(), "Refused");
    EXPECT_TRUE(refusing.screenSaverCookies().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Orvane: keep-awake refused by logind: ", 0), 0u) << log.lines()[0];
}

TEST_F(PowerServicesTest, WithoutLogindTheKnobSaysKeepAwakeIsUnavailableUntilLogindComes) {
    ScopedLogCapture log;
    auto noLogind = std::make_unique<StandInPowerServices>(
        bus.address(), StandInPowerServices::Options{.logind = false, .session = false});
    KeepAwake keepAwake(inhibitor(), sim.scheduler);
    EXPECT_TRUE(keepAwake.commit(1)); // answered later, refused
    settle();
    EXPECT_EQ(keepAwake.read({}), KnobReadback::unavailable("Keep Awake unavailable"));
    EXPECT_EQ(keepAwake.index().get(), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Orvane: keep-awake unavailable: ", 0), 0u) << log.lines()[0];

    noLogind.reset();
    StandInPowerServices logind(bus.address(), {});
    (void)keepAwake.read({}); // looks again
    settle();
    EXPECT_EQ(keepAwake.read({}), KnobReadback::value(0));
    EXPECT_TRUE(keepAwake.commit(2));
    settle();
    EXPECT_EQ(keepAwake.index().get(), 2);
    EXPECT_EQ(keepAwake.detail(), std::nullopt);
}

TEST_F(PowerServicesTest, WithoutABusKeepAwakeIsUnavailableWithOneMessage) {
    ScopedLogCapture log;
    const auto nowhere = std::make_shared<LogindIdleInhibitor>(sim.scheduler, "unix:path=/nonexistent/orvane-bus",
                                                               "unix:path=/nonexistent/orvane-bus");
    KeepAwake keepAwake(nowhere, sim.scheduler);
    EXPECT_TRUE(keepAwake.commit(1));
    nowhere->drain();
    sim.scheduler->runDue();
    EXPECT_EQ(keepAwake.detail(), "Refused");
    EXPECT_EQ(keepAwake.read({}), KnobReadback::unavailable("Keep Awake unavailable"));
    nowhere->drain();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Orvane: keep-awake unavailable: cannot connect to the system bus: ", 0), 0u)
        << log.lines()[0];
}

// A system bus that accepts and never answers (a hung or stopped daemon) keeps keep-awake and the keyboard light
// only for the bus's greeting time: each says which bus did not answer, once, and their queues finish, so nothing
// waits on them at the end either.
TEST_F(PowerServicesTest, ASilentSystemBusIsSaidOnceAndHoldsNeitherService) {
    testing::TempFolder folder;
    testing::SilentBus silent(folder.path() / "system");
    ASSERT_FALSE(silent.address().empty());
    ScopedLogCapture log;
    const auto keepAwakeInhibitor = std::make_shared<LogindIdleInhibitor>(sim.scheduler, silent.address(), silent.address());
    KeepAwake keepAwake(keepAwakeInhibitor, sim.scheduler);
    EXPECT_TRUE(keepAwake.commit(1));
    keepAwakeInhibitor->drain();
    sim.scheduler->runDue();
    EXPECT_EQ(keepAwake.detail(), "Refused");
    UPowerKeyboardBacklight keyboard(silent.address());
    keyboard.drain();
    EXPECT_EQ(keyboard.level(), std::nullopt);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Orvane: keep-awake unavailable: the system bus did not answer within 2 seconds",
                               "Orvane: the keyboard light is unknown: the system bus did not answer within 2 seconds"}));
}

TEST_F(PowerServicesTest, TheScreenIsLockedThroughTheSessionManagerWithoutWaitingOnIt) {
    StandInPowerServices services(bus.address(), {});
    ASSERT_TRUE(services.started());
    auto locker = std::make_unique<LogindScreenLocker>(sim.scheduler, bus.address(), bus.address());
    std::vector<bool> answers;
    const auto answer = [&](bool locked) { answers.push_back(locked); };
    {
        // Waiting on logind here would give up after the bus's timeout.
        const auto hung = services.stall();
        locker->lock(answer);
        sim.scheduler->runDue();
        EXPECT_TRUE(answers.empty());
    }
    locker->drain();
    sim.scheduler->runDue();
    sim.scheduler->runDue();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(services.locks(), 1);

    // The locker goes before logind answers: the session is still locked, the answer is dropped.
    {
        const auto hung = services.stall();
        locker->lock(answer);
    }
    locker.reset();
    sim.scheduler->runDue();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(services.locks(), 2);
}

TEST_F(PowerServicesTest, ARefusedLockIsAnsweredWithTheReasonLogged) {
    StandInPowerServices noSession(bus.address(), {.session = false});
    LogindScreenLocker locker(sim.scheduler, bus.address(), bus.address());
    ScopedLogCapture log;
    std::optional<bool> answer;
    locker.lock([&](bool locked) { answer = locked; });
    locker.drain();
    sim.scheduler->runDue();
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(log.contains("Orvane: the session manager refused to lock: "));
    EXPECT_EQ(noSession.locks(), 0);
}

TEST_F(PowerServicesTest, KeyboardLightLevelsRoundTripThroughUPower) {
    StandInPowerServices services(bus.address(), {});
    UPowerKeyboardBacklight keyboard(bus.address());
    keyboard.drain();
    EXPECT_EQ(keyboard.level(), (KeyboardBacklightLevel{1, 3}));
    EXPECT_TRUE(keyboard.setLevel(3));
    EXPECT_EQ(keyboard.level(), (KeyboardBacklightLevel{3, 3}));
    keyboard.drain();
    EXPECT_EQ(services.keyboardValue(), 3);
    EXPECT_FALSE(keyboard.setLevel(4)); // past the light's steps

    // Another program changed the light: the next look sees it.
    services.setKeyboard(0, 2);
    keyboard.level();
    keyboard.drain();
    EXPECT_EQ(keyboard.level(), (KeyboardBacklightLevel{0, 2}));

    // A level UPower refuses is logged and the light read back. The light changes after the look above has read it
    // and before the level is sent, so the level cannot reach UPower first.
    keyboard.drain();
    services.setKeyboard(1, 1);
    ScopedLogCapture log;
    keyboard.setLevel(2);
    keyboard.drain();
    EXPECT_TRUE(log.contains("Orvane: the keyboard light refused its level: out of range"));
    EXPECT_EQ(keyboard.level(), (KeyboardBacklightLevel{1, 1}));

    // The whole way from the Knob.
    services.setKeyboard(2, 4);
    const auto light = std::make_shared<UPowerKeyboardBacklight>(bus.address());
    light->drain();
    auto backlight = LightTarget::backlight(light);
    EXPECT_EQ(backlight.read({}), KnobReadback::value(50));
    EXPECT_EQ(backlight.write(25), 25);
    light->drain();
    EXPECT_EQ(services.keyboardValue(), 1);
}

TEST_F(PowerServicesTest, AHungUPowerNeverHoldsUpTheCaller) {
    StandInPowerServices services(bus.address(), {});
    UPowerKeyboardBacklight keyboard(bus.address());
    keyboard.drain();
    {
        // Waiting on the service here would give up after its timeout with nothing known.
        const auto hung = services.stall();
        EXPECT_EQ(keyboard.level(), (KeyboardBacklightLevel{1, 3}));
        EXPECT_TRUE(keyboard.setLevel(2));
        EXPECT_EQ(keyboard.level(), (KeyboardBacklightLevel{2, 3}));
    }
    keyboard.drain();
    EXPECT_EQ(services.keyboardValue(), 2);
}

TEST_F(PowerServicesTest, NoKeyboardLightWithoutTheService) {
    StandInPowerServices services(bus.address(), {.keyboardLight = false});
    UPowerKeyboardBacklight keyboard(bus.address());
    keyboard.drain();
    EXPECT_EQ(keyboard.level(), std::nullopt);
    EXPECT_FALSE(keyboard.setLevel(1));
    UPowerKeyboardBacklight nowhere("unix:path=/nonexistent/orvane-bus");
    nowhere.drain();
    EXPECT_EQ(nowhere.level(), std::nullopt);
}

} // namespace
} // namespace orvane::linux_platform
