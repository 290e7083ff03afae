#include "Platform/Linux/TextRecognition/PrivateWorkFolder.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Ownership/PrivateFolder.hpp"

#include <cstdlib>

namespace orvane::linux_platform {

std::unique_ptr<PrivateWorkFolder> PrivateWorkFolder::make(const std::string& prefix) {
    // Never the system's temporary folder: another user could watch what goes in there, or make the name first.
    std::string why;
    const auto base = firstPrivateFolder(usersPrivateFolders(), why);
    if (!base) {
        logLine("Orvane: no folder of the user's alone for a work folder: " + why);
        return nullptr;
    }
    // mkdtemp makes a new folder (never an existing one) with mode 0700 in one step.
    std::string pattern = (*base / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        logLine("Orvane: could not make a work folder under " + base->string());
        return nullptr;
    }
    return std::unique_ptr<PrivateWorkFolder>(new PrivateWorkFolder(pattern));
}

PrivateWorkFolder::~PrivateWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace orvane::linux_platform
