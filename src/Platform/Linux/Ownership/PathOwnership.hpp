#pragma once

#include <filesystem>
#include <string>

namespace orvane::linux_platform {

// Folders on the way that others may write to but whose sticky bit keeps them from renaming or removing what is
// not theirs (as /tmp does).
enum class StickyFolders {
    refused, // for what must stay the user's beyond this session: /tmp is emptied, and its names are free for anyone
    allowed, // for what the user holds only while it runs, in a folder of their own
};

// Empty when no other user can change what `path` names, nor make it first where it does not exist yet. The path,
// as written and with its links resolved, runs through folders that belong to this user or to root; the last of them
// that exists (where anything new would be made) is writable by them alone, and so is every folder above it, except
// that `sticky` may let a sticky one pass. A folder writable by the user's own group counts as the user's: with a
// group of its own per user, as most distributions make them, that is the user alone. Else why not, in words for the
// user ("other users can change /srv/shared").
std::string whyOthersCanChange(const std::filesystem::path& path, StickyFolders sticky);

} // namespace orvane::linux_platform
