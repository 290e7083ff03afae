#include "Platform/Linux/Power/LogindIdleInhibitor.hpp"
#include "Platform/Linux/Power/LogindScreenLocker.hpp"
#include "Platform/Linux/Power/UPowerKeyboardBacklight.hpp"

#include "Core/Knob/KeepAwake.hpp"
#include "Core/Knob/LightTarget.hpp"
#include "Core/Support/Log.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include "Platform/Linux/Power/StandInPowerServices.hpp"
#include "Support/PrivateBus.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace orvane::linux_platform {
namespace {

using testing::StandInPowerServices;

class PowerServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    }
    // The private bus stands in for both the system and the session bus.
    std::shared_ptr<LogindIdleInhibitor> inhibitor() const {
        return std::make_shared<LogindIdleInhibitor>(bus.address(), bus.address());
    }

    testing::PrivateBus bus;
    sim::SimPlatform sim;
};

TEST_F(PowerServicesTest, KeepAwakeHoldsTheInhibitorExactlyWhileItIsOn) {
    StandInPowerServices services(bus.address(), {});
    ASSERT_TRUE(services.started());
    auto keepAwake = std::make_unique<KeepAwake>(inhibitor(), sim.scheduler);

    ASSERT_TRUE(keepAwake->commit(1));
    ASSERT_EQ(services.inhibitors().size(), 1u);
    EXPECT_EQ(services.inhibitors()[0].arguments,
              (std::vector<std::string>{"idle", "Orvane", "Orvane Keep Awake", "block"}));
    EXPECT_TRUE(services.isHeld(0));
    EXPECT_EQ(services.screenSaverCookies().size(), 1u);

    ASSERT_TRUE(keepAwake->commit(2)); // the new one is held, then the old one let go
    EXPECT_TRUE(services.isReleased(0));
    EXPECT_TRUE(services.isHeld(1));
    EXPECT_EQ(services.screenSaverCookies(), std::set<std::uint32_t>{2});

    sim.scheduler->advance(30 * 60); // expiry
    EXPECT_TRUE(services.isReleased(1));
    EXPECT_TRUE(services.screenSaverCookies().empty());

    keepAwake->commit(6);
    keepAwake->press(); // stop
    EXPECT_TRUE(services.isReleased(2));

    keepAwake->commit(6);
    EXPECT_TRUE(services.isHeld(3));
    keepAwake.reset(); // the program ends
    EXPECT_TRUE(services.isReleased(3));
    EXPECT_TRUE(services.screenSaverCookies().empty());
}

TEST_F(PowerServicesTest, LogindIsRequiredAndTheScreenSaverIsOptional) {
    {
        StandInPowerServices noSaver(bus.address(), {.screenSaver = false});
        auto hold = inhibitor()->inhibit("Orvane Keep Awake");
        ASSERT_TRUE(hold);
        EXPECT_TRUE(noSaver.isHeld(0));
        hold.reset();
        EXPECT_TRUE(noSaver.isReleased(0));
    }
    StandInPowerServices noLogind(bus.address(), {.logind = false});
    ScopedLogCapture log;
    KeepAwake keepAwake(inhibitor(), sim.scheduler);
    EXPECT_FALSE(keepAwake.commit(3));
    EXPECT_EQ(keepAwake.index().get(), 0);
    EXPECT_TRUE(noLogind.screenSaverCookies().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Orvane: keep-awake refused by logind: ", 0), 0u) << log.lines()[0];
}

TEST_F(PowerServicesTest, WithoutABusKeepAwakeIsRefusedWithAMessage) {
    ScopedLogCapture log;
    LogindIdleInhibitor nowhere("unix:path=/nonexistent/orvane-bus", "unix:path=/nonexistent/orvane-bus");
    EXPECT_EQ(nowhere.inhibit("Orvane Keep Awake"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Orvane: keep-awake unavailable: cannot connect to the system bus: ", 0), 0u)
        << log.lines()[0];
}

TEST_F(PowerServicesTest, TheScreenIsLockedThroughTheSessionManager) {
    {
        StandInPowerServices services(bus.address(), {});
        ASSERT_TRUE(services.started());
        LogindScreenLocker locker(bus.address());
        EXPECT_TRUE(locker.lock());
        EXPECT_EQ(services.locks(), 1);
    }
    StandInPowerServices noSession(bus.address(), {.session = false});
    LogindScreenLocker locker(bus.address());
    ScopedLogCapture log;
    EXPECT_FALSE(locker.lock());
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

    // A level UPower refuses is logged and the light read back.
    keyboard.setLevel(2);
    services.setKeyboard(1, 1);
    ScopedLogCapture log;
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
