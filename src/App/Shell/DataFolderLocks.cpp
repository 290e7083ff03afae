#include "App/Shell/DataFolderLocks.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace orvane {

namespace {

// The lock file of all displays; each display's is this + "-" + its instance name.
constexpr std::string_view kSharedLock = ".orvane-running";

// FNV-1a: the same on every build, so programs of different builds meet under one claim.
std::uint64_t stableHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

DataFolderLocks::DataFolderLocks(std::filesystem::path folder, FileSystem& files)
    : folder_(std::move(folder)), repair_(folder_, files) {}

std::string DataFolderLocks::sharedLockName() { return std::string(kSharedLock); }

std::string DataFolderLocks::displayLockName(const std::string& instanceName) {
    return std::string(kSharedLock) + "-" + instanceName;
}

DataFolderLocks::Holding DataFolderLocks::hold(const std::string& name, int operation) {
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    const auto path = folder_ / name;
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat entry {};
        const bool there = ::lstat(path.c_str(), &entry) == 0;
        std::string what = there ? LockFile::unlike(entry) : std::string();
        if (what.empty()) {
            int error = 0;
            if (LockFile file = LockFile::open(path, error); file.isOpen()) {
                Holding holding;
                if (const int locked = file.lock(operation); locked == 0) {
                    holding.hold = Hold::held;
                    holding.file = std::move(file);
                } else if (locked == EWOULDBLOCK) {
                    holding.hold = Hold::taken;
                    holding.holder = file.holder();
                } else {
                    holding.error = "Orvane can't lock " + path.string() + " (" + std::strerror(locked) + ")";
                }
                return holding;
            }
            // Changed since it was looked at (made, removed or replaced by someone else meanwhile): looked at again.
            if (error == ESTALE || (!there && ::lstat(path.c_str(), &entry) == 0)) continue;
            // Nothing was there and nothing can be made: no lock file, and no data either.
            if (!there) {
                return {Hold::impossible, {},
                        "Orvane can't write in " + folder_.string() + " (" + std::strerror(error) +
                            "): nothing Orvane changes will be saved",
                        std::nullopt};
            }
            what = "a file Orvane can't open";
        }
        if (auto why = repair_.setAside(name, entry, what); !why.empty()) {
            return {Hold::blocked, {}, std::move(why), std::nullopt};
        }
    }
    return {Hold::blocked, {}, "Orvane can't hold " + path.string() + ", as something keeps taking its place",
            std::nullopt};
}

std::string DataFolderLocks::claimName(const std::string& instanceName) const {
    // The folder however a start reaches it (through a link, with "..", by another spelling of the same path).
    std::error_code failed;
    auto folder = std::filesystem::weakly_canonical(folder_, failed);
    if (failed) folder = folder_.lexically_normal();
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(stableHash(folder.string() + '\0' + instanceName)));
    return std::string("claim-") + hash;
}

} // namespace orvane
