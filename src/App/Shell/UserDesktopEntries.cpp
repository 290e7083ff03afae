#include "App/Shell/UserDesktopEntries.hpp"

#include "Platform/Linux/Ownership/PathOwnership.hpp"
#include "Platform/Linux/Process/ChildProcess.hpp"

#include <QDir>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace orvane {

namespace {

std::optional<std::string> xdgVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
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
    const auto reason = linux_platform::whyOthersCanChange(resolved, linux_platform::StickyFolders::refused);
    return reason.empty() ? std::string() : refused(reason);
}

std::string UserDesktopEntries::writingProblem(const DesktopEntryInstaller& installer) {
    for (const auto& folder : {installer.applicationEntryPath().parent_path(), installer.mimeFolder()}) {
        if (folder.empty()) continue;
        const auto reason = linux_platform::whyOthersCanChange(folder, linux_platform::StickyFolders::refused);
        if (!reason.empty()) {
            return "Orvane writes nothing to " + folder.string() + ": " + reason +
                   ". Set XDG_DATA_HOME to a folder of your own.";
        }
    }
    return {};
}

std::string UserDesktopEntries::refreshMimeDatabase(const std::filesystem::path& folder) {
    std::error_code missing;
    if (!std::filesystem::is_directory(folder, missing)) return {};
    const std::string tool = "update-mime-database";
    const std::string path = folder.string();
    pid_t child = 0;
    // In a group of its own, so whatever it starts ends with it: a helper left running would hold this program's
    // output open, and a caller reading it (`orvane --install-desktop-entry | cat`) would wait on the helper.
    if (const int error = linux_platform::ChildProcess::start(tool, {tool, path},
                                                              linux_platform::ChildProcess::Output::inherited, child,
                                                              linux_platform::ChildProcess::Group::own);
        error != 0) {
        return "Could not run " + tool + " (" + std::strerror(error) +
               "), so file managers may not know Ring packs yet; it comes with the shared-mime-info package";
    }
    const auto status = linux_platform::ChildProcess::waitUntil(
        child, std::chrono::steady_clock::now() + std::chrono::seconds(kMimeDatabaseSeconds));
    // Stuck (a pipe among the packages blocks its reading), or done with helpers left behind: they end here, rather
    // than the set-up or its output never ending.
    ::kill(-child, SIGKILL);
    if (!status) {
        // A tool stuck where even a kill cannot reach it (a hung network mount) is left behind: this command ends.
        linux_platform::ChildProcess::waitUntil(child, std::chrono::steady_clock::now() + std::chrono::seconds(2));
        return tool + " did not finish within " + std::to_string(kMimeDatabaseSeconds) + " seconds on " + path +
               ", so file managers may not know Ring packs yet";
    }
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
    return tool + " failed on " + path + ", so file managers may not know Ring packs yet";
}

std::filesystem::path UserDesktopEntries::runningProgram() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

} // namespace orvane
