/*
 * Gathers what describes the machine and its user from os-release, uname, the environment and the
 * password database; a source that fails leaves its field at a fallback or at its default.
 */
#include "Platform/Linux/LinuxSystemDescription.hpp"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace orvane::linux_platform {
namespace {

// PRETTY_NAME="Debian GNU/Linux 12 (bookworm)" → Debian GNU/Linux 12 (bookworm)
std::string prettyName(const std::filesystem::path& osRelease) {
    std::ifstream file(osRelease);
    std::string line;
    while (std::getline(file, line)) {
        // With position 0, rfind only tests the start of the line. The prefix is 12 characters
        // long, which is what substr cuts off next.
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        // The size check keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return "Linux";
}

} // namespace

SystemDescription describeSystem(const std::filesystem::path& osRelease) {
    SystemDescription description;
    description.systemVersion = prettyName(osRelease);
    utsname names{};
    if (::uname(&names) == 0) {
        description.systemVersion += std::string(", kernel ") + names.release;
        description.architecture = names.machine;
    }
    // Looked up even when HOME is set, because the login name comes from it too.
    const passwd* entry = ::getpwuid(::getuid());
    if (const char* home = std::getenv("HOME"); home && *home) {
        description.homeFolder = home;
    } else if (entry && entry->pw_dir) {
        description.homeFolder = entry->pw_dir;
    }
    if (entry && entry->pw_name) description.loginName = entry->pw_name;
    return description;
}

} // namespace orvane::linux_platform
