// What a packager's or a user's `cmake --install` puts on the system, read back as the desktop reads it.
#include "Core/Shell/DesktopEntryInstaller.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Sim/SimFileSystem.hpp"
#include "Support/DesktopEntryChecks.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Installs this build under `prefix`, into `destdir` when one is given; the exit code, and what it printed.
std::pair<std::optional<int>, std::string> install(const fs::path& prefix, const fs::path& log,
                                                   const std::string& destdir = {}) {
    testing::ChildProgram cmake(ORVANE_CMAKE, {"--install", ORVANE_BUILD_DIR, "--prefix", prefix.string()},
                                {{"DESTDIR", destdir}}, log);
    // Copying the program can take a while on a busy machine.
    const auto code = cmake.waitForExit(std::chrono::minutes(10));
    return {code, testing::readFile(log)};
}

std::string entryFor(const fs::path& program) {
    sim::SimFileSystem unused;
    return DesktopEntryInstaller(unused, {}, program).applicationEntry();
}

// `cmake --install --prefix` names another prefix than the one the build was configured with: the entry starts the
// program where this install put it, quoted and escaped as the program's own entries are (the same text, byte for
// byte), and the desktop starts that program with the pack it is asked to open.
TEST(Install, TheDesktopEntryStartsTheProgramWhereItWasInstalled) {
    testing::TempFolder temp;
    // A space made GIO refuse the entry; "%", "=", "$" and a quote each need an escape or a way round.
    const fs::path prefix = temp.path() / "my apps 100%=$HOME \"q\"";
    const auto [code, output] = install(prefix, temp.path() / "install.log");
    ASSERT_EQ(code, 0) << output;
    const fs::path program = prefix / "bin/orvane";
    const fs::path entry = prefix / "share/applications/app.orvane.Orvane.desktop";
    ASSERT_TRUE(fs::is_regular_file(program)) << output;
    EXPECT_EQ(testing::readFile(entry), entryFor(program)) << output;

    EXPECT_EQ(testing::DesktopEntryChecks::validationProblems(entry), "");

    // The installed program swapped for one that writes how it was started.
    const fs::path record = temp.path() / "started-as";
    fs::remove(program);
    testing::DesktopEntryChecks::writeRecorder(program, record);
    const fs::path pack = temp.path() / "Shared Tools.orvanering";
    std::ofstream(pack) << "{}";
    EXPECT_EQ(testing::DesktopEntryChecks::launch(entry, {pack}, record), program.string() + "\n" + pack.string() + "\n");
}

// What `program arguments` printed, and its exit code.
std::pair<std::optional<int>, std::string> run(const std::string& program, const std::vector<std::string>& arguments,
                                               const fs::path& log) {
    testing::ChildProgram child(program, arguments, {}, log);
    const auto code = child.waitForExit(std::chrono::minutes(10));
    return {code, testing::readFile(log)};
}

// A package is staged under DESTDIR; the entry names where the package puts the program, never the staging folder.
// The package's files for software centres and `man` come along: the metainfo is valid and names this version.
TEST(Install, AStagedInstallNamesTheFinalPlace) {
    testing::TempFolder temp;
    const fs::path stage = temp.path() / "stage";
    const auto [code, output] = install("/opt/Orvane Apps", temp.path() / "install.log", stage.string());
    ASSERT_EQ(code, 0) << output;
    EXPECT_TRUE(fs::is_regular_file(stage / "opt/Orvane Apps/bin/orvane")) << output;
    EXPECT_EQ(testing::readFile(stage / "opt/Orvane Apps/share/applications/app.orvane.Orvane.desktop"),
              entryFor("/opt/Orvane Apps/bin/orvane"))
        << output;
    EXPECT_TRUE(fs::is_regular_file(stage / "opt/Orvane Apps/share/man/man1/orvane.1.gz")) << output;

    const fs::path metainfo = stage / "opt/Orvane Apps/share/metainfo/app.orvane.Orvane.metainfo.xml";
    const auto [valid, said] = run("appstreamcli", {"validate", "--no-net", metainfo.string()}, temp.path() / "as.log");
    EXPECT_EQ(valid, 0) << said;
    EXPECT_NE(testing::readFile(metainfo).find("<release version=\"" ORVANE_VERSION "\""), std::string::npos)
        << "the newest release in the metainfo is not " ORVANE_VERSION;
}

// The manual page describes every option `orvane --help` lists, in troff's spelling ("\-\-help").
TEST(ManPage, DescribesEveryOptionTheHelpLists) {
    testing::TempFolder temp;
    const auto [code, help] = run(ORVANE_PROGRAM, {"--help"}, temp.path() / "help.log");
    ASSERT_EQ(code, 0) << help;
    const std::string page = testing::readFile(ORVANE_SOURCE_DIR "/packaging/orvane.1");
    ASSERT_FALSE(page.empty());

    // An option line: "  -h, --help   show this text", "  --settings <pane>   open ..." or one option's names.
    const std::regex optionLine(R"(^  (-[^ ,]*(, -[^ ,]*)*)( <[^>]*>)?  )");
    const std::regex flag(R"(-[-a-z]+)");
    std::istringstream lines(help);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch names;
        if (!std::regex_search(line, names, optionLine)) continue;
        const std::string listed = names[1];
        for (std::sregex_iterator it(listed.begin(), listed.end(), flag), end; it != end; ++it) {
            ++options;
            std::string troff;
            for (const char c : it->str()) troff += c == '-' ? std::string("\\-") : std::string(1, c);
            // Found as a whole word: "\-\-settings" does not count for "\-\-set".
            bool found = false;
            for (auto at = page.find(troff); at != std::string::npos && !found; at = page.find(troff, at + 1)) {
                const char next = at + troff.size() < page.size() ? page[at + troff.size()] : ' ';
                found = !std::islower(static_cast<unsigned char>(next)) && next != '\\';
            }
            EXPECT_TRUE(found) << it->str() << " is not in the manual page";
        }
    }
    EXPECT_GT(options, 10) << help;
}

} // namespace
} // namespace orvane
