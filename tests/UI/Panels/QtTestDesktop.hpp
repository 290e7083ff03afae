#pragma once

// Qt before the X headers: X11 defines names (Status, None) that Qt's own headers use.
#include <QApplication>

#include "Platform/Linux/X11/X11TestClients.hpp"

#include <functional>
#include <memory>
#include <string>

namespace orvane::testing {

// An Xvfb server with openbox and a Qt application drawing on it, for the tests of one suite (made in its
// SetUpTestSuite, ended in its TearDownTestSuite). The application goes before the server.
class QtTestDesktop {
public:
    QtTestDesktop() {
        if (!server_.problem().empty()) return;
        ::setenv("DISPLAY", server_.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }

    TestXServer& server() { return server_; }
    // Empty when the desktop runs; otherwise why the tests skip.
    const std::string& problem() const { return server_.problem(); }

    // Waits (bounded) for `condition`, letting Qt handle its events meanwhile.
    static bool eventually(const std::function<bool()>& condition) {
        return orvane::testing::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

private:
    TestXServer server_;
    int argc_ = 1;
    char name_[16] = "ui_panels_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

} // namespace orvane::testing
