#pragma once

#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"

#include <gio/gdesktopappinfo.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

// What the desktop makes of a desktop entry: the freedesktop checker's verdict, and what GIO starts from it.
class DesktopEntryChecks {
public:
    // A program that writes how it was started, its path and then its arguments, one a line, to `record`.
    static void writeRecorder(const std::filesystem::path& program, const std::filesystem::path& record) {
        std::filesystem::create_directories(program.parent_path());
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" << record.string() << "'\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // What desktop-file-validate says is wrong with the entry; empty when nothing is. Where the checker is not
    // installed that is said on the test's output and the entry counts as fine.
    static std::string validationProblems(const std::filesystem::path& entry) {
        gchar* found = g_find_program_in_path("desktop-file-validate");
        const bool installed = found != nullptr;
        g_free(found);
        if (!installed) {
            std::cerr << "desktop-file-validate is not installed (scripts/install-deps installs it): " << entry
                      << " was not validated\n";
            return {};
        }
        const auto log = std::filesystem::path(entry).concat(".validation");
        std::filesystem::remove(log);
        ChildProgram check("desktop-file-validate", {entry.string()}, {}, log);
        const auto code = check.waitForExit();
        const std::string said = readFile(log);
        std::filesystem::remove(log);
        return code == 0 ? std::string() : "exit " + std::to_string(code.value_or(-1)) + ": " + said;
    }

    // Has GIO start the entry with `files` (made file links, as a file manager hands them over) and waits for the
    // started program; what `record` then holds. Nothing when GIO refused the entry or could not start it.
    static std::optional<std::string> launch(const std::filesystem::path& entry,
                                             const std::vector<std::filesystem::path>& files,
                                             const std::filesystem::path& record) {
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
        if (!info) return std::nullopt;
        GList* uris = nullptr;
        for (const auto& file : files) uris = g_list_append(uris, g_filename_to_uri(file.c_str(), nullptr, nullptr));
        std::filesystem::remove(record);
        GPid pid = 0;
        const auto keepPid = [](GDesktopAppInfo*, GPid started, gpointer out) { *static_cast<GPid*>(out) = started; };
        const bool started = g_desktop_app_info_launch_uris_as_manager(info, uris, nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                                                                       nullptr, nullptr, keepPid, &pid, nullptr);
        g_list_free_full(uris, g_free);
        g_object_unref(info);
        if (!started || pid <= 0 || ::waitpid(pid, nullptr, 0) != pid) return std::nullopt;
        return readFile(record);
    }
};

} // namespace orvane::testing
