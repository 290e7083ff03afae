/*
 * Lays out fake connector, backlight and other device files on disk for display code that takes a
 * folder as its root. The paths handed in are joined to sys(), and connector and backlight build
 * on write, so a test can mix them with raw files, folders and links. Paths must not start with a
 * slash, since joining an absolute path would drop the sys() part and touch the real system.
 */
#pragma once

#include "Platform/Linux/TempFolder.hpp"
#include "Support/EdidBlock.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvane::testing {

// A temporary folder shaped like /sys (and /dev beside it) for the display back-ends.
class SysfsFolder {
public:
    std::filesystem::path sys() const { return temp_.path() / "sys"; }
    std::filesystem::path dev() const { return temp_.path() / "dev"; }

    // Replaces the file when it exists, so a second call with the same path changes the value.
    void write(const std::filesystem::path& relative, const std::string& contents) const {
        const auto file = sys() / relative;
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream closes at the end of this statement, so the contents are on disk when
        // write returns.
        std::ofstream(file, std::ios::binary) << contents;
    }
    void folder(const std::filesystem::path& relative) const { std::filesystem::create_directories(sys() / relative); }
    void link(const std::filesystem::path& relative, const std::filesystem::path& target) const {
        std::filesystem::create_directories((sys() / relative).parent_path());
        // The target is stored as given; a relative one is resolved from the link's own folder,
        // not from sys().
        std::filesystem::create_directory_symlink(target, sys() / relative);
    }
    std::string read(const std::filesystem::path& relative) const {
        // Gives the first line without its newline, and an empty string when the file is missing.
        std::ifstream in(sys() / relative);
        std::string line;
        std::getline(in, line);
        return line;
    }

    // A connector folder under class/drm with its status and EDID.
    void connector(const std::string& name, bool connected, const std::vector<std::uint8_t>& edid = {}) const {
        write("class/drm/" + name + "/status", connected ? "connected\n" : "disconnected\n");
        // Built from the byte range, so zero bytes in the EDID are kept; without an EDID the file
        // exists but is empty.
        write("class/drm/" + name + "/edid", std::string(edid.begin(), edid.end()));
    }
    // A backlight device under class/backlight.
    void backlight(const std::string& name, const std::string& type, int max, int current) const {
        write("class/backlight/" + name + "/type", type + "\n");
        write("class/backlight/" + name + "/max_brightness", std::to_string(max) + "\n");
        write("class/backlight/" + name + "/brightness", std::to_string(current) + "\n");
    }

private:
    TempFolder temp_;
};

} // namespace orvane::testing
