#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::linux_platform {

// Why `folder` can't be a folder private to the user (0700, theirs), made when missing in a folder where no other user
// can change or add entries, as whyOthersCanChange judges it and the folders above it; empty once it is one.
std::string preparePrivateFolder(const std::filesystem::path& folder);

// The user's home as the toolkit takes it: $HOME, else the root folder.
std::filesystem::path usersHome();

// The places for what the program keeps for the user alone while it runs (its locks, its sockets, its links), best
// first: $XDG_RUNTIME_DIR/orvane, then orvane in the user's cache folder ($XDG_CACHE_HOME, else `home`/.cache). Each
// is to be made ready with preparePrivateFolder before anything goes in it.
std::vector<std::filesystem::path> usersPrivateFolders(const std::filesystem::path& home = usersHome());

// The first of `folders` that preparePrivateFolder makes ready and `fits` takes; none when none can be had, and then
// `why` says why not for each.
std::optional<std::filesystem::path> firstPrivateFolder(
    const std::vector<std::filesystem::path>& folders, std::string& why,
    const std::function<bool(const std::filesystem::path&)>& fits = nullptr);

// Whether the entry `name` in the folder open at `at` (AT_FDCWD: `name` is a path) is a link of this user's, not
// following it.
bool isOwnLink(int at, const char* name);
bool isOwnLink(const std::string& path);

// Whether the process `pid` has ended: asked with no signal, the system knows no such process (one that runs as
// another user is refused, so still there).
bool processHasEnded(pid_t pid);

// Removes from the private `folder` what processes that ended left behind there: each entry of the user's own that
// `leftBy` names the process of (none: not one of these), where that process has ended. Links are removed, never
// followed; a folder only when it holds nothing but the names `inside` allows, as the user's alone (0700).
void removeLeftBehind(const std::filesystem::path& folder,
                      const std::function<std::optional<pid_t>(std::string_view)>& leftBy,
                      const std::vector<std::string>& inside = {});

} // namespace orvane::linux_platform
