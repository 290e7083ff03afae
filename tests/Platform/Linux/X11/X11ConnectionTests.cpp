// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Base/Support/Log.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"
#include "Platform/Linux/X11/X11Coordinates.hpp"
#include "Platform/Linux/X11/X11WindowProperties.hpp"
#include "Support/TestXServer.hpp"

#include <chrono>
#include <condition_variable>
#include <limits>
#include <thread>

namespace orvane::linux_platform {
namespace {

TEST(X11Coordinates, ConvertsBetweenRootAndModelSpace) {
    // The main screen sits right of a taller screen, so neither origin is at the root's corner.
    const X11Coordinates coordinates{XRect{1920, 200, 1280, 800}};
    EXPECT_EQ(coordinates.toModel(1920, 1000), (Point{0, 0}));     // bottom-left of the main screen
    EXPECT_EQ(coordinates.toModel(1920, 200), (Point{0, 800}));    // its top-left
    EXPECT_EQ(coordinates.toModel(0, 0), (Point{-1920, 1000}));    // the root's corner, on the other screen
    const XRect window{2000, 300, 400, 200};
    const Rect model = coordinates.toModel(window);
    EXPECT_EQ(model, (Rect{{80, 500}, 400, 200}));
    EXPECT_EQ(coordinates.toX(model), window);
    EXPECT_EQ(coordinates.toX(Point{80, 500}), (Point{2000, 500}));
}

TEST(X11Coordinates, ExtremeRectanglesConvertWithoutOverflow) {
    const X11Coordinates coordinates{XRect{0, 0, 1280, 800}};
    const int largest = std::numeric_limits<int>::max();
    EXPECT_EQ(coordinates.toModel(XRect{0, largest, 10, largest}),
              (Rect{{0, 800 - 2.0 * largest}, 10, double(largest)}));
    // Model rectangles far outside anything X can draw end at the pixel limit.
    const XRect far = coordinates.toX(Rect{{1e300, 1e300}, 1e300, 1e300});
    EXPECT_EQ(far, (XRect{int(kPixelLimit), int(-kPixelLimit), int(kPixelLimit), int(kPixelLimit)}));
    EXPECT_EQ(XRect::intersection(XRect{0, 0, 1280, 800}, XRect{largest - 5, 0, largest, 800}), XRect{});
    EXPECT_EQ(XRect::intersection(XRect{0, 30, 1280, 800}, XRect{100, 0, largest, largest}),
              (XRect{100, 30, 1180, 800}));
}

TEST(X11WindowProperties, WindowClassIsExactlyTheFirstTwoStrings) {
    using namespace std::string_literals;
    const struct {
        std::string raw;
        std::pair<std::string, std::string> expected;
    } cases[] = {
        {"xterm\0XTerm\0"s, {"xterm", "XTerm"}},
        {"xterm\0XTerm"s, {"xterm", "XTerm"}}, // the last NUL left out
        {"xterm\0XTerm\0third\0"s, {"xterm", "XTerm"}},
        {"xterm\0XTerm\0third"s, {"xterm", "XTerm"}},
        {"xterm"s, {"xterm", ""}},
        {"\0\0"s, {"", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(X11WindowProperties::splitWindowClass(c.raw), c.expected) << c.raw;
}

TEST(X11Connection, DeliversEventsAndTrapsErrors) {
    testing::TestXServer server(false);
    if (!server.problem().empty()) GTEST_SKIP() << server.problem();
    EXPECT_EQ(X11Connection::open(":999999"), nullptr);
    auto connection = X11Connection::open(server.display().c_str());
    ASSERT_NE(connection, nullptr);

    std::mutex mutex;
    std::condition_variable changed;
    bool sawProperty = false;
    const Atom name = XInternAtom(connection->display(), "ORVANE_TEST", False);
    connection->addHandler([&](const XEvent& event) {
        if (event.type == PropertyNotify && event.xproperty.atom == name) {
            std::lock_guard lock(mutex);
            sawProperty = true;
            changed.notify_all();
        }
    });
    XSelectInput(connection->display(), connection->root(), PropertyChangeMask);
    connection->flush();

    // Another client changes a property of the root window.
    Display* other = server.connect();
    ASSERT_NE(other, nullptr);
    const unsigned char value = 1;
    XChangeProperty(other, DefaultRootWindow(other), name, XA_CARDINAL, 8, PropModeReplace, &value, 1);
    XFlush(other);
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, testing::kPatience, [&] { return sawProperty; }));
    }
    XCloseDisplay(other);

    // A request on a window that does not exist fails, and only that request's caller hears of it. The answer comes
    // with the request, also while another handler (the toolkit's, once it starts) has Xlib's errors.
    Display* display = connection->display();
    const auto root = static_cast<xcb_window_t>(connection->root());
    const auto map = [&](xcb_window_t window) {
        return connection->checkedOnXcb(
            [&](xcb_connection_t* xcb) { return std::vector{xcb_map_window_checked(xcb, window)}; });
    };
    const XErrorHandler ours = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    EXPECT_EQ(map(0x7fffff), BadWindow);
    EXPECT_EQ(map(root), Success);
    // A request made before the check and failing unchecked, its error still on its way, is none of the check's.
    XMapWindow(display, 0x7ffffe);
    EXPECT_EQ(map(root), Success);
    EXPECT_EQ(map(0x7fffff), BadWindow);
    connection->checked([] {}); // the earlier request's error goes to the other handler
    XSetErrorHandler(ours);

    // The errors of requests made through checked() are expected and stay out of the log; an earlier one's is not.
    ScopedLogCapture log;
    connection->checked([&] { XMapWindow(display, 0x7fffff); });
    EXPECT_TRUE(log.lines().empty());
    XMapWindow(display, 0x7ffffe);
    connection->checked([&] { XMapWindow(display, connection->root()); });
    // Read by this thread or by the connection's reader.
    EXPECT_TRUE(testing::waitUntil([&] { return log.contains("Orvane: X error: BadWindow"); },
                                   [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }));
}

} // namespace
} // namespace orvane::linux_platform
