// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Platform/Linux/X11/X11SystemBeep.hpp"
#include "Support/TestXServer.hpp"

#include <X11/XKBlib.h>
#include <poll.h>

namespace orvane::linux_platform {
namespace {

TEST(X11SystemBeep, RingsTheServersBell) {
    testing::TestXServer server(false);
    if (!server.problem().empty()) GTEST_SKIP() << server.problem();
    // Another client listens for the bell, as a desktop's sound service does.
    Display* listener = server.connect();
    ASSERT_NE(listener, nullptr);
    int opcode = 0, xkbEvent = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(listener, &opcode, &xkbEvent, &error, &major, &minor));
    XkbSelectEvents(listener, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(listener, False);

    auto connection = X11Connection::open(server.display().c_str());
    ASSERT_NE(connection, nullptr);
    X11SystemBeep(connection).beep();

    bool rang = false;
    pollfd fd{ConnectionNumber(listener), POLLIN, 0};
    while (!rang && (XPending(listener) > 0 || ::poll(&fd, 1, static_cast<int>(testing::kPatience.count())) > 0)) {
        XEvent event;
        XNextEvent(listener, &event);
        rang = event.type == xkbEvent && reinterpret_cast<XkbEvent&>(event).any.xkb_type == XkbBellNotify;
    }
    EXPECT_TRUE(rang);
    XCloseDisplay(listener);
}

} // namespace
} // namespace orvane::linux_platform
