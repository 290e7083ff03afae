/*
 * Drives the General settings pane against a simulated file system, file panels, clipboard and
 * folder opener, with a real app state behind it. A shared bed builds the pane's model and counts
 * its change callbacks. Export and import run in two steps: the call opens a panel, and the test's
 * answer carries the work out and sets the note. Tests arrange files and faults first, act through
 * the model, then compare its text with what reached the simulated system.
 */
#include "UI/Settings/Model/GeneralPaneModel.hpp"

#include "Base/Support/Json.hpp"
#include "Core/App/AppStateBed.hpp"
#include "Core/Store/OrvaneBackup.hpp"
#include "Support/ProcessMemory.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvane {
namespace {

using test::AppStateBed;

const std::filesystem::path kAutostart = "/home/user/.config/autostart";
// The space in the path is deliberate: it makes the Exec line need quotes.
const std::filesystem::path kProgram = "/opt/orvane build/orvane";

// The General pane's rules on the simulated OS, with the real store and settings write path.
struct GeneralBed {
    GeneralBed() {
        // Creates /home/user/.config but not the autostart folder below it, so switching on has to
        // cope with that folder not being there yet.
        bed.sim.fileSystem->createDirectories(kAutostart.parent_path());
        model = make();
    }
    // Builds a pane from the bed as it stands now. A test that puts an autostart entry in place or
    // sets refusal has to call this again afterwards, since the constructor has already made a
    // model from the earlier state.
    std::shared_ptr<GeneralPaneModel> make() {
        auto made = GeneralPaneModel::make(
            {*bed.state, bed.sim.filePanels, bed.sim.clipboard, bed.sim.opener,
             DesktopEntryInstaller(*bed.sim.fileSystem, {"/home/user/.local/share/applications", kAutostart}, kProgram,
                                   refusal),
             bed.sim.platform.system, "0.1.0", "4f2c9e1"});
        // The callback captures the bed's address, so the bed must not be copied or moved. Models
        // made later add to the same counter.
        made->onChange = [this] { ++changes; };
        return made;
    }
    std::filesystem::path entry() const { return kAutostart / DesktopEntryInstaller::kFileName; }
    // A running total, so compare it before and after an action rather than with a fixed number.
    std::size_t behaviourWrites() const {
        // Every apply runs the Ring behaviour setters once, in this order; count the first of them.
        return static_cast<std::size_t>(std::count(bed.log.begin(), bed.log.end(), AppStateBed::behaviour().front()));
    }

    // Declared first and so destroyed last: the model, built on this bed's state and simulated
    // services, goes before them.
    AppStateBed bed;
    std::string refusal;
    std::shared_ptr<GeneralPaneModel> model;
    int changes = 0;
};

TEST(GeneralPaneModelTests, OpenAtLoginWritesAndRemovesTheAutostartEntry) {
    struct Case {
        const char* name;
        bool startsOn;
        bool wanted;
        // Called after the model is built and before the switch is used; null means nothing goes
        // wrong.
        std::function<void(sim::SimFileSystem&)> fault;
        bool endsOn;
        std::optional<std::string> problem;
    };
    const std::string path = (kAutostart / DesktopEntryInstaller::kFileName).string();
    // The switch ends where the file is, not where the user wanted it: a refused write leaves it
    // off, and a refused removal leaves it on because the entry is still there.
    const std::vector<Case> cases{
        {"on", false, true, nullptr, true, std::nullopt},
        {"off", true, false, nullptr, false, std::nullopt},
        {"off when already off", false, false, nullptr, false, std::nullopt},
        {"on refused", false, true, [&](sim::SimFileSystem& fs) { fs.failWrites(path, "Permission denied"); }, false,
         "Linux didn't accept that: Could not write " + path + ": Permission denied"},
        {"off refused", true, false, [](sim::SimFileSystem& fs) { fs.crashAfter(0); }, true,
         "Linux didn't accept that: Could not remove " + path + ": Killed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneralBed g;
        if (c.startsOn) g.bed.sim.fileSystem->put(g.entry(), "[Desktop Entry]\n");
        // The constructor's model predates the entry, so a fresh one is needed to find it.
        g.model = g.make();
        EXPECT_EQ(g.model->launchAtLogin(), c.startsOn);
        // The fault comes only after the starting state is set up and read, so it can hit nothing
        // but the switch itself.
        if (c.fault) c.fault(*g.bed.sim.fileSystem);
        g.model->setLaunchAtLogin(c.wanted);
        EXPECT_EQ(g.model->launchAtLogin(), c.endsOn);
        EXPECT_EQ(g.bed.sim.fileSystem->exists(g.entry()), c.endsOn);
        EXPECT_EQ(g.model->launchProblem(), c.problem);
        // One call gives exactly one notification, whether it succeeded, failed or had nothing to
        // do. Without it on failure, the view would not learn of the problem text.
        EXPECT_EQ(g.changes, 1);
    }

    // The entry starts the program by its absolute path, quoted for the space in it.
    GeneralBed g;
    g.model->setLaunchAtLogin(true);
    const auto text = g.bed.sim.fileSystem->contents(g.entry()).value_or("");
    EXPECT_NE(text.find("Exec=\"/opt/orvane build/orvane\"\n"), std::string::npos) << text;
    // A later success clears the earlier problem.
    g.bed.sim.fileSystem->crashAfter(0);
    // The removal fails and leaves a problem, which the retry after clearFaults must wipe.
    g.model->setLaunchAtLogin(false);
    EXPECT_TRUE(g.model->launchProblem());
    g.bed.sim.fileSystem->clearFaults();
    g.model->setLaunchAtLogin(false);
    EXPECT_FALSE(g.model->launchProblem());
}

// A program no entry may start is refused in the program's own words, and an entry written before can still go.
TEST(GeneralPaneModelTests, OpenAtLoginRefusedForTheProgramSaysWhyAndStaysOff) {
    GeneralBed g;
    // Set before make(), because the installer is handed the refusal when it is constructed.
    g.refusal = "Orvane can't be started from /tmp/.mount_x/orvane: other users can change /tmp.";
    g.bed.sim.fileSystem->put(g.entry(), "[Desktop Entry]\n");
    g.model = g.make();
    // Removal ignores the refusal. If it were checked here too, a user could not get rid of an
    // entry that was written earlier.
    g.model->setLaunchAtLogin(false);
    EXPECT_FALSE(g.model->launchAtLogin());
    EXPECT_FALSE(g.model->launchProblem());
    g.model->setLaunchAtLogin(true);
    EXPECT_FALSE(g.model->launchAtLogin());
    EXPECT_FALSE(g.bed.sim.fileSystem->exists(g.entry()));
    // The refusal appears alone, without the "Linux didn't accept that:" lead used when the file
    // system fails.
    EXPECT_EQ(g.model->launchProblem(), g.refusal);
}

TEST(GeneralPaneModelTests, ExportWritesTheBackupWhereTheUserChose) {
    GeneralBed g;
    // Returns with the panel open and nothing written; the rest happens when the panel is
    // answered.
    g.model->exportBackup();
    ASSERT_TRUE(g.bed.sim.filePanels->isAsking());
    EXPECT_EQ(g.bed.sim.filePanels->kind(), sim::SimFilePanels::Kind::save);
    EXPECT_EQ(g.bed.sim.filePanels->request().proposedName, "Orvane Backup.json");
    EXPECT_EQ(g.bed.sim.filePanels->request().filters, std::vector<std::string>{"JSON (*.json)"});

    // Cancelling changes nothing and says nothing.
    g.bed.sim.filePanels->answer(std::nullopt);
    EXPECT_FALSE(g.model->backupMessage());
    EXPECT_EQ(g.changes, 0);
    // With no message to show, the note falls back to this standing explanation.
    EXPECT_EQ(g.model->backupNote(), "One JSON file with every Ring, Custom Knob and setting. Import replaces "
                                     "everything atomically, or nothing if invalid.");

    g.bed.sim.fileSystem->createDirectories("/home/user/Backups");
    g.model->exportBackup();
    g.bed.sim.filePanels->answer("/home/user/Backups/Orvane Backup.json");
    EXPECT_EQ(g.model->backupNote(), "Exported to Orvane Backup.json.");
    const auto written = g.bed.sim.fileSystem->contents("/home/user/Backups/Orvane Backup.json");
    ASSERT_TRUE(written);
    // Reads the file back through the import parser, so this also proves that an export can be
    // parsed again.
    EXPECT_EQ(OrvaneBackup::fromJson(json::parse(*written)).settings, g.bed.state->settings());

    // The pane went away while the panel was open: the backup the user chose is still written.
    g.model->exportBackup();
    // Drops the bed's reference between the question and the answer, so the pending write cannot
    // rely on the pane still being held here.
    g.model.reset();
    g.bed.sim.filePanels->answer("/home/user/Backups/Later.json");
    EXPECT_TRUE(g.bed.sim.fileSystem->exists("/home/user/Backups/Later.json"));
    // The reset left no model, and the remaining steps need one.
    g.model = g.make();

    g.bed.sim.fileSystem->createDirectories("/home/user/locked");
    g.bed.sim.fileSystem->failWrites("/home/user/locked/b.json", "Permission denied");
    g.model->exportBackup();
    g.bed.sim.filePanels->answer("/home/user/locked/b.json");
    // The note gives the system's reason only, without the path, unlike the autostart message.
    EXPECT_EQ(g.model->backupNote(), "Couldn't export: Permission denied");
}

TEST(GeneralPaneModelTests, ImportReplacesEverythingOrNothing) {
    // A good backup made by another setup: a custom Ring, the master switch off and a coarse slider.
    OrvaneSettings theirs;
    // Both values differ from the bed's own settings, so an import that did nothing would show up
    // below.
    theirs.masterEnabled = false;
    theirs.scrubSensitivity = DetentSensitivity::coarse;
    RingsFile rings;
    rings.custom.push_back(RingDefinition::blank("imported-id", "Imported"));
    const auto good = json::pretty(OrvaneBackup{OrvaneBackup::currentVersion, rings, KnobsFile{}, theirs}.toJson());
    auto newer = OrvaneBackup{OrvaneBackup::currentVersion, rings, KnobsFile{}, theirs}.toJson();
    // Everything else in this backup stays valid, so the schema number alone must cause the
    // refusal.
    newer["orvaneBackup"] = 99;

    struct Case {
        const char* file;
        std::optional<std::string> contents; // none: the file cannot be read
        std::string message;
        bool imported;
    };
    // The rows cover a good file, JSON cut off before its closing brace, a schema that is too new,
    // and files that cannot be read. Each refusal starts with "Nothing changed:" and must leave
    // the state as it was.
    const std::vector<Case> cases{
        {"Orvane Backup.json", good, "Imported Orvane Backup.json.", true},
        {"notes.json", std::string("{\"hello\": 1"), "Nothing changed: notes.json isn't an Orvane backup.", false},
        {"future.json", json::pretty(newer), "Nothing changed: Made by a newer Orvane (schema 99).", false},
        {"locked.json", std::nullopt, "Nothing changed: Couldn't read locked.json.", false},
        // A text that already ends its sentence gets no second full stop.
        {"Backup.", std::nullopt, "Nothing changed: Couldn't read Backup.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        GeneralBed g;
        const std::string path = std::string("/home/user/") + c.file;
        g.bed.sim.fileSystem->put(path, c.contents.value_or(""));
        // The file exists even in this case, so what is tested is a failed read, not a missing
        // file.
        if (!c.contents) g.bed.sim.fileSystem->failReads(path);
        // Plain auto copies the values, so the import cannot alter the snapshots they are compared
        // with.
        const auto ringsBefore = g.bed.state->store().rings();
        const auto settingsBefore = g.bed.state->settings();
        const auto applied = g.behaviourWrites();

        g.model->importBackup();
        // Stops here if the wrong panel is open, since the answer would then go to a save.
        ASSERT_EQ(g.bed.sim.filePanels->kind(), sim::SimFilePanels::Kind::open);
        g.bed.sim.filePanels->answer(path);

        EXPECT_EQ(g.model->backupNote(), c.message);
        EXPECT_EQ(g.changes, 1);
        if (c.imported) {
            EXPECT_FALSE(g.bed.state->isMasterEnabled());
            EXPECT_EQ(g.bed.state->settings().scrubSensitivity, DetentSensitivity::coarse);
            EXPECT_EQ(g.bed.state->store().rings().custom.size(), ringsBefore.custom.size() + 1);
            // The whole import is applied in one go: one more round of setters, not one for each
            // changed setting.
            EXPECT_EQ(g.behaviourWrites(), applied + 1);
            // The running components took the imported master switch.
            EXPECT_FALSE(g.bed.state->coordinator().isSystemTriggersEnabled());
        } else {
            EXPECT_EQ(g.bed.state->store().rings(), ringsBefore);
            EXPECT_EQ(g.bed.state->settings(), settingsBefore);
            // A refused import must not reach the setters at all, even to write the same values
            // again.
            EXPECT_EQ(g.behaviourWrites(), applied);
            EXPECT_TRUE(g.bed.state->coordinator().isSystemTriggersEnabled());
        }
    }
}

TEST(GeneralPaneModelTests, ARefusedImportOfALargeFileGivesItsMemoryBack) {
    GeneralBed g;
    // Just under the size a backup may have: JSON that reads, of a great many small values, but no backup.
    const std::string path = "/home/user/notes.json";
    {
        // The text lives in an inner scope so that its memory is released before the baseline is
        // taken.
        std::string text = "{\"items\": [";
        while (text.size() < kMaxDataFileBytes - 1024 * 1024) text += "{\"name\": \"abcdefgh\", \"value\": 12345, \"list\": [1, 2, 3]},";
        // Each item ends in a comma, so a final 0 is needed to keep the array valid JSON.
        text += "0]}";
        g.bed.sim.fileSystem->put(path, text);
    }
    // The baseline includes the simulated file's contents. The peak is reset after it, or VmHWM
    // would still hold the high mark from building the text.
    const long before = testing::memoryKiB(::getpid(), "VmRSS");
    testing::resetPeakMemory(::getpid());

    g.model->importBackup();
    g.bed.sim.filePanels->answer(path);
    // The memory figures mean something only if the file was read and then refused, so any other
    // outcome ends the test.
    ASSERT_EQ(g.model->backupNote(), "Nothing changed: notes.json isn't an Orvane backup.");

    // Reading it took many times the file's size; once refused, nearly all of that is the system's again.
    const long took = testing::memoryKiB(::getpid(), "VmHWM") - before;
    const long kept = testing::memoryKiB(::getpid(), "VmRSS") - before;
    // Figures are in KiB. The allowance is a quarter of the peak growth, but at least 16 MiB so
    // that a small peak doesn't make the test fussy: 400 MiB taken allows 100 kept, 40 MiB taken
    // allows 16.
    EXPECT_LT(kept, std::max(took / 4, 16L * 1024)) << "took " << took / 1024 << " MB, kept " << kept / 1024 << " MB";
}

TEST(GeneralPaneModelTests, CopyInfoPutsTheRedactedReportOnTheClipboard) {
    GeneralBed g;
    EXPECT_FALSE(g.model->diagnosticsNote());
    // A clipboard that refuses must not lead to a claim that the report was copied.
    g.bed.sim.clipboard->refuseWrites();
    g.model->copyRedactedDiagnostics();
    EXPECT_FALSE(g.model->copiedDiagnostics());

    g.bed.sim.clipboard->refuseWrites(false);
    g.model->copyRedactedDiagnostics();
    EXPECT_TRUE(g.model->copiedDiagnostics());
    EXPECT_EQ(g.model->diagnosticsNote(),
              "Copied a redacted diagnostic summary (no Ring names, keystrokes, paths).");
    const auto text = g.bed.sim.clipboard->plainText().value_or("");
    // The version and build id are the two strings the bed passed to make.
    EXPECT_NE(text.find("App: Orvane 0.1.0 (4f2c9e1)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Linux: Debian GNU/Linux 12 (bookworm), kernel 6.1.0-sim\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Architecture: x86_64\n"), std::string::npos) << text;
    EXPECT_NE(text.find("No crash excerpt attached."), std::string::npos) << text;

    // A second copy writes a fresh report and changes nothing else.
    g.model->copyRedactedDiagnostics();
    // Copy was pressed three times, but the refused attempt does not count as a write, which
    // leaves two.
    EXPECT_EQ(g.bed.sim.clipboard->writeCount(), 2);
    EXPECT_TRUE(g.model->copiedDiagnostics());
}

TEST(GeneralPaneModelTests, ShowInFilesOpensTheDataFolder) {
    GeneralBed g;
    // The simulated opener is told of the folder first, so that the request to open it can
    // succeed.
    g.bed.sim.opener->addFolder(g.bed.state->store().directory());
    EXPECT_TRUE(g.model->showDataFolder());
    EXPECT_EQ(g.bed.sim.opener->openedFolders(),
              std::vector<std::filesystem::path>{g.bed.state->store().directory()});
}

TEST(GeneralPaneModelTests, TheVersionShowsWhatIsKnown) {
    GeneralBed g;
    EXPECT_EQ(g.model->versionLine(), "Version 0.1.0 (4f2c9e1)");

    // Null panels, clipboard and opener, and empty texts for version and build, for which the line
    // shows dashes.
    auto unknown = GeneralPaneModel::make({*g.bed.state, nullptr, nullptr, nullptr,
                                           DesktopEntryInstaller(*g.bed.sim.fileSystem, {}, kProgram), {}, "", ""});
    EXPECT_EQ(unknown->versionLine(), "Version — (—)");
    // Without panels or a clipboard the buttons do nothing.
    unknown->exportBackup();
    unknown->copyRedactedDiagnostics();
    EXPECT_FALSE(unknown->copiedDiagnostics());
}

TEST(GeneralPaneModelTests, RelativeTimeUsesShortUnits) {
    // Values are cut down, never rounded up: 59.9 stays 59 seconds, and 3599 s is 59 minutes, not
    // an hour. Anything below one second, negative times included, reads "now", and only days have
    // a separate plural.
    const std::vector<std::pair<double, const char*>> cases{
        {-5, "now"}, {0.4, "now"}, {1, "1 sec. ago"}, {59.9, "59 sec. ago"}, {60, "1 min. ago"},
        {3599, "59 min. ago"}, {7200, "2 hr. ago"}, {86400, "1 day ago"}, {4 * 86400 + 5, "4 days ago"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(GeneralPaneModel::relativeTime(seconds), text) << seconds;
}

} // namespace
} // namespace orvane
