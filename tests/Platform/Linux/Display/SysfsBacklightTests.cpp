/*
 * Checks that SysfsBacklight reads brightness from sysfs files and changes it by asking logind
 * over D-Bus. The fixture lays out a built-in panel, two backlight devices and an external screen,
 * while StandInLogind answers on a private bus from its own thread. setBrightness returns before
 * the outcome is known, so tests call drain() before they look at the recorded calls, the log or
 * the device's level. The failure tests use an address with no bus behind it, or a bus that stays
 * silent, and expect the unchanged level back.
 */
#include "Platform/Linux/Display/SysfsBacklight.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Display/SysfsFolder.hpp"
#include "Platform/Sim/SimScreenService.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/SilentBus.hpp"

#include <systemd/sd-bus.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace orvane::linux_platform {
namespace {

// logind's Session.SetBrightness on a private bus: records each call and writes the level into the sysfs folder, as
// logind does for the session's user.
class StandInLogind {
public:
    // The object is registered before the name is requested, so a client that finds the name also
    // finds the method. The thread starts last, and only if those steps worked; from then on it
    // alone uses bus_ until the destructor has joined it, as an sd-bus connection must not be used
    // from two threads at once.
    StandInLogind(const std::string& address, const testing::SysfsFolder& sysfs) : sysfs_(sysfs) {
        sd_bus_new(&bus_);
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        started_ = sd_bus_start(bus_) >= 0 &&
                   sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/login1/session/auto",
                                            "org.freedesktop.login1.Session", vtable, this) >= 0 &&
                   sd_bus_request_name(bus_, "org.freedesktop.login1", 0) >= 0;
        if (started_) thread_ = std::thread([this] {
            while (!stopping_) {
                while (sd_bus_process(bus_, nullptr) > 0) {
                }
                // Waits at most 50,000 microseconds, so stopping_ is noticed within about 50 ms
                // even when no message comes.
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    ~StandInLogind() {
        // The flag comes first or join would never return, and the connection is released only
        // once the thread is done with it.
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        sd_bus_flush_close_unref(bus_);
    }

    bool started() const { return started_; }
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    // Runs on the bus thread; self is the object handed to sd_bus_add_object_vtable. A negative
    // return makes sd-bus answer the caller with an error.
    static int setBrightness(sd_bus_message* m, void* self, sd_bus_error*) {
        auto& logind = *static_cast<StandInLogind*>(self);
        const char* subsystem = nullptr;
        const char* name = nullptr;
        std::uint32_t value = 0;
        if (sd_bus_message_read(m, "ssu", &subsystem, &name, &value) < 0) return -EINVAL;
        {
            std::lock_guard lock(logind.mutex_);
            logind.calls_.push_back(std::string(subsystem) + " " + name + " " + std::to_string(value));
        }
        // Written before the reply is made, so a caller that has its answer finds the new level in
        // the file.
        logind.sysfs_.write(std::string("class/backlight/") + name + "/brightness", std::to_string(value) + "\n");
        return sd_bus_reply_method_return(m, "");
    }
    static constexpr sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("SetBrightness", "ssu", "", setBrightness, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    const testing::SysfsFolder& sysfs_;
    sd_bus* bus_ = nullptr;
    bool started_ = false;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

struct BacklightFixture : ::testing::Test {
    BacklightFixture() {
        displays->setScreens({{1, "eDP1", Rect{{0, 0}, 1440, 900}, Rect{{0, 0}, 1440, 900}, {}},
                              {5, "HDMI-1", Rect{{1440, 0}, 1920, 1080}, Rect{{1440, 0}, 1920, 1080}, {}}});
        sysfs.connector("card0-eDP-1", true);
        // The folder below ties this device to the panel. Its 600 of 1200 and acpi_video0's 50 of
        // 100 both read as 0.5, so the level alone doesn't tell which device was read.
        sysfs.backlight("intel_backlight", "raw", 1200, 600);
        sysfs.folder("class/drm/card0-eDP-1/intel_backlight");
        sysfs.backlight("acpi_video0", "firmware", 100, 50);
    }
    testing::SysfsFolder sysfs;
    std::shared_ptr<sim::SimScreenService> displays = std::make_shared<sim::SimScreenService>();
};

TEST_F(BacklightFixture, ReadsSysfsAndSetsThroughLogind) {
    testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    StandInLogind logind(bus.address(), sysfs);
    ASSERT_TRUE(logind.started());
    SysfsBacklight backlight(displays, sysfs.sys(), bus.address());

    EXPECT_TRUE(backlight.canChangeBrightness(1));
    EXPECT_FALSE(backlight.canChangeBrightness(5)) << "an external display has no backlight of ours";
    EXPECT_FALSE(backlight.canChangeBrightness(9));
    EXPECT_EQ(backlight.brightness(1), 0.5);
    EXPECT_EQ(backlight.brightness(5), std::nullopt);

    EXPECT_TRUE(backlight.setBrightness(1, 0.25));
    EXPECT_EQ(backlight.brightness(1), 0.25) << "read back as asked while it is on its way";
    // Levels are held to 0 to 1 and scaled by the maximum of 1200: 0.25 becomes 300, 7 becomes
    // 1200, and NaN becomes 0.
    EXPECT_TRUE(backlight.setBrightness(1, 7));
    EXPECT_TRUE(backlight.setBrightness(1, std::nan("")));
    EXPECT_FALSE(backlight.setBrightness(5, 0.5));
    backlight.drain();
    EXPECT_EQ(logind.calls(), (std::vector<std::string>{"backlight intel_backlight 300", "backlight intel_backlight 1200",
                                                        "backlight intel_backlight 0"}));
    EXPECT_EQ(backlight.brightness(1), 0.0);
}

TEST_F(BacklightFixture, WithoutAConnectorLinkTheDeviceIsChosenByType) {
    std::filesystem::remove_all(sysfs.sys() / "class/drm/card0-eDP-1/intel_backlight");
    SysfsBacklight backlight(displays, sysfs.sys(), "unix:path=/nonexistent/orvane-bus");
    EXPECT_EQ(backlight.device(1), "intel_backlight");
    // Raw goes before platform, and platform before firmware. With intel_backlight now a firmware
    // device, the platform one wins. The same object sees each change, so the choice isn't fixed
    // when it is made.
    sysfs.backlight("intel_backlight", "firmware", 1200, 600);
    sysfs.backlight("dell_backlight", "platform", 15, 7);
    EXPECT_EQ(backlight.device(1), "dell_backlight");
    std::filesystem::remove_all(sysfs.sys() / "class/backlight/dell_backlight");
    EXPECT_EQ(backlight.device(1), "acpi_video0") << "the first firmware one by name";
}

TEST_F(BacklightFixture, WithoutLogindTheSetIsLoggedAndTheLevelReadsTrue) {
    SysfsBacklight backlight(displays, sysfs.sys(), "unix:path=/nonexistent/orvane-bus");
    ScopedLogCapture log;
    // True means only that the set was taken on; the failure shows up later, in the log.
    EXPECT_TRUE(backlight.setBrightness(1, 0.3));
    backlight.drain();
    EXPECT_EQ(sysfs.read("class/backlight/intel_backlight/brightness"), "600");
    EXPECT_EQ(backlight.brightness(1), 0.5) << "the level the device really has";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Orvane: cannot reach logind to set the backlight: ", 0), 0u) << log.lines()[0];
}

// A system bus that accepts and never answers holds a send for the bus's greeting time only, and is said.
TEST_F(BacklightFixture, ASilentBusIsSaidAndTheLevelReadsTrue) {
    testing::TempFolder folder;
    testing::SilentBus silent(folder.path() / "system");
    ASSERT_FALSE(silent.address().empty());
    SysfsBacklight backlight(displays, sysfs.sys(), silent.address());
    ScopedLogCapture log;
    EXPECT_TRUE(backlight.setBrightness(1, 0.3));
    // Has to return although no answer comes; the 2 second limit named in the expected log line
    // ends the wait.
    backlight.drain();
    EXPECT_EQ(backlight.brightness(1), 0.5) << "the level the device really has";
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "Orvane: cannot reach logind to set the backlight: the system bus did not answer within "
                               "2 seconds"});
}

TEST_F(BacklightFixture, ADamagedDeviceCannotBeRead) {
    // A maximum of 0 leaves nothing to divide by, so there is no level. The healthy acpi_video0
    // isn't used instead, as the panel's connector still names intel_backlight.
    sysfs.backlight("intel_backlight", "raw", 0, 5);
    SysfsBacklight backlight(displays, sysfs.sys(), "unix:path=/nonexistent/orvane-bus");
    EXPECT_FALSE(backlight.canChangeBrightness(1));
    EXPECT_EQ(backlight.brightness(1), std::nullopt);
    sysfs.write("class/backlight/intel_backlight/max_brightness", "garbage\n");
    EXPECT_EQ(backlight.brightness(1), std::nullopt);
}

} // namespace
} // namespace orvane::linux_platform
