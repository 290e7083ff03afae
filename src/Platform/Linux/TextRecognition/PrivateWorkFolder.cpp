#include "Platform/Linux/TextRecognition/PrivateWorkFolder.hpp"

#include "Base/Support/Log.hpp"

#include <cstdlib>

namespace orvane::linux_platform {

std::unique_ptr<PrivateWorkFolder> PrivateWorkFolder::make(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        logLine("Orvane: no temporary directory for a work folder: " + error.message());
        return nullptr;
    }
    // mkdtemp makes a new folder (never an existing one) with mode 0700 in one step.
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        logLine("Orvane: could not make a work folder under " + base.string());
        return nullptr;
    }
    return std::unique_ptr<PrivateWorkFolder>(new PrivateWorkFolder(pattern));
}

PrivateWorkFolder::~PrivateWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace orvane::linux_platform
