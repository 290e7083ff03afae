/*
 * Serves a fake org.freedesktop.UDisks2 from inside the test process, so that client code can be
 * exercised over a real D-Bus connection. The constructor claims the name and registers one
 * handler for the whole object tree, then a thread pumps the connection until destruction. A
 * request passes from that thread through dispatch to handle, and property reads go on to
 * property. The tables of blocks and drives and the record of calls are shared between the test
 * and the thread under one mutex, so a test may change them while requests arrive.
 */
#pragma once

#include "Platform/Linux/Power/SdBus.hpp"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// A small disk service on a private bus, played by a thread of the test: block devices with mounted filesystems
// and their drives, answering the listing, the property reads, unmounting, ejecting and powering off.
class StandInUDisks {
public:
    struct Drive {
        bool ejectable = false;
        bool canPowerOff = true;
        bool refuses = false; // ejecting or powering off fails
    };
    // The tests fill this by position, so the order of the fields matters: {{"/"}, drive, true,
    // false, false} is a system block that is neither ignored nor busy.
    struct Block {
        std::vector<std::string> mountPoints;
        std::string drive; // "/" when it has none
        bool hintSystem = false;
        bool hintIgnore = false;
        bool busy = false; // unmounting fails
    };

    // The name and the handler are set up before the thread starts, because afterwards the thread
    // alone uses the connection. If the bus can't be opened no thread is started, and started()
    // tells the test so.
    explicit StandInUDisks(const std::string& address) {
        std::string error;
        bus_ = linux_platform::openBus(false, address, error);
        if (!bus_) return;
        sd_bus_request_name(bus_.get(), "org.freedesktop.UDisks2", 0);
        // A fallback answers for this path and everything below it, so blocks and drives added
        // later need no registration of their own.
        sd_bus_add_fallback(bus_.get(), nullptr, "/org/freedesktop/UDisks2", &StandInUDisks::dispatch, this);
        thread_ = std::thread([this] {
            while (!stop_) {
                // A positive result means something was processed and more may be queued, so the
                // wait comes only once the queue is empty.
                if (sd_bus_process(bus_.get(), nullptr) > 0) continue;
                // The wait is in microseconds: at most 50 ms pass before stop_ is looked at again,
                // as setting it doesn't wake the wait.
                sd_bus_wait(bus_.get(), 50'000);
            }
        });
    }
    // The thread uses the members, so it must end before they are destroyed. A lock from stall()
    // must be released first, or a request waiting for it would keep the join from returning.
    ~StandInUDisks() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    StandInUDisks(const StandInUDisks&) = delete;
    StandInUDisks& operator=(const StandInUDisks&) = delete;

    bool started() const { return bus_ != nullptr; }

    void addBlock(const std::string& name, Block block) {
        std::lock_guard guard(mutex_);
        blocks_[blockPath(name)] = std::move(block);
    }
    void addDrive(const std::string& name, Drive drive) {
        std::lock_guard guard(mutex_);
        drives_[drivePath(name)] = drive;
    }
    static std::string blockPath(const std::string& name) { return "/org/freedesktop/UDisks2/block_devices/" + name; }
    static std::string drivePath(const std::string& name) { return "/org/freedesktop/UDisks2/drives/" + name; }
    // Holds every answer back while the lock is held, as a hung service would.
    std::unique_lock<std::mutex> stall() const { return std::unique_lock(mutex_); }
    // The calls that changed something, as "Unmount <object>", "Eject <object>", "PowerOff <object>".
    std::vector<std::string> calls() const {
        std::lock_guard guard(mutex_);
        return calls_;
    }

private:
    static int dispatch(sd_bus_message* call, void* data, sd_bus_error*) {
        return static_cast<StandInUDisks*>(data)->handle(call);
    }

    int handle(sd_bus_message* call) {
        // Held for the whole request, which is how stall() holds answers back. The mutex isn't
        // recursive, so property must not lock it again.
        std::lock_guard guard(mutex_);
        const std::string path = sd_bus_message_get_path(call);
        const std::string member = sd_bus_message_get_member(call) ? sd_bus_message_get_member(call) : "";
        if (member == "GetBlockDevices") {
            sd_bus_message* reply = nullptr;
            sd_bus_message_new_method_return(call, &reply);
            sd_bus_message_open_container(reply, 'a', "o");
            for (const auto& [block, _] : blocks_) sd_bus_message_append(reply, "o", block.c_str());
            sd_bus_message_close_container(reply);
            const int r = sd_bus_send(nullptr, reply, nullptr);
            sd_bus_message_unref(reply);
            // A positive result tells sd-bus the call was handled.
            return r < 0 ? r : 1;
        }
        if (member == "Get") return property(call, path);
        if (member == "Unmount") {
            auto block = blocks_.find(path);
            // An unknown, busy or already unmounted block gets the same error, and nothing is
            // recorded.
            if (block == blocks_.end() || block->second.busy || block->second.mountPoints.empty()) {
                return sd_bus_reply_method_errorf(call, "org.freedesktop.UDisks2.Error.DeviceBusy", "busy");
            }
            block->second.mountPoints.clear();
            calls_.push_back("Unmount " + path);
            return sd_bus_reply_method_return(call, "");
        }
        // Neither ejectable nor canPowerOff is consulted here; they are only reported as
        // properties, and the choice between the two calls is the client's.
        if (member == "Eject" || member == "PowerOff") {
            auto drive = drives_.find(path);
            if (drive == drives_.end() || drive->second.refuses) {
                return sd_bus_reply_method_errorf(call, "org.freedesktop.UDisks2.Error.Failed", "refused");
            }
            calls_.push_back(member + " " + path);
            return sd_bus_reply_method_return(call, "");
        }
        // Zero leaves the call unhandled, and sd-bus answers it with an error itself.
        return 0;
    }

    int property(sd_bus_message* call, const std::string& path) {
        const char* interface = nullptr;
        const char* name = nullptr;
        sd_bus_message_read(call, "ss", &interface, &name);
        // Interface and name are joined to compare both at once, as in
        // "org.freedesktop.UDisks2.Block" and "Drive".
        const std::string property = std::string(interface) + "." + name;
        sd_bus_message* reply = nullptr;
        sd_bus_message_new_method_return(call, &reply);
        bool known = true;
        if (auto block = blocks_.find(path); block != blocks_.end()) {
            const Block& b = block->second;
            if (property == "org.freedesktop.UDisks2.Filesystem.MountPoints") {
                sd_bus_message_open_container(reply, 'v', "aay");
                sd_bus_message_open_container(reply, 'a', "ay");
                for (const std::string& point : b.mountPoints) {
                    // The size includes the terminating zero, so "/" goes out as two bytes.
                    sd_bus_message_append_array(reply, 'y', point.c_str(), point.size() + 1);
                }
                sd_bus_message_close_container(reply);
                sd_bus_message_close_container(reply);
            } else if (property == "org.freedesktop.UDisks2.Block.Drive") {
                sd_bus_message_append(reply, "v", "o", b.drive.c_str());
            } else if (property == "org.freedesktop.UDisks2.Block.HintSystem") {
                sd_bus_message_append(reply, "v", "b", b.hintSystem);
            } else if (property == "org.freedesktop.UDisks2.Block.HintIgnore") {
                sd_bus_message_append(reply, "v", "b", b.hintIgnore);
            } else {
                known = false;
            }
        } else if (auto drive = drives_.find(path); drive != drives_.end()) {
            if (property == "org.freedesktop.UDisks2.Drive.Ejectable") {
                sd_bus_message_append(reply, "v", "b", drive->second.ejectable);
            } else if (property == "org.freedesktop.UDisks2.Drive.CanPowerOff") {
                sd_bus_message_append(reply, "v", "b", drive->second.canPowerOff);
            } else {
                known = false;
            }
        } else {
            known = false;
        }
        // The reply was begun before the lookup, so it is dropped unsent and an error goes out
        // instead.
        if (!known) {
            sd_bus_message_unref(reply);
            return sd_bus_reply_method_errorf(call, "org.freedesktop.DBus.Error.InvalidArgs", "no such property");
        }
        const int r = sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return r < 0 ? r : 1;
    }

    linux_platform::SdBusPtr bus_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    // Mutable because calls() and stall() lock it though they are const.
    mutable std::mutex mutex_;
    // Keyed by full object path, so that the path of a message finds its entry directly.
    std::map<std::string, Block> blocks_;
    std::map<std::string, Drive> drives_;
    std::vector<std::string> calls_;
};

} // namespace orvane::testing
