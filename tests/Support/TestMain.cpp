// The main of every test program: GoogleTest's, run on a session bus of the program's own.
//
// The code under test reaches for the session bus (GIO, Qt, sd-bus), and so do the programs a test starts. Given no
// address, GIO and libdbus start a bus themselves wherever dbus-launch is installed, one tied to the X server the test
// happens to name: it ends with that server, and GIO's connection to it then ends the test program with SIGTERM in a
// later case. A user's own session bus is no place for tests either. So every test program, and everything it
// starts, talks on a bus of its own that starts no service on demand (tests/Support/session-bus.conf): a test finds
// there only what it put there, whatever the machine runs or has installed. A test that needs a bus of its own still
// starts one (PrivateBus) and names it.
#include <gtest/gtest.h>

#include "Support/PrivateBus.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the cases runs none of them.
    if (!GTEST_FLAG_GET(list_tests)) {
        // A helper like any other, so it lives until this program has ended, however it ends (its last code, a
        // crash, a kill): never destroyed, the program's own code never sees its bus go.
        static const auto* bus = new orvane::testing::PrivateBus(
            std::vector<std::string>{std::string("--config-file=") + ORVANE_TEST_SESSION_BUS_CONFIG});
        if (bus->address().empty()) {
            std::fprintf(stderr, "%s: dbus-daemon started no session bus for the tests "
                                 "(scripts/install-deps installs dbus)\n", argv[0]);
            return 1;
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
    }
    return RUN_ALL_TESTS();
}
