#include "Core/Shell/DesktopEntryInstaller.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Sim/SimFileSystem.hpp"
#include "Support/DesktopEntryChecks.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

using testing::DesktopEntryChecks;

// The desktop's own reader must start the program at exactly its path, however odd the path, with the files it
// is given; and the entry must pass the desktop's checker wherever the path can be written in an entry at all.
TEST(DesktopEntryInstallerGio, TheDesktopStartsTheProgramAtItsPathWhole) {
    testing::TempFolder temp;
    sim::SimFileSystem unused;
    const auto record = temp.path() / "started-as";
    const auto pack = temp.path() / "a pack.orvanering";
    std::ofstream(pack) << "{}";
    for (const std::string name : {"plain/orvane", "my apps/orvane", "a \"q\" $HOME `x` \\b/orvane", "100%/orvane",
                                   "a=b/orvane", "a=b%/orvane", "a=b %HOME%/or=vane%", "tab\there/orvane",
                                   "orvane\r", "orvane\v", "orvane\f"}) {
        const auto program = temp.path() / name;
        DesktopEntryChecks::writeRecorder(program, record);
        const DesktopEntryInstaller installer(unused, {temp.path(), temp.path()}, program);
        for (const bool autostart : {false, true}) {
            const std::string text = autostart ? installer.autostartEntry() : installer.applicationEntry();
            SCOPED_TRACE(text);
            const auto entry = temp.path() / "entry.desktop";
            std::ofstream(entry) << text;
            // A string value holds no control character but those it has escapes for.
            if (name.find_first_of("\v\f") == std::string::npos) {
                EXPECT_EQ(DesktopEntryChecks::validationProblems(entry), "");
            }
            // The session starts the program alone; the menu's entry hands it the files to open.
            const std::vector<std::filesystem::path> files = autostart ? std::vector<std::filesystem::path>{}
                                                                       : std::vector<std::filesystem::path>{pack};
            EXPECT_EQ(DesktopEntryChecks::launch(entry, files, record),
                      program.string() + "\n" + (autostart ? "" : pack.string() + "\n"));
        }
    }
}

} // namespace
} // namespace orvane
