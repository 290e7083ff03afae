#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace orvane::testing {

// A folder of the test's own that no other user can change, nor any folder on the way to it: where a test puts a
// program that a desktop entry may name. The program refuses to name one that lies where others could swap it (a
// build in the temporary folder, say), so a test that needs a program it accepts starts a copy from here, wherever
// the build lies. Beside the test program when that place qualifies, else in the user's cache folder. Removed at
// the end.
class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code error;
        std::vector<std::filesystem::path> bases{std::filesystem::read_symlink("/proc/self/exe", error).parent_path()};
        if (const char* home = std::getenv("HOME"); home && *home) bases.push_back(std::filesystem::path(home) / ".cache");
        for (const auto& base : bases) {
            std::filesystem::create_directories(base, error);
            if (base.empty() || !ownersAloneChange(base)) continue;
            std::string pattern = (base / "orvane-private-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) continue;
            path_ = pattern;
            ::chmod(path_.c_str(), 0755);
            return;
        }
        problem_ = "no folder that only its owner can change was found beside the test program or in $HOME/.cache";
    }
    ~PrivateFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Why no such folder could be made; empty when it was.
    const std::string& problem() const { return problem_; }

    // A copy of `program` under `relative` in this folder (its own name by default), executable; empty on failure.
    std::filesystem::path copyOf(const std::filesystem::path& program, const std::filesystem::path& relative = {}) const {
        const auto copy = path_ / (relative.empty() ? program.filename() : relative);
        std::error_code error;
        std::filesystem::create_directories(copy.parent_path(), error);
        if (!std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing, error))
            return {};
        ::chmod(copy.c_str(), 0755);
        return copy;
    }

private:
    // Whether only `folder`'s owners (this user or the system) can change it and every folder above it.
    static bool ownersAloneChange(const std::filesystem::path& folder) {
        std::error_code error;
        for (auto path = std::filesystem::canonical(folder, error); !error; path = path.parent_path()) {
            struct stat info {};
            if (::stat(path.c_str(), &info) != 0) return false;
            if (info.st_uid != 0 && info.st_uid != ::geteuid()) return false;
            if ((info.st_mode & S_IWOTH) != 0) return false;
            if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != 0 && info.st_gid != ::getegid()) return false;
            if (path == path.parent_path()) return true;
        }
        return false;
    }

    std::filesystem::path path_;
    std::string problem_;
};

} // namespace orvane::testing
