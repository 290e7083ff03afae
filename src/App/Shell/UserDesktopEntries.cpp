#include "App/Shell/UserDesktopEntries.hpp"

#include <QDir>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvane {

namespace {

std::optional<std::string> xdgVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Why another user could change what `path` holds, or empty. A folder in the user's own group may be
// group-writable: with a group of its own per user, as most distributions make them, that is the user alone.
std::string changeableByOthers(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return path.string() + " can't be read";
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) return path.string() + " belongs to another user";
    const bool groupWrites = (info.st_mode & S_IWGRP) != 0 && info.st_gid != 0 && info.st_gid != ::getegid();
    if ((info.st_mode & S_IWOTH) != 0 || groupWrites) return "other users can change " + path.string();
    return {};
}

} // namespace

DesktopEntryInstaller UserDesktopEntries::make(FileSystem& files) {
    return make(files, ORVANE_INSTALLED_PROGRAM, runningProgram());
}

DesktopEntryInstaller UserDesktopEntries::make(FileSystem& files, const std::filesystem::path& installed,
                                               const std::filesystem::path& running) {
    auto folders = DesktopEntryInstaller::folders(xdgVariable("XDG_DATA_HOME"), xdgVariable("XDG_CONFIG_HOME"),
                                                  QDir::homePath().toStdString(), xdgVariable("XDG_DATA_DIRS"));
    // The entries name the program's own file, so what they start is what was checked.
    std::error_code error;
    if (!installed.empty() && problem(installed).empty()) {
        return {files, std::move(folders), std::filesystem::canonical(installed, error)};
    }
    std::string refusal = problem(running);
    auto program = refusal.empty() ? std::filesystem::canonical(running, error) : running;
    return {files, std::move(folders), std::move(program), std::move(refusal)};
}

std::string UserDesktopEntries::problem(const std::filesystem::path& program) {
    const auto refused = [&](const std::string& reason) {
        return "Orvane can't be started from " + program.string() + ": " + reason +
               ". Install Orvane and use the installed program.";
    };
    std::error_code error;
    const auto resolved = std::filesystem::canonical(program, error);
    struct stat info {};
    if (error || ::stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IXUSR) == 0) {
        return refused("it is not a program file");
    }
    for (auto path = resolved;; path = path.parent_path()) {
        if (auto reason = changeableByOthers(path); !reason.empty()) return refused(reason);
        if (path == path.parent_path()) return {};
    }
}

std::string UserDesktopEntries::refreshMimeDatabase(const std::filesystem::path& folder) {
    std::error_code missing;
    if (!std::filesystem::is_directory(folder, missing)) return {};
    std::string tool = "update-mime-database";
    std::string path = folder.string();
    char* arguments[] = {tool.data(), path.data(), nullptr};
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, tool.c_str(), nullptr, nullptr, arguments, environ);
    if (error != 0) {
        return "Could not run " + tool + " (" + std::strerror(error) +
               "), so file managers may not know Ring packs yet; it comes with the shared-mime-info package";
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    return tool + " failed on " + path + ", so file managers may not know Ring packs yet";
}

std::filesystem::path UserDesktopEntries::runningProgram() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

} // namespace orvane
