#pragma once

// Qt's headers must come before Xlib's macros (None, Bool, Status).
#include <QApplication>

#include "Support/TestXServer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::testing {

// A QApplication drawing on an X server of the test's own with openbox, for the suites that show real Qt windows.
// problem() says why there is none. The environment it changed (DISPLAY, QT_QPA_PLATFORM) comes back when it ends,
// so the suites after it run as before.
class QtOnTestXServer {
public:
    explicit QtOnTestXServer(const char* program) : program_(program) {
        if (!server_.problem().empty()) return;
        for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("DISPLAY", server_.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        argv_[0] = program_.data();
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    ~QtOnTestXServer() {
        app_.reset();
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    QtOnTestXServer(const QtOnTestXServer&) = delete;
    QtOnTestXServer& operator=(const QtOnTestXServer&) = delete;

    const std::string& problem() const { return server_.problem(); }
    TestXServer& server() { return server_; }

private:
    TestXServer server_;
    std::string program_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::unique_ptr<QApplication> app_;
};

// A suite whose tests show real Qt windows: one server and application for the suite; each test skips with the
// reason when there is none. A fixture's own SetUp() calls this one first and returns when the test was skipped.
class QtOnTestXServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qt_ = new QtOnTestXServer("orvane-tests");
        server_ = &qt_->server();
    }
    static void TearDownTestSuite() {
        delete qt_;
        qt_ = nullptr;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_->problem().empty()) GTEST_SKIP() << server_->problem();
    }

    static inline QtOnTestXServer* qt_ = nullptr;
    static inline TestXServer* server_ = nullptr;
};

} // namespace orvane::testing
