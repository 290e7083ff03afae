#include "Platform/Linux/Accessibility/GtkAccessibilityBridge.hpp"

#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Ownership/PathOwnership.hpp"
#include "Platform/Linux/Ownership/PrivateFolder.hpp"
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
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The link's name in a private folder of the user's, after this process, and beside it the name it is made under.
constexpr std::string_view kLinkName = "accessibility-";
constexpr std::string_view kMadeMark = ".new";

// Whether `name` is one a link is made under, beside its place.
bool isBeingMade(std::string_view name) {
    return name.size() > kMadeMark.size() && name.substr(name.size() - kMadeMark.size()) == kMadeMark;
}

// The process whose link `name` is, or was while it was being made.
std::optional<pid_t> linkOf(std::string_view name, std::string_view prefix) {
    if (isBeingMade(name)) name.remove_suffix(kMadeMark.size());
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    name.remove_prefix(prefix.size());
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(std::string(name)));
}

// Clears what programs that no longer run left behind (a program killed never takes its link away): their links in
// the private folders there are already, and the folders the program's earlier builds made for theirs in the user's
// runtime folder, while nobody else may write there.
void clearLeftBehind(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !preparePrivateFolder(folder).empty()) continue;
        removeLeftBehind(folder, [](std::string_view name) { return linkOf(name, kLinkName); });
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/' || !whyOthersCanChange(runtime, StickyFolders::refused).empty()) return;
    removeLeftBehind(
        runtime,
        [](std::string_view name) -> std::optional<pid_t> {
            if (isBeingMade(name)) return {};
            return linkOf(name, "orvane-accessibility-");
        },
        {"bus", "bus.new"});
}

} // namespace

GtkAccessibilityBridge::GtkAccessibilityBridge() {
    const char* off = std::getenv("NO_AT_BRIDGE");
    userOff_ = off && std::atoi(off) == 1;
    const auto folders = usersPrivateFolders();
    clearLeftBehind(folders);
    // The link goes in the first private folder that can be had where its name fits a local socket's.
    const std::string name = std::string(kLinkName) + std::to_string(::getpid());
    std::string why;
    const auto folder = firstPrivateFolder(folders, why, [&name](const std::filesystem::path& candidate) {
        return (candidate / name).native().size() < sizeof(sockaddr_un{}.sun_path);
    });
    if (folder) {
        folder_ = folder->string();
        link_ = (*folder / name).string();
        address_ = socketAddress(link_);
    } else {
        noPlace_ = "no folder of the user's alone can hold its link (" + why + ")";
        address_ = kNoBus;
    }
    if (!userOff_) ProgramEnvironment::putForProgram(holdBack);
}

GtkAccessibilityBridge::~GtkAccessibilityBridge() {
    // Only the links this process made: whatever else has come to have their names stays.
    for (const std::string& path : {link_, link_ + std::string(kMadeMark)}) {
        if (!link_.empty() && isOwnLink(path)) ::unlink(path.c_str());
    }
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
    } else if (link_.empty()) {
        prepared.whyNot = noPlace_;
    } else if (!path || path->front() != '/') {
        prepared.whyNot = "the accessibility bus is not a socket file it can be pointed at";
    } else if (const std::string why = preparePrivateFolder(folder_); !why.empty()) {
        // Made at the start, it may have been taken away since.
        prepared.whyNot = "the folder for its link is not the user's alone: " + why;
    } else {
        // The link is made beside its place and moved there whole: GTK finds either the old link or the new one.
        const std::string made = link_ + std::string(kMadeMark);
        ::unlink(made.c_str());
        if (::symlink(path->c_str(), made.c_str()) != 0 || ::rename(made.c_str(), link_.c_str()) != 0)
            prepared.whyNot = std::string("its link could not be made: ") + std::strerror(errno);
    }
    if (!prepared.whyNot.empty()) return prepared;
    // GTK's library keeps the connection it makes here and hands it to the bridge, which then waits on nothing.
    DBusConnection* made = nullptr;
    const auto outcome = cut.run(checked, ToolkitBusLook::kLimit, [&] {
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
