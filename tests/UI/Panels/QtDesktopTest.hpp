#pragma once

// Qt before the X headers: X11 defines names (Status, None) that Qt's own headers use.
#include <QApplication>

#include "Platform/Linux/X11/X11TestClients.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvane::testing {

// Tests of Qt windows on an Xvfb server with openbox: one server and one Qt application drawing on it for each
// suite (the application goes first at its end), and the test's own X clients. A test skips when the server cannot
// run; a subclass that sets up more calls this SetUp first and stops when IsSkipped().
class QtDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { desktop_ = std::make_unique<Desktop>(); }
    static void TearDownTestSuite() { desktop_.reset(); }
    void SetUp() override {
        if (!desktop_->server.problem().empty()) GTEST_SKIP() << desktop_->server.problem();
        clients_ = std::make_unique<X11TestClients>(desktop_->server);
    }

    static TestXServer& server() { return desktop_->server; }
    // Waits (bounded) for `condition`, letting Qt handle its events meanwhile.
    static bool eventually(const std::function<bool()>& condition) {
        return orvane::testing::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    std::unique_ptr<X11TestClients> clients_;

private:
    struct Desktop {
        Desktop() {
            if (!server.problem().empty()) return;
            ::setenv("DISPLAY", server.display().c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            app = std::make_unique<QApplication>(argc, argv);
        }
        TestXServer server;
        int argc = 1;
        char name[16] = "ui_panels_tests";
        char* argv[2] = {name, nullptr};
        std::unique_ptr<QApplication> app;
    };
    static inline std::unique_ptr<Desktop> desktop_;
};

} // namespace orvane::testing
