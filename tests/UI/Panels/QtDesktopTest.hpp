#pragma once

#include "Support/QtOnTestXServer.hpp"

#include "Platform/Linux/X11/X11TestClients.hpp"

#include <functional>
#include <memory>

namespace orvane::testing {

// Qt windows on the suite's Xvfb server with openbox, plus the test's own X clients. A subclass that sets up more
// calls this SetUp first and stops when IsSkipped().
class QtDesktopTest : public QtOnTestXServerTest {
protected:
    void SetUp() override {
        QtOnTestXServerTest::SetUp();
        if (IsSkipped()) return;
        clients_ = std::make_unique<X11TestClients>(*server_);
    }

    static TestXServer& server() { return *server_; }
    // Waits (bounded) for `condition`, letting Qt handle its events meanwhile.
    static bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience) {
        return orvane::testing::eventually(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            limit);
    }

    std::unique_ptr<X11TestClients> clients_;
};

} // namespace orvane::testing
