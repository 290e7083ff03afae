#include "Platform/Linux/Accessibility/GtkAccessibilityBridge.hpp"

#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Ownership/SocketPeer.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <dbus/dbus.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orvane::linux_platform {
namespace {

// The variable that holds GTK's bridge back while its value is 1; its value is the one character after the "=".
char holdBack[] = "NO_AT_BRIDGE=1";
constexpr std::size_t kValueAt = sizeof("NO_AT_BRIDGE=") - 1;

// A symbol of GTK's library `library`, when the library is in the program already, with GTK.
template <class Function>
Function gtkFunction(const char* library, const char* symbol) {
    void* loaded = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (!loaded) return nullptr;
    auto* found = reinterpret_cast<Function>(::dlsym(loaded, symbol));
    // The program holds the library through GTK all along.
    ::dlclose(loaded);
    return found;
}

constexpr const char* kBridgeLibrary = "libatk-bridge-2.0.so.0";
constexpr const char* kAccessibilityLibrary = "libatspi.so.0";

// Whether `folder` is a folder (not a link) of this user's alone.
bool usersAlone(const std::string& folder, mode_t notFor) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & notFor) == 0;
}

// Where the link's folder goes: the user's runtime folder when it is the user's and nobody else may write there, else
// the system's temporary one; named after this process, and made only once GTK's bridge is to be set going.
std::string folderOfTheLink() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string parent = runtime && *runtime == '/' && usersAlone(runtime, S_IWGRP | S_IWOTH) ? runtime : "/tmp";
    return parent + "/orvane-accessibility-" + std::to_string(::getpid());
}

} // namespace

GtkAccessibilityBridge::GtkAccessibilityBridge() {
    const char* off = std::getenv("NO_AT_BRIDGE");
    userOff_ = off && std::atoi(off) == 1;
    folder_ = folderOfTheLink();
    // A local socket's name has a limit; past it the bridge gets an address where no bus can be.
    if ((folder_ + "/bus").size() >= sizeof(sockaddr_un{}.sun_path)) folder_.clear();
    address_ = folder_.empty() ? std::string(kNoBus) : socketAddress(folder_ + "/bus");
    if (!userOff_) ProgramEnvironment::putForProgram(holdBack);
}

GtkAccessibilityBridge::~GtkAccessibilityBridge() {
    if (folder_.empty() || !usersAlone(folder_, S_IRWXG | S_IRWXO)) return;
    ::unlink((folder_ + "/bus").c_str());
    ::unlink((folder_ + "/bus.new").c_str());
    ::rmdir(folder_.c_str());
}

GtkAccessibilityBridge::Prepared GtkAccessibilityBridge::prepare(const std::string& checked, ConnectionCut& cut) {
    using Connect = DBusConnection* (*)();
    using Init = int (*)(int*, char***);
    const auto connect = gtkFunction<Connect>(kAccessibilityLibrary, "atspi_get_a11y_bus");
    if (!gtkFunction<Init>(kBridgeLibrary, "atk_bridge_adaptor_init")) return {};
    Prepared prepared{true, false, {}};
    const auto path = socketPath(checked);
    if (userOff_) {
        prepared.whyNot = "NO_AT_BRIDGE=1 has it off";
    } else if (folder_.empty()) {
        prepared.whyNot = "the folder for its link has too long a name";
    } else if (!path || path->front() != '/') {
        prepared.whyNot = "the accessibility bus is not a socket file it can be pointed at";
    } else if (::mkdir(folder_.c_str(), 0700) != 0 && (errno != EEXIST || !usersAlone(folder_, S_IRWXG | S_IRWXO))) {
        prepared.whyNot = "the folder for its link is not the user's alone";
    } else {
        // The link is made beside its place and moved there whole: GTK finds either the old link or the new one.
        const std::string link = folder_ + "/bus", made = link + ".new";
        ::unlink(made.c_str());
        if (::symlink(path->c_str(), made.c_str()) != 0 || ::rename(made.c_str(), link.c_str()) != 0)
            prepared.whyNot = std::string("its link could not be made: ") + std::strerror(errno);
    }
    if (!prepared.whyNot.empty()) return prepared;
    // GTK's library keeps the connection it makes here and hands it to the bridge, which then waits on nothing.
    DBusConnection* made = nullptr;
    const auto outcome = cut.run(checked, std::chrono::steady_clock::now() + ToolkitBusLook::kLimit, [&] {
        if (connect) made = connect();
    });
    int socket = -1;
    if (outcome == ConnectionCut::Outcome::cut) {
        // Closed, so GTK's library connects anew the next time it is asked.
        if (made) dbus_connection_close(made);
        prepared.whyNot = "the accessibility bus did not greet its connection in time";
    } else if (!made || !dbus_connection_get_socket(made, &socket)) {
        prepared.whyNot = "it could not connect to the accessibility bus";
    } else if (std::string why = whyPeerIsNotTheUsers(socket); !why.empty()) {
        // Closed, so GTK's library connects anew the next time it is asked.
        dbus_connection_close(made);
        prepared.whyNot = "the accessibility bus it reached is not the user's: " + why;
    }
    prepared.anew = made != readied_;
    if (prepared.whyNot.empty()) readied_ = made;
    return prepared;
}

std::string GtkAccessibilityBridge::follow(const Prepared& prepared) {
    if (!prepared.gtk) return {};
    gtk_ = true;
    using Init = int (*)(int*, char***);
    using Cleanup = void (*)();
    const auto init = gtkFunction<Init>(kBridgeLibrary, "atk_bridge_adaptor_init");
    const auto cleanup = gtkFunction<Cleanup>(kBridgeLibrary, "atk_bridge_adaptor_cleanup");
    // A bridge on a connection that has gone is taken down: it is made again on the new one, or stays down.
    if (inited_ && (prepared.anew || !prepared.whyNot.empty()) && cleanup) {
        cleanup();
        inited_ = false;
    }
    if (prepared.whyNot.empty() && !inited_ && init) {
        __atomic_store_n(&holdBack[kValueAt], '0', __ATOMIC_SEQ_CST);
        inited_ = init(nullptr, nullptr) == 0;
    }
    on_ = inited_ && prepared.whyNot.empty();
    if (!prepared.whyNot.empty()) return prepared.whyNot;
    return on_ ? std::string() : "it did not start";
}

} // namespace orvane::linux_platform
