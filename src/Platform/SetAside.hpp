#pragma once

#include "Platform/FileSystem.hpp"

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

// Keeping an unusable data file: it gets the further name "<stem>-unreadable-<unix seconds>.json" in its folder,
// numbered "-2", "-3" … before ".json" when that name is taken, so a file set aside earlier is never replaced. Each
// name is taken by creating it, so no two files are ever given the same one, whenever and by whom they are kept.
// A data file that is the user's link to a file of theirs, which saves are written through to, is kept beside
// that file instead, where a second name moves no bytes, and the link keeps leading to it. Behind any other link,
// a copy of the user's file is kept here when it can be made; another user's file, or one that can't be copied,
// is not kept and stays where the link leads, losing nothing when the link goes.
struct SetAside {
    static constexpr int maxNumber = 100;

    // The name the file is now also kept under, or its path when that is beside the file a link leads to.
    std::optional<std::string> keptAs;
    // How it went (FileSystem::keepCopy): kept, nothing of the user's to keep here, or not kept.
    KeepResult::Status status = KeepResult::Status::failed;
    std::string error; // why it could not be kept or copied, when it was not

    // Whether the entry may now leave its place without losing anything.
    bool mayGo() const { return status != KeepResult::Status::failed; }

    // A file to keep later, once it can be: file `name`'s set-aside name as of `unixSeconds`.
    struct Due {
        std::string name;
        double unixSeconds = 0;
    };

    static std::string nameFor(const std::string& name, double unixSeconds, int number) {
        const auto stem = std::filesystem::path(name).stem().string();
        const auto seconds = static_cast<long long>(std::trunc(unixSeconds));
        const auto suffix = number > 1 ? "-" + std::to_string(number) : std::string();
        return stem + "-unreadable-" + std::to_string(seconds) + suffix + ".json";
    }

    // The first of the file's set-aside names that nothing has, if any.
    static std::optional<std::string> freeName(FileSystem& files, const std::filesystem::path& folder,
                                               const std::string& name, double unixSeconds) {
        for (int number = 1; number <= maxNumber; ++number) {
            auto candidate = nameFor(name, unixSeconds, number);
            if (!files.exists(folder / candidate)) return candidate;
        }
        return std::nullopt;
    }

    // Gives file `name` in `folder` its set-aside name. It may leave its own name, as it is about to be replaced or
    // removed.
    static SetAside keep(FileSystem& files, const std::filesystem::path& folder, const std::string& name,
                         double unixSeconds) {
        return keep(files, folder / name, folder, name, unixSeconds);
    }

    // Gives the file at `from` (a copy that stands for file `name` in `folder`) the set-aside name of `name`.
    static SetAside keep(FileSystem& files, const std::filesystem::path& from, const std::filesystem::path& folder,
                         const std::string& name, double unixSeconds) {
        // A save writes through such a link over the file it leads to, which must be kept first: a copy of it here
        // could be too large to make, and then nothing would be.
        if (const auto linked = files.linkedFile(from)) {
            const auto beside = linked->parent_path();
            auto kept = keepIn(files, *linked, beside, name, unixSeconds, FileSystem::Keeping::inPlace);
            if (kept.keptAs) kept.keptAs = (beside / *kept.keptAs).string();
            return kept;
        }
        return keepIn(files, from, folder, name, unixSeconds, FileSystem::Keeping::mayMove);
    }

private:
    static SetAside keepIn(FileSystem& files, const std::filesystem::path& from, const std::filesystem::path& folder,
                           const std::string& name, double unixSeconds, FileSystem::Keeping keeping) {
        for (int attempt = 0; attempt < maxNumber; ++attempt) {
            const auto candidate = freeName(files, folder, name, unixSeconds);
            if (!candidate) break;
            const auto result = files.keepCopy(from, folder / *candidate, keeping);
            if (result.ok()) return {candidate, result.status, ""};
            if (result.status != KeepResult::Status::failed) return {std::nullopt, result.status, result.error};
            // Taken in the meantime: try the next free name; any other failure will not improve with another.
            if (!files.exists(folder / *candidate)) return {std::nullopt, result.status, result.error};
        }
        return {std::nullopt, KeepResult::Status::failed, "every set-aside name is taken"};
    }
};

} // namespace orvane
