// The test framework comes before the X headers: X11 defines `None` as a macro.
#include <gtest/gtest.h>

#include "Base/Support/Clock.hpp"
#include "Base/Support/Log.hpp"
#include "Core/Knob/Display/ScreenShade.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/UnavailableOverlayPanels.hpp"
#include "Platform/Linux/X11/X11CompositorWatch.hpp"
#include "Platform/Linux/X11/X11DisplayGamma.hpp"
#include "Platform/Linux/X11/X11ScreenService.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/FileBytes.hpp"
#include "Support/StandInCompositingManager.hpp"
#include "Support/TestXServer.hpp"

#include <X11/extensions/Xrandr.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace orvane::linux_platform {
namespace {

using orvane::testing::eventually;

// A bare X server (no compositor, no window manager) and a client of the test's own.
class X11CompositingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server_.problem().empty()) GTEST_SKIP() << server_.problem();
        display_ = server_.connect();
        ASSERT_NE(display_, nullptr);
        connection_ = X11Connection::open(server_.display().c_str());
        ASSERT_TRUE(connection_);
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
        ASSERT_TRUE(resources && resources->noutput > 0 && resources->ncrtc > 0);
        output_ = std::uint32_t(resources->outputs[0]);
        crtc_ = resources->crtcs[0];
        XRRFreeScreenResources(resources);
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
    }

    // The CRTC's ramps as the server has them now.
    X11DisplayGamma::Ramps ramps() const {
        // The ramps under test go over the program's own connection: a round trip there puts them before this read.
        connection_->checked([] {});
        XRRCrtcGamma* gamma = XRRGetCrtcGamma(display_, crtc_);
        X11DisplayGamma::Ramps result{{gamma->red, gamma->red + gamma->size},
                                      {gamma->green, gamma->green + gamma->size},
                                      {gamma->blue, gamma->blue + gamma->size}};
        XRRFreeGamma(gamma);
        return result;
    }
    void setRamps(const X11DisplayGamma::Ramps& ramps) const {
        XRRCrtcGamma* gamma = XRRAllocGamma(int(ramps.red.size()));
        std::copy(ramps.red.begin(), ramps.red.end(), gamma->red);
        std::copy(ramps.green.begin(), ramps.green.end(), gamma->green);
        std::copy(ramps.blue.begin(), ramps.blue.end(), gamma->blue);
        XRRSetCrtcGamma(display_, crtc_, gamma);
        XRRFreeGamma(gamma);
        XSync(display_, False);
    }
    // A warm ramp a night light might have left (near 3000 K, blue well below half way): not the identity, so
    // restoring it exactly shows.
    X11DisplayGamma::Ramps warm() const {
        const auto size = ramps().red.size();
        X11DisplayGamma::Ramps result;
        for (std::size_t i = 0; i < size; ++i) {
            const auto v = static_cast<unsigned short>(65535 * i / (size - 1));
            result.red.push_back(v);
            result.green.push_back(static_cast<unsigned short>(v * 0.7));
            result.blue.push_back(static_cast<unsigned short>(v * 0.3));
        }
        return result;
    }

    // Ramps a user's own tools set: a night light's white point (r, g, b as parts of full scale) at a brightness,
    // over a curve of `exponent`.
    X11DisplayGamma::Ramps userRamps(double brightness, double exponent, std::array<double, 3> white) const {
        const auto size = ramps().red.size();
        X11DisplayGamma::Ramps result;
        std::vector<unsigned short>* channels[] = {&result.red, &result.green, &result.blue};
        for (std::size_t i = 0; i < size; ++i) {
            const double level = std::pow(double(i) / double(size - 1), exponent) * brightness;
            for (int c = 0; c < 3; ++c)
                channels[c]->push_back(static_cast<unsigned short>(std::lround(65535 * level * white[c])));
        }
        return result;
    }

    orvane::testing::TestXServer server_{false, "320x200x24"};
    Display* display_ = nullptr;
    std::shared_ptr<X11Connection> connection_;
    std::uint32_t output_ = 0;
    RRCrtc crtc_ = 0;
    orvane::testing::TempFolder folder_;
    std::shared_ptr<FileSystem> files_ = std::make_shared<LinuxFileSystem>();
};

// A compositing manager owns the screen's selection and redirects the windows: to draw them itself, blending their
// alpha, or for the X server to draw them (xcompmgr -a), which copies each as it is, its clear pixels black.
TEST_F(X11CompositingTest, TheCompositorIsTheOwnerOfTheScreensSelectionThatDrawsTheWindows) {
    for (const bool drawsWindows : {true, false}) {
        SCOPED_TRACE(drawsWindows ? "draws the windows" : "leaves them to the server");
        ManualClock clock;
        auto scheduler = std::make_shared<ManualScheduler>(clock);
        X11CompositorWatch watch(connection_, scheduler);
        EXPECT_FALSE(watch.isCompositing());
        std::vector<bool> told;
        const auto observer = watch.observe([&](bool compositing) { told.push_back(compositing); });
        const auto pumpUntil = [&](std::size_t count) {
            return eventually([&] {
                scheduler->runDue();
                return told.size() >= count;
            });
        };

        // It claims the selection, then takes the windows over (those made before, the watch's among them), and lets
        // go by ending.
        auto manager = std::make_unique<orvane::testing::StandInCompositingManager>(server_.display());
        ASSERT_TRUE(manager->claimed());
        ASSERT_TRUE(pumpUntil(1));
        EXPECT_FALSE(watch.isCompositing()) << "nothing is drawn by it yet";
        ASSERT_TRUE(manager->takeWindows(drawsWindows));
        EXPECT_EQ(watch.isCompositing(), drawsWindows);
        manager.reset();
        ASSERT_TRUE(pumpUntil(2));
        EXPECT_FALSE(watch.isCompositing());
        EXPECT_EQ(told, (std::vector<bool>{true, false}));
    }
}

TEST_F(X11CompositingTest, DimmingScalesTheRampsAndGivesThemBackExactly) {
    setRamps(warm());
    const auto file = folder_.path() / "ramps.json";
    const auto last = warm().red.size() - 1;
    {
        X11DisplayGamma gamma(connection_, files_, file);
        EXPECT_EQ(gamma.unavailableReason(), "");
        // The ramps change on the gamma's own queue, a moment after the call.
        ASSERT_TRUE(gamma.setLevel(output_, 0.5));
        ASSERT_TRUE(eventually([&] { return ramps().red[last] == 32768; }));
        EXPECT_EQ(ramps().blue[last], warm().blue[last] / 2 + (warm().blue[last] % 2));
        EXPECT_TRUE(std::filesystem::exists(file));
        // A deeper shade scales the ramps as found, not the dimmed ones.
        ASSERT_TRUE(gamma.setLevel(output_, 0.25));
        EXPECT_TRUE(eventually([&] { return ramps().red[last] == 16384; }));
        ASSERT_TRUE(gamma.setLevel(output_, 1));
        EXPECT_TRUE(eventually([&] { return ramps() == warm() && !std::filesystem::exists(file); }));
        EXPECT_FALSE(gamma.setLevel(9999, 0.5)); // no such output

        // Dimmed at the end: given back as the gamma goes.
        ASSERT_TRUE(gamma.setLevel(output_, 0.5));
    }
    EXPECT_EQ(ramps(), warm());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(X11CompositingTest, RampsACrashedRunLeftDarkComeBackAtTheNextStart) {
    setRamps(warm());
    const auto file = folder_.path() / "ramps.json";
    std::string kept;
    {
        X11DisplayGamma gamma(connection_, files_, file);
        ASSERT_TRUE(gamma.setLevel(output_, 0.2));
        ASSERT_TRUE(eventually([&] { return ramps() == X11DisplayGamma::scaled(warm(), 0.2); }));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        kept = text.str();
    }
    // As a run that ended without putting them back leaves them: dark, and the file still there.
    setRamps(X11DisplayGamma::scaled(warm(), 0.2));
    std::ofstream(file) << kept;
    X11DisplayGamma::restoreSaved(*files_, file, server_.display().c_str());
    EXPECT_EQ(ramps(), warm());
    EXPECT_FALSE(std::filesystem::exists(file));

    // The same at the next start; a file that holds no ramps is removed without touching any.
    setRamps(X11DisplayGamma::scaled(warm(), 0.2));
    std::ofstream(file) << kept;
    { X11DisplayGamma next(connection_, files_, file); }
    EXPECT_EQ(ramps(), warm());
    std::ofstream(file) << "{\"display\": 5}";
    { X11DisplayGamma next(connection_, files_, file); }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ramps(), warm());
}

// A damaged or planted file for the display now: ramps no display shows come back as the identity, never as a black
// screen, and a plausible ramp beside them still comes back as kept.
TEST_F(X11CompositingTest, ImplausibleSavedRampsComeBackAsTheIdentity) {
    const auto size = warm().red.size();
    const auto identity = X11DisplayGamma::identity(size);
    const struct {
        const char* name;
        nlohmann::json ramp;
    } cases[] = {
        {"all zero", std::vector<unsigned short>(size, 0)},
        {"falling", std::vector<unsigned short>(identity.rbegin(), identity.rend())},
        {"flat", std::vector<unsigned short>(size, 40000)},
        {"black up to a last step of one", [&] {
             std::vector<unsigned short> ramp(size, 0);
             ramp.back() = 1;
             return ramp;
         }()},
        {"black up to a last step to white", [&] {
             std::vector<unsigned short> ramp(size, 0);
             ramp.back() = 65535;
             return ramp;
         }()},
        {"too short", std::vector<unsigned short>(identity.begin(), identity.begin() + long(size / 2))},
        {"too long", [&] {
             auto longer = identity;
             longer.push_back(65535);
             return longer;
         }()},
        {"not numbers", "dark"},
    };
    const auto file = folder_.path() / "ramps.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setRamps(X11DisplayGamma::scaled(warm(), 0.2));
        const nlohmann::json crtc = {{"crtc", crtc_}, {"red", warm().red}, {"green", c.ramp}, {"blue", c.ramp}};
        std::ofstream(file) << nlohmann::json{{"display", DisplayString(connection_->display())}, {"crtcs", {crtc}}};
        { X11DisplayGamma next(connection_, files_, file); }
        EXPECT_EQ(ramps(), (X11DisplayGamma::Ramps{warm().red, identity, identity}));
        EXPECT_FALSE(std::filesystem::exists(file));
    }

    // Rising ramps that all end below a tenth of full scale show black: they come back as the identity too.
    std::vector<unsigned short> dim(size);
    for (std::size_t i = 0; i < size; ++i) dim[i] = static_cast<unsigned short>(identity[i] / 11);
    setRamps(X11DisplayGamma::scaled(warm(), 0.2));
    const nlohmann::json crtc = {{"crtc", crtc_}, {"red", dim}, {"green", dim}, {"blue", dim}};
    std::ofstream(file) << nlohmann::json{{"display", DisplayString(connection_->display())}, {"crtcs", {crtc}}};
    { X11DisplayGamma next(connection_, files_, file); }
    EXPECT_EQ(ramps(), (X11DisplayGamma::Ramps{identity, identity, identity}));
}

// The white point a night light sets for a colour temperature, as parts of full scale: the usual fit to the colours
// of a glowing black body, whose blue is nothing at 1900 K and below.
std::array<double, 3> whitePoint(double kelvin) {
    const double t = kelvin / 100;
    const auto part = [](double value) { return std::clamp(value, 0.0, 255.0) / 255; };
    const double red = t <= 66 ? 255 : 329.698727446 * std::pow(t - 60, -0.1332047592);
    const double green =
        t <= 66 ? 99.4708025861 * std::log(t) - 161.1195681661 : 288.1221695283 * std::pow(t - 60, -0.0755148492);
    const double blue = t >= 66 ? 255 : t <= 19 ? 0 : 138.5177312231 * std::log(t - 10) - 305.0447927307;
    return {part(red), part(green), part(blue)};
}

// Ramps the user set on the display (darker, warmer, another gamma) are what shading starts from and what comes back,
// exactly: after the shade is cleared, and after a run that ended dimmed, from the file it kept them in.
TEST_F(X11CompositingTest, TheUsersOwnRampsAreDimmedFromAndGivenBackExactly) {
    const std::array<double, 3> white{1, 1, 1};
    const struct {
        std::string name;
        X11DisplayGamma::Ramps ramps;
    } cases[] = {
        {"brightness 0.3", userRamps(0.3, 1, white)},
        {"brightness 0.45", userRamps(0.45, 1, white)},
        {"brightness 0.6", userRamps(0.6, 1, white)},
        {"1000 K", userRamps(1, 1, whitePoint(1000))},
        {"1500 K", userRamps(1, 1, whitePoint(1500))},
        {"1900 K", userRamps(1, 1, whitePoint(1900))},
        {"2500 K", userRamps(1, 1, whitePoint(2500))},
        {"3400 K", userRamps(1, 1, whitePoint(3400))},
        {"4500 K", userRamps(1, 1, whitePoint(4500))},
        {"6500 K", userRamps(1, 1, whitePoint(6500))},
        {"gamma 0.5", userRamps(1, 0.5, white)},
        {"gamma 2.2", userRamps(1, 2.2, white)},
        {"gamma 4", userRamps(1, 4, white)},
        {"1900 K at brightness 0.6", userRamps(0.6, 1, whitePoint(1900))},
    };
    ASSERT_EQ(whitePoint(1900)[2], 0.0);
    const auto file = folder_.path() / "ramps.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setRamps(c.ramps);
        std::string kept;
        {
            X11DisplayGamma gamma(connection_, files_, file);
            ASSERT_TRUE(gamma.setLevel(output_, 0.5));
            ASSERT_TRUE(eventually([&] { return ramps() == X11DisplayGamma::scaled(c.ramps, 0.5); }));
            kept = orvane::testing::readFile(file);
            ASSERT_TRUE(gamma.setLevel(output_, 1));
            EXPECT_TRUE(eventually([&] { return ramps() == c.ramps; }));
        }
        // As a run that ended dimmed leaves them.
        setRamps(X11DisplayGamma::scaled(c.ramps, 0.2));
        std::ofstream(file) << kept;
        { X11DisplayGamma next(connection_, files_, file); }
        EXPECT_EQ(ramps(), c.ramps);
    }
}

// A server that reports all-zero ramps (none set yet) is dimmed from the identity and given the identity back.
TEST_F(X11CompositingTest, AnAllZeroRampIsDimmedAndGivenBackAsTheIdentity) {
    const auto size = warm().red.size();
    const std::vector<unsigned short> zero(size, 0);
    const X11DisplayGamma::Ramps identity{X11DisplayGamma::identity(size), X11DisplayGamma::identity(size),
                                          X11DisplayGamma::identity(size)};
    setRamps({zero, zero, zero});
    X11DisplayGamma gamma(connection_, files_, folder_.path() / "ramps.json");
    ASSERT_TRUE(gamma.setLevel(output_, 0.5));
    EXPECT_TRUE(eventually([&] { return ramps() == X11DisplayGamma::scaled(identity, 0.5); }));
    ASSERT_TRUE(gamma.setLevel(output_, 1));
    EXPECT_TRUE(eventually([&] { return ramps() == identity; }));
}

// The saved ramps' file is the program's own: a link planted at its path is replaced, never written through, and a
// pipe there holds nothing up.
TEST_F(X11CompositingTest, TheSavedRampsFileIsNeverALinkOrAPipe) {
    setRamps(warm());
    const auto file = folder_.path() / "ramps.json";
    const auto elsewhere = folder_.path() / "elsewhere";
    std::ofstream(elsewhere) << "someone else's";
    const auto contents = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    {
        X11DisplayGamma gamma(connection_, files_, file);
        std::filesystem::create_symlink(elsewhere, file);
        ASSERT_TRUE(gamma.setLevel(output_, 0.5));
        ASSERT_TRUE(eventually([&] { return ramps() == X11DisplayGamma::scaled(warm(), 0.5); }));
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_NE(contents(file).find("crtcs"), std::string::npos);
        EXPECT_EQ(contents(elsewhere), "someone else's");
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(contents(elsewhere), "someone else's");

    // A pipe: the last words and the next start read nothing from it and leave it; the first dimming replaces it.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ScopedLogCapture log;
    X11DisplayGamma::restoreSaved(*files_, file, server_.display().c_str());
    X11DisplayGamma gamma(connection_, files_, file);
    EXPECT_TRUE(log.contains("could not read the colour ramps kept in " + file.string()));
    EXPECT_TRUE(std::filesystem::is_fifo(file));
    EXPECT_EQ(ramps(), warm());
    ASSERT_TRUE(gamma.setLevel(output_, 0.5));
    EXPECT_TRUE(eventually([&] { return std::filesystem::is_regular_file(file); }));
}

// Without a compositor, stepping the shade asks nothing of the X server on the calling thread: it goes on while
// another client holds the whole server. The outputs are read once at the start and again only after RandR told of
// a change.
TEST_F(X11CompositingTest, TheShadeStepsWithoutWaitingOnTheServerAndReadsTheOutputsOncePerChange) {
    setRamps(warm());
    ManualClock clock;
    auto scheduler = std::make_shared<ManualScheduler>(clock);
    auto screens = std::make_shared<X11ScreenService>(std::make_shared<X11WindowProperties>(connection_), scheduler);
    auto compositor = std::make_shared<X11CompositorWatch>(connection_, scheduler);
    auto gamma = std::make_shared<X11DisplayGamma>(connection_, files_, folder_.path() / "ramps.json");
    auto shade = ScreenShade::create(screens, std::make_shared<UnavailableOverlayPanels>(), {compositor, gamma});
    ASSERT_EQ(screens->screens().front().displayID, output_);

    XGrabServer(display_);
    XSync(display_, False);
    std::atomic<bool> stepped = false;
    std::thread main([&] {
        for (int step = 1; step <= 20; ++step) shade->set(0.02 * step, output_);
        stepped = true;
    });
    const bool steppedWhileHeld = eventually([&] { return stepped.load(); });
    XUngrabServer(display_);
    XSync(display_, False);
    main.join();
    EXPECT_TRUE(steppedWhileHeld);
    EXPECT_TRUE(eventually([&] { return ramps() == X11DisplayGamma::scaled(warm(), 1 - 0.02 * 20); }));
    EXPECT_EQ(gamma->outputReads(), 1u);

    // The output turned off: once RandR has told, it has no ramps to dim; turned on again, it dims again.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, resources, crtc_);
    ASSERT_EQ(XRRSetCrtcConfig(display_, resources, crtc_, CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0),
              Success);
    // Refused by the server, a level can fail before RandR's news is read: wait for the read that knows.
    EXPECT_TRUE(eventually([&] { return !gamma->setLevel(output_, 0.5) && gamma->outputReads() >= 2; }));
    RROutput output = output_;
    ASSERT_EQ(XRRSetCrtcConfig(display_, resources, crtc_, CurrentTime, crtc->x, crtc->y, crtc->mode, crtc->rotation,
                               &output, 1),
              Success);
    XRRFreeCrtcInfo(crtc);
    XRRFreeScreenResources(resources);
    EXPECT_TRUE(eventually(
        [&] { return gamma->setLevel(output_, 0.5) && ramps() == X11DisplayGamma::scaled(warm(), 0.5); }));
    // RandR's news of both changes may still be on its way when the display takes the level again (its CRTC is the
    // same): the next level asked for once it has come reads the outputs again.
    EXPECT_TRUE(eventually([&] { return gamma->setLevel(output_, 0.5) && gamma->outputReads() >= 3; }));
}

TEST(X11DisplayGammaTest, OnlyRampsThatAreAllZeroAreFoundAsTheIdentity) {
    const X11DisplayGamma::Ramps unset{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const X11DisplayGamma::Ramps half{{0, 16384, 32768}, {0, 16384, 32768}, {0, 16384, 32768}};
    const X11DisplayGamma::Ramps warm{{0, 32768, 65535}, {0, 4096, 8192}, {0, 0, 0}};
    EXPECT_EQ(X11DisplayGamma::scaled(X11DisplayGamma::asFound(unset), 0.5), half);
    EXPECT_EQ(X11DisplayGamma::asFound(warm), warm);
    EXPECT_EQ(X11DisplayGamma::scaled(half, 1), half);
    EXPECT_EQ(X11DisplayGamma::scaled(half, 0), unset);
}

} // namespace
} // namespace orvane::linux_platform
