#pragma once

#include "Platform/Linux/TempFolder.hpp"
#include "Support/Patience.hpp"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// Private XDG data and config folders with the test's own desktop entries, set up once per test program (GIO reads
// the folders once per process). Every entry runs `record.sh`, which writes the arguments it was given, one a line,
// to a file named after its first Exec argument, so a test sees what each launch handed over.
class DesktopTestFolders {
public:
    static DesktopTestFolders& shared() {
        static DesktopTestFolders folders;
        return folders;
    }

    const std::filesystem::path& root() const { return temp_.path(); }
    std::filesystem::path applications() const { return root() / "data" / "applications"; }
    std::filesystem::path record(const std::string& tag) const { return root() / ("launched-" + tag); }

    // The lines the launch tagged `tag` recorded (taking them, so the next launch records afresh), waiting as long as
    // the machine needs for the launched program to write them.
    std::vector<std::string> waitForRecord(const std::string& tag) const {
        std::string text;
        // The script ends what it writes with a line of its own, so a half-written file is never read.
        const auto whole = [&] {
            std::ifstream in(record(tag));
            std::stringstream content;
            content << in.rdbuf();
            text = content.str();
            return text.size() >= 4 && text.compare(text.size() - 4, 4, "END\n") == 0;
        };
        if (!testing::waitUntil(whole, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }))
            return {"(nothing recorded)"};
        std::vector<std::string> lines;
        std::istringstream split(text.substr(0, text.size() - 4));
        for (std::string line; std::getline(split, line);) lines.push_back(line);
        std::filesystem::remove(record(tag));
        return lines;
    }

private:
    DesktopTestFolders() {
        std::filesystem::create_directories(applications());
        std::filesystem::create_directories(root() / "config");
        std::filesystem::create_directories(root() / "home");
        const auto script = root() / "record.sh";
        write(script, "#!/bin/sh\ntag=\"$1\"\nshift\nout=\"" + root().string() +
                          "/launched-$tag\"\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo END; } > "
                          "\"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
        ::chmod(script.c_str(), 0755);
        const std::string run = script.string();
        entry("orvane-test-viewer.desktop", "Name=Test Viewer\nIcon=test-viewer\nExec=" + run +
                                                " viewer %U\nMimeType=x-scheme-handler/orvanetest;inode/directory;\n");
        entry("org.orvane.TestClient.desktop",
              "Name=Orvane Test Client\nIcon=/usr/share/icons/test-client.png\nExec=" + run +
                  " client %F\nStartupWMClass=OrvaneTestClient\n");
        entry("firefox.desktop", "Name=Firefox Stand-in\nExec=" + run + " firefox %u\n");
        entry("plainapp.desktop", "Name=Plain App\nExec=" + run + " plain\n");
        entry("broken-quotes.desktop", "Name=Broken Quotes\nExec=" + run + " broken \"unterminated\n");
        std::filesystem::copy_file(script, root() / "vanishing.sh");
        entry("vanishing.desktop", "Name=Vanishing\nExec=" + (root() / "vanishing.sh").string() + " vanishing\n");
        entry("missing-program.desktop", "Name=Missing Program\nExec=/nonexistent/orvane-program\n");
        // Its program is there, the folder it is to run in is not: it fails only once its start is under way.
        entry("nowhere.desktop", "Name=Nowhere\nExec=" + run + " nowhere\nPath=/nonexistent/orvane-folder\n");
        write(root() / "config" / "mimeapps.list",
              "[Default Applications]\nx-scheme-handler/orvanetest=orvane-test-viewer.desktop\n"
              "inode/directory=orvane-test-viewer.desktop\n");
        ::setenv("XDG_DATA_DIRS", (root() / "data").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root() / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root() / "config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root() / "config").c_str(), 1);
    }

    void entry(const std::string& id, const std::string& body) {
        write(applications() / id, "[Desktop Entry]\nType=Application\n" + body);
    }
    static void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

    TempFolder temp_;
};

} // namespace orvane::testing
