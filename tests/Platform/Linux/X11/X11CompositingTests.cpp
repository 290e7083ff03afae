// The test framework comes before the X headers: X11 defines `None` as a macro.
#include <gtest/gtest.h>

#include "Core/Support/Clock.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11CompositorWatch.hpp"
#include "Platform/Linux/X11/X11DisplayGamma.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/TestXServer.hpp"

#include <X11/extensions/Xrandr.h>

#include <fstream>
#include <sstream>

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
    // A warm ramp a night light might have left: not the identity, so restoring it exactly shows.
    X11DisplayGamma::Ramps warm() const {
        const auto size = ramps().red.size();
        X11DisplayGamma::Ramps result;
        for (std::size_t i = 0; i < size; ++i) {
            const auto v = static_cast<unsigned short>(65535 * i / (size - 1));
            result.red.push_back(v);
            result.green.push_back(static_cast<unsigned short>(v * 0.9));
            result.blue.push_back(static_cast<unsigned short>(v * 0.7));
        }
        return result;
    }

    orvane::testing::TestXServer server_{false, "320x200x24"};
    Display* display_ = nullptr;
    std::shared_ptr<X11Connection> connection_;
    std::uint32_t output_ = 0;
    RRCrtc crtc_ = 0;
    orvane::testing::TempFolder folder_;
};

TEST_F(X11CompositingTest, TheCompositorIsTheOwnerOfTheScreensSelection) {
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

    // A compositing manager claims the selection with a window of its own, and lets go by ending (its window gone).
    const Window manager = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", False), manager, CurrentTime);
    XSync(display_, False);
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_TRUE(watch.isCompositing());
    XDestroyWindow(display_, manager);
    XSync(display_, False);
    ASSERT_TRUE(pumpUntil(2));
    EXPECT_FALSE(watch.isCompositing());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(X11CompositingTest, DimmingScalesTheRampsAndGivesThemBackExactly) {
    setRamps(warm());
    const auto file = folder_.path() / "ramps.json";
    {
        X11DisplayGamma gamma(connection_, file);
        EXPECT_EQ(gamma.unavailableReason(), "");
        ASSERT_TRUE(gamma.setLevel(output_, 0.5));
        const auto dimmed = ramps();
        const auto last = dimmed.red.size() - 1;
        EXPECT_EQ(dimmed.red[last], 32768);
        EXPECT_EQ(dimmed.blue[last], warm().blue[last] / 2 + (warm().blue[last] % 2));
        EXPECT_TRUE(std::filesystem::exists(file));
        // A deeper shade scales the ramps as found, not the dimmed ones.
        ASSERT_TRUE(gamma.setLevel(output_, 0.25));
        EXPECT_EQ(ramps().red[last], 16384);
        ASSERT_TRUE(gamma.setLevel(output_, 1));
        EXPECT_EQ(ramps(), warm());
        EXPECT_FALSE(std::filesystem::exists(file));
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
        X11DisplayGamma gamma(connection_, file);
        ASSERT_TRUE(gamma.setLevel(output_, 0.2));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        kept = text.str();
    }
    // As a run that ended without putting them back leaves them: dark, and the file still there.
    setRamps(X11DisplayGamma::scaled(warm(), 0.2));
    std::ofstream(file) << kept;
    X11DisplayGamma::restoreSaved(file, server_.display().c_str());
    EXPECT_EQ(ramps(), warm());
    EXPECT_FALSE(std::filesystem::exists(file));

    // The same at the next start; a file that holds no ramps is removed without touching any.
    setRamps(X11DisplayGamma::scaled(warm(), 0.2));
    std::ofstream(file) << kept;
    { X11DisplayGamma next(connection_, file); }
    EXPECT_EQ(ramps(), warm());
    std::ofstream(file) << "{\"display\": 5}";
    { X11DisplayGamma next(connection_, file); }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ramps(), warm());
}

TEST(X11DisplayGammaTest, AnUnsetRampScalesAsTheIdentity) {
    const X11DisplayGamma::Ramps unset{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const X11DisplayGamma::Ramps half{{0, 16384, 32768}, {0, 16384, 32768}, {0, 16384, 32768}};
    EXPECT_EQ(X11DisplayGamma::scaled(unset, 0.5), half);
    EXPECT_EQ(X11DisplayGamma::scaled(half, 1), half);
    EXPECT_EQ(X11DisplayGamma::scaled(half, 0), unset);
}

} // namespace
} // namespace orvane::linux_platform
