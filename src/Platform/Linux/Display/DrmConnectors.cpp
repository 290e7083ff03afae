#include "Platform/Linux/Display/DrmConnectors.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace orvane::linux_platform {
namespace fs = std::filesystem;
namespace {

// A sysfs attribute, read with plain calls: one whose device goes away meanwhile fails the read (ENODEV), which the
// standard streams would throw. Nothing read here (a status word, an EDID of at most 256 blocks) is near the cap.
std::vector<std::uint8_t> contents(const fs::path& file) {
    constexpr std::size_t kMaxBytes = 64 * 1024;
    std::vector<std::uint8_t> bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    std::uint8_t buffer[4096];
    while (bytes.size() < kMaxBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            bytes.clear();
            break;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> i2cBusOf(const fs::path& connector) {
    std::error_code ec;
    // The DDC link points at the bus device; only its name matters.
    const fs::path ddc = fs::read_symlink(connector / "ddc", ec);
    if (!ec && isI2cBusName(ddc.filename().string())) return ddc.filename().string();
    // DisplayPort connectors carry their AUX channel's bus as a child.
    std::vector<std::string> children;
    for (const auto& entry : fs::directory_iterator(connector, ec)) {
        const auto name = entry.path().filename().string();
        if (isI2cBusName(name)) children.push_back(name);
    }
    if (children.empty()) return std::nullopt;
    return *std::min_element(children.begin(), children.end());
}

std::optional<std::string> backlightOf(const fs::path& connector, const fs::path& sysfsRoot) {
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sysfsRoot / "class" / "backlight", ec)) {
        const auto name = entry.path().filename().string();
        if (fs::is_directory(connector / name, ec)) names.push_back(name);
    }
    if (names.empty()) return std::nullopt;
    return *std::min_element(names.begin(), names.end());
}

} // namespace

std::string sysfsLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool isI2cBusName(const std::string& name) {
    static const std::regex pattern("i2c-[0-9]{1,6}");
    return std::regex_match(name, pattern);
}

std::vector<DrmConnector> drmConnectors(const fs::path& sysfsRoot) {
    static const std::regex connectorName("card[0-9]+-(.+)");
    std::vector<DrmConnector> result;
    std::error_code ec;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(sysfsRoot / "class" / "drm", ec)) folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
        std::smatch m;
        const std::string base = folder.filename().string();
        if (!std::regex_match(base, m, connectorName)) continue;
        DrmConnector c;
        c.name = m[1];
        c.connected = sysfsLine(folder / "status") == "connected";
        c.edid = contents(folder / "edid");
        c.i2cBus = i2cBusOf(folder);
        c.backlight = backlightOf(folder, sysfsRoot);
        result.push_back(std::move(c));
    }
    return result;
}

} // namespace orvane::linux_platform
