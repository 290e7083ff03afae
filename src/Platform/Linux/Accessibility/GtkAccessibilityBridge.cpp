#include "Platform/Linux/Accessibility/GtkAccessibilityBridge.hpp"

#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orvane::linux_platform {
namespace {

// The variable that holds GTK's bridge back while its value is 1; its value is the one character after the "=".
char holdBack[] = "NO_AT_BRIDGE=1";
constexpr std::size_t kValueAt = sizeof("NO_AT_BRIDGE=") - 1;

// GTK's bridge library, already in the program with GTK; null when it is not.
void* bridgeLibrary() { return ::dlopen("libatk-bridge-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD); }

// The folder for the link: in the user's runtime folder, else the system's temporary one, made anew with a name
// nobody can know beforehand and open to the user alone, so nobody else can put anything in it.
std::string makeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = (runtime && *runtime == '/' && ::access(runtime, W_OK | X_OK) == 0) ? runtime : "/tmp";
    folder += "/orvane-accessibility-XXXXXX";
    return ::mkdtemp(folder.data()) ? folder : std::string();
}

} // namespace

GtkAccessibilityBridge::GtkAccessibilityBridge() {
    const char* off = std::getenv("NO_AT_BRIDGE");
    userOff_ = off && std::atoi(off) == 1;
    folder_ = makeFolder();
    address_ = folder_.empty() ? std::string(kNoBus) : socketAddress(folder_ + "/bus");
    if (!userOff_) ProgramEnvironment::putForProgram(holdBack);
}

GtkAccessibilityBridge::~GtkAccessibilityBridge() {
    if (folder_.empty()) return;
    ::unlink((folder_ + "/bus").c_str());
    ::unlink((folder_ + "/bus.new").c_str());
    ::rmdir(folder_.c_str());
}

std::string GtkAccessibilityBridge::follow(const std::string& checked) {
    void* library = bridgeLibrary();
    if (!library) return {};
    gtk_ = true;
    std::string why;
    const auto path = socketPath(checked);
    if (userOff_) {
        why = "NO_AT_BRIDGE=1 has it off";
    } else if (folder_.empty()) {
        why = "no folder for its link could be made";
    } else if (!path) {
        why = "the accessibility bus is not a socket file it can be pointed at";
    } else {
        // The link is made beside its place and moved there whole: GTK finds either the old link or the new one.
        const std::string link = folder_ + "/bus";
        ::unlink((link + ".new").c_str());
        if (::symlink(path->c_str(), (link + ".new").c_str()) != 0 || ::rename((link + ".new").c_str(), link.c_str()) != 0)
            why = std::string("its link could not be made: ") + std::strerror(errno);
    }
    if (why.empty()) {
        using Init = int (*)(int*, char***);
        using Cleanup = void (*)();
        const auto init = reinterpret_cast<Init>(::dlsym(library, "atk_bridge_adaptor_init"));
        const auto cleanup = reinterpret_cast<Cleanup>(::dlsym(library, "atk_bridge_adaptor_cleanup"));
        __atomic_store_n(&holdBack[kValueAt], '0', __ATOMIC_SEQ_CST);
        // A bridge on a bus that has gone is taken down and made again, on the bus the link leads to now.
        if (on_ && cleanup) cleanup();
        on_ = init && init(nullptr, nullptr) == 0;
        if (!on_) why = "it did not start";
    } else {
        on_ = false;
    }
    ::dlclose(library);
    return why;
}

} // namespace orvane::linux_platform
