#pragma once

#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/Patience.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// A session bus at a fixed address ("unix:path=…" or "unix:abstract=…"), so that one started after it went away is
// the same bus to its clients, as a user's bus that restarts is. `runAs` goes before the daemon's command (a program
// that runs it as another user); `config` is its configuration file, the session's when empty. Its output goes to
// `log`, which each start begins afresh.
class BusAt {
public:
    BusAt(const std::string& address, const std::filesystem::path& log, const std::vector<std::string>& runAs = {},
          const std::filesystem::path& config = {})
        : address_(address), log_(freshLog(log)), daemon_(program(runAs), arguments(runAs, config), {}, log_) {
        // The daemon prints its address once it listens; a socket's file is there a moment before that, when a
        // client that connects is refused.
        const auto listens = [&] { return readFile(log_).find("unix:") != std::string::npos; };
        up_ = daemon_.started() &&
              waitUntil([&] { return listens() || !daemon_.isRunning(); },
                        [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }) &&
              daemon_.isRunning();
    }
    ~BusAt() {
        // A socket's file outlives its daemon; the next one is made in its place.
        if (address_.rfind("unix:path=", 0) == 0) std::filesystem::remove(address_.substr(10));
    }
    BusAt(const BusAt&) = delete;
    BusAt& operator=(const BusAt&) = delete;

    bool isUp() const { return up_; }
    const std::string& address() const { return address_; }
    pid_t pid() const { return daemon_.pid(); }

private:
    static std::filesystem::path freshLog(const std::filesystem::path& log) {
        std::filesystem::remove(log);
        return log;
    }
    static std::string program(const std::vector<std::string>& runAs) {
        return runAs.empty() ? "dbus-daemon" : runAs.front();
    }
    std::vector<std::string> arguments(const std::vector<std::string>& runAs, const std::filesystem::path& config) const {
        std::vector<std::string> all(runAs.empty() ? runAs.begin() : runAs.begin() + 1, runAs.end());
        if (!runAs.empty()) all.push_back("dbus-daemon");
        all.push_back(config.empty() ? "--session" : "--config-file=" + config.string());
        for (const char* argument : {"--nofork", "--print-address"}) all.push_back(argument);
        all.push_back("--address=" + address_);
        return all;
    }

    std::string address_;
    std::filesystem::path log_;
    ChildProgram daemon_;
    bool up_ = false;
};

// A bus at `address` of another user (nobody), which lets any user on; only root can start one. Its configuration
// and output (their-bus.log) go into `folder`, which is made readable to other users.
inline std::unique_ptr<BusAt> anotherUsersBus(const std::string& address, const std::filesystem::path& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                             ~std::filesystem::perms::group_write);
    const auto config = folder / "bus.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    return std::make_unique<BusAt>(address, folder / "their-bus.log",
                                   std::vector<std::string>{"setpriv", "--reuid=65534", "--regid=65534",
                                                            "--clear-groups"},
                                   config);
}

} // namespace orvane::testing
