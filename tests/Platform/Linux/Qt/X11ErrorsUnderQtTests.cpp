// X errors in a process whose Qt runs on the X server, as in the program: Qt's platform plugin puts an Xlib error
// handler of its own in place, one that drops every error, after the program has set up its own.
#include "Support/QtOnTestXServer.hpp"

#include "Base/Support/Log.hpp"
#include "Support/Patience.hpp"

// Xlib's macros come after Qt's headers.
#include "Platform/Linux/X11/X11Connection.hpp"

#include <chrono>
#include <thread>

namespace orvane::linux_platform {
namespace {

class X11ErrorsUnderQt : public orvane::testing::QtOnTestXServerTest {
protected:
    // The program sets Xlib up for its connections before Qt starts: the same order here, with a connection that
    // finds no server.
    static void SetUpTestSuite() {
        EXPECT_EQ(X11Connection::open(":999999"), nullptr);
        QtOnTestXServerTest::SetUpTestSuite();
    }
};

TEST_F(X11ErrorsUnderQt, AnErrorOutsideACheckedCallIsLoggedAndOneInsideStaysQuiet) {
    const std::shared_ptr<X11Connection> x11 = X11Connection::open(server_->display().c_str());
    ASSERT_TRUE(x11);
    Display* display = x11->display();
    ScopedLogCapture log;

    x11->checked([&] { XMapWindow(display, 0x7fffff); });
    EXPECT_FALSE(log.contains("X error"));

    XMapWindow(display, 0x7ffffe);
    x11->checked([] {});
    // Read by this thread or by the connection's reader.
    EXPECT_TRUE(orvane::testing::waitUntil([&] { return log.contains("Orvane: X error: BadWindow"); },
                                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }));
}

} // namespace
} // namespace orvane::linux_platform
