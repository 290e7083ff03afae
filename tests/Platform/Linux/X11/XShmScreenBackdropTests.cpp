// The test framework comes before the X headers: X11 defines `None` as a macro.
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Imaging/FrostBlur.hpp"
#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"
#include "Support/TestXServer.hpp"

namespace orvane::linux_platform {
namespace {

// A bare X server (no window manager) whose root window is painted in two colours: left half orange, right half blue.
class XShmScreenBackdropTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server_.problem().empty()) GTEST_SKIP() << server_.problem();
        display_ = server_.connect();
        ASSERT_NE(display_, nullptr);
        const Window root = DefaultRootWindow(display_);
        GC gc = XCreateGC(display_, root, 0, nullptr);
        XSetSubwindowMode(display_, gc, IncludeInferiors);
        XSetForeground(display_, gc, 0xF07828);
        XFillRectangle(display_, root, gc, 0, 0, 320, 200);
        XSetForeground(display_, gc, 0x2850F0);
        XFillRectangle(display_, root, gc, 320, 0, 320, 200);
        XFreeGC(display_, gc);
        XSync(display_, False);
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
    }

    testing::TestXServer server_{false, "640x200x24"};
    Display* display_ = nullptr;
};

TEST_F(XShmScreenBackdropTest, CapturesTheScreenAreaAndFrostsIt) {
    XShmScreenBackdrop backdrop(server_.display());
    const auto sharp = backdrop.capture({300, 50, 40, 20});
    ASSERT_TRUE(sharp);
    EXPECT_EQ(backdrop.unavailableReason(), "");
    ASSERT_EQ(sharp->width, 40);
    ASSERT_EQ(sharp->height, 20);
    EXPECT_EQ(sharp->at(0, 0), 0xFFF07828u);
    EXPECT_EQ(sharp->at(19, 19), 0xFFF07828u);
    EXPECT_EQ(sharp->at(20, 0), 0xFF2850F0u);

    const auto captured = backdrop.capture({160, 0, 320, 200});
    ASSERT_TRUE(captured);
    const auto frosted = FrostBlur::backdrop(*captured, 1);
    ASSERT_EQ(frosted.width, 320);
    EXPECT_EQ(frosted.at(5, 100), 0xFFF07828u);  // far from the border the colour stays
    const std::uint32_t middle = frosted.at(160, 100); // the border is blended
    EXPECT_NE(middle, 0xFFF07828u);
    EXPECT_NE(middle, 0xFF2850F0u);
}

TEST_F(XShmScreenBackdropTest, AnAreaPartlyOffTheScreenKeepsItsSize) {
    XShmScreenBackdrop backdrop(server_.display());
    const auto corner = backdrop.capture({-10, 190, 30, 30});
    ASSERT_TRUE(corner);
    ASSERT_EQ(corner->width, 30);
    ASSERT_EQ(corner->height, 30);
    EXPECT_EQ(corner->at(0, 0), 0u);           // off the screen: transparent
    EXPECT_EQ(corner->at(10, 0), 0xFFF07828u); // the screen's corner pixel
    EXPECT_EQ(corner->at(15, 15), 0u);
    // A picture of that size is written over in place: nothing it held shows through, off the screen either.
    PixelImage reused(30, 30, 0xFF123456);
    ASSERT_TRUE(backdrop.captureInto({-10, 190, 30, 30}, reused));
    EXPECT_EQ(reused, *corner);
    // A picture whose memory was handed on (a frost still being made from it) is read into anew.
    const PixelImage handedOn = std::move(reused);
    ASSERT_TRUE(backdrop.captureInto({-10, 190, 30, 30}, reused));
    EXPECT_EQ(reused, *corner);
    const auto outside = backdrop.capture({1000, 1000, 8, 8});
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->at(0, 0), 0u);
    EXPECT_FALSE(backdrop.capture({0, 0, 0, 10}));
}

TEST_F(XShmScreenBackdropTest, ACaptureAskedAheadReadsTheAreaAskedForOnly) {
    XShmScreenBackdrop backdrop(server_.display());
    const DesktopArea border{300, 50, 40, 20}, corner{-10, 190, 30, 30}, blue{600, 0, 10, 10};
    const auto plainBorder = backdrop.capture(border);
    const auto plainCorner = backdrop.capture(corner);
    const auto plainBlue = backdrop.capture(blue);
    ASSERT_TRUE(plainBorder && plainCorner && plainBlue);
    struct Case {
        std::vector<DesktopArea> asked;
        DesktopArea captured;
        const PixelImage& expected;
    };
    const Case cases[] = {
        {{border}, border, *plainBorder},
        {{corner}, corner, *plainCorner},
        // An answer to another area is left unread, however many were asked for.
        {{border}, blue, *plainBlue},
        {{blue, corner}, border, *plainBorder},
        {{border, blue}, blue, *plainBlue},
        {{{2000, 2000, 10, 10}}, border, *plainBorder},
    };
    // Read at once, or copied out later.
    for (const bool later : {false, true}) {
        for (const Case& c : cases) {
            for (const DesktopArea& area : c.asked) backdrop.ask(area);
            PixelImage picture;
            if (later) {
                const auto read = backdrop.captureLater(c.captured);
                ASSERT_TRUE(read);
                read(picture);
            } else {
                ASSERT_TRUE(backdrop.captureInto(c.captured, picture));
            }
            EXPECT_EQ(picture, c.expected) << c.captured.x << "," << c.captured.y << (later ? " later" : "");
        }
    }
    // An answer asked for and never read goes with the kept memory.
    backdrop.ask(border);
    backdrop.releaseKeptMemory();
    EXPECT_EQ(backdrop.capture(border), plainBorder);
}

// A copy made later holds the shared memory it reads: the next capture, asked for on another thread meanwhile,
// waits for it, so the copy shows the screen as it was when captured.
TEST_F(XShmScreenBackdropTest, ACopyMadeLaterShowsTheScreenAsCapturedWhateverComesNext) {
    XShmScreenBackdrop backdrop(server_.display());
    const DesktopArea area{300, 50, 40, 20};
    const auto before = backdrop.capture(area);
    ASSERT_TRUE(before);
    backdrop.ask(area);
    auto read = backdrop.captureLater(area);
    ASSERT_TRUE(read);
    // The screen turns green, and the next capture is asked for at once.
    const Window root = DefaultRootWindow(display_);
    GC gc = XCreateGC(display_, root, 0, nullptr);
    XSetSubwindowMode(display_, gc, IncludeInferiors);
    XSetForeground(display_, gc, 0x30C040);
    XFillRectangle(display_, root, gc, 0, 0, 640, 200);
    XFreeGC(display_, gc);
    XSync(display_, False);
    PixelImage next;
    std::thread other([&] {
        backdrop.ask(area);
        EXPECT_TRUE(backdrop.captureInto(area, next));
    });
    PixelImage picture;
    read(picture);
    read = nullptr;
    other.join();
    EXPECT_EQ(picture, *before);
    EXPECT_EQ(next, PixelImage(area.width, area.height, 0xFF30C040u));
}

TEST(XShmScreenBackdrop, WithoutADisplaySaysWhy) {
    XShmScreenBackdrop backdrop(":9999");
    EXPECT_FALSE(backdrop.capture({0, 0, 10, 10}));
    EXPECT_EQ(backdrop.unavailableReason(), "No X display to capture");
}

} // namespace
} // namespace orvane::linux_platform
