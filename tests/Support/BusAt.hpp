#pragma once

#include "Support/PrivateBus.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace orvane::testing {

// A session bus at a fixed address ("unix:path=…" or "unix:abstract=…"), so that one started after it went away is
// the same bus to its clients, as a user's bus that restarts is. `runAs` goes before the daemon's command (a program
// that runs it as another user); `config` is its configuration file, the session's when empty. What the daemon says
// besides its address goes to `log`, which each start begins afresh. A private bus, so it ends with the test and is
// up once its daemon listens.
class BusAt {
public:
    BusAt(const std::string& address, const std::filesystem::path& log, const std::vector<std::string>& runAs = {},
          const std::filesystem::path& config = {})
        : address_(address),
          bus_({config.empty() ? "--session" : "--config-file=" + config.string(), "--address=" + address}, log, runAs) {}
    ~BusAt() {
        // A socket's file outlives its daemon; the next one is made in its place.
        if (address_.rfind("unix:path=", 0) == 0) std::filesystem::remove(address_.substr(10));
    }
    BusAt(const BusAt&) = delete;
    BusAt& operator=(const BusAt&) = delete;

    // Once its daemon listens.
    bool isUp() const { return !bus_.address().empty(); }
    const std::string& address() const { return address_; }
    pid_t pid() const { return bus_.pid(); }

private:
    std::string address_;
    PrivateBus bus_;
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
