/*
 * Checks where the program's files go and how JsonFilePreferences loads, saves and recovers its
 * file. The path functions take the environment's values as arguments, so those tests change no
 * variables. The preferences tests change values through one object and mostly open the same path
 * with a new one, which shows what really reached the disk. Trouble while loading shows up in
 * recoveryNotes, trouble while saving through the onSaveOutcome callback. Most tests use real
 * files in a temporary folder; the one that needs a failing copy uses the simulated file system.
 */
#include "Base/Support/Log.hpp"
#include "Platform/Linux/JsonFilePreferences.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/LinuxPlatform.hpp"
#include "Platform/Sim/SimFileSystem.hpp"
#include "TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::linux_platform {
namespace {

TEST(LinuxPlatform, DataFolderFollowsXdgConfigHome) {
    EXPECT_EQ(dataFolder("/x/config", "/home/u"), std::filesystem::path("/x/config/Orvane"));
    EXPECT_EQ(dataFolder(nullptr, "/home/u"), std::filesystem::path("/home/u/.config/Orvane"));
    EXPECT_EQ(dataFolder("", "/home/u"), std::filesystem::path("/home/u/.config/Orvane"));
    EXPECT_EQ(dataFolder("relative", "/home/u"), std::filesystem::path("/home/u/.config/Orvane"));
}

// The ramps as found go to the runtime folder only where no other user can put a file there, or swap the one written;
// else to the data folder.
TEST(LinuxPlatform, SavedRampsStayWhereOnlyTheUserCanChangeThem) {
    const testing::TempFolder temp;
    const auto runtime = temp.path() / "runtime", data = temp.path() / "data";
    std::filesystem::create_directory(runtime);
    // Set explicitly, since the mode of a new folder depends on the umask, and the result below
    // depends on the mode.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    EXPECT_EQ(savedRampsFile(data, runtime.c_str()), runtime / "orvane-gamma-ramps.json");
    EXPECT_EQ(savedRampsFile(data, nullptr), data / "gamma-ramps.json");
    EXPECT_EQ(savedRampsFile(data, "relative"), data / "gamma-ramps.json");
    // An absolute path isn't enough: /tmp is normally open to every user, so the data folder is
    // chosen.
    EXPECT_EQ(savedRampsFile(data, "/tmp"), data / "gamma-ramps.json");
    // The same folder with only its mode changed now gives the other answer, so the permissions
    // are looked at on each call.
    std::filesystem::permissions(runtime, std::filesystem::perms::all);
    EXPECT_EQ(savedRampsFile(data, runtime.c_str()), data / "gamma-ramps.json");
}

TEST(JsonFilePreferences, ValuesSurviveAReload) {
    testing::TempFolder temp;
    auto fs = std::make_shared<LinuxFileSystem>();
    // The Orvane folder doesn't exist yet, so the first save has to create it.
    const auto path = temp.path() / "Orvane" / "preferences.json";
    {
        // This object is gone before the reload, so the second one can only get its values from
        // the file.
        JsonFilePreferences prefs(fs, std::make_shared<ManualWallClock>(), path);
        prefs.set("orvane.micLevelBeforeMute", 0.4);
        prefs.set("orvane.triggerKey", "fn");
        prefs.remove("orvane.triggerKey");
    }
    JsonFilePreferences reloaded(fs, std::make_shared<ManualWallClock>(), path);
    EXPECT_EQ(reloaded.value("orvane.micLevelBeforeMute"), nlohmann::json(0.4));
    // A removed key has to come back as no value at all, not as a JSON null.
    EXPECT_FALSE(reloaded.value("orvane.triggerKey").has_value());
}

TEST(JsonFilePreferences, AnUnusableFileIsSetAsideWithANoteBeforeAnythingReplacesIt) {
    testing::TempFolder temp;
    auto fs = std::make_shared<LinuxFileSystem>();
    auto clock = std::make_shared<ManualWallClock>();
    // A fixed time makes the names of the files set aside predictable, and makes all the cases
    // below share the same second.
    clock->set(1'700'000'000);
    const auto path = temp.path() / "preferences.json";
    // Each call loads the file afresh, so it shows what a new start of the program would find.
    const auto open = [&] { return JsonFilePreferences(fs, clock, path); };

    struct Case {
        std::string bytes;
        std::string reason;
    };
    // In turn: broken syntax, a valid document whose top level is a list, and 100000 nested lists.
    // The last is well formed, yet must be turned down like broken syntax instead of exhausting
    // the stack.
    const std::vector<Case> cases{
        {"{not json", "it isn't valid JSON"},
        {"[1, 2]", "it's valid JSON but not in the form Orvane saves"},
        {std::string(100000, '[') + std::string(100000, ']'), "it isn't valid JSON"},
    };
    int number = 1;
    for (const auto& c : cases) {
        ASSERT_TRUE(fs->writeAtomically(path, c.bytes).ok());
        ScopedLogCapture log;
        auto prefs = open();
        // The first file is kept as preferences-unreadable-1700000000.json. As the time never
        // moves, the next two would collide with it, so they end in -2.json and -3.json.
        const auto keptAs = "preferences-unreadable-1700000000" +
                            (number > 1 ? "-" + std::to_string(number) : std::string()) + ".json";
        ++number;
        EXPECT_EQ(prefs.recoveryNotes(), std::vector<std::string>{"preferences.json couldn't be used (" + c.reason +
                                                                  "). Orvane started from defaults and kept your "
                                                                  "file as " +
                                                                  keptAs + "."});
        EXPECT_TRUE(log.contains("Orvane: preferences.json couldn't be used"));
        EXPECT_EQ(fs->read(temp.path() / keptAs).data, c.bytes); // earlier ones are never replaced
        EXPECT_FALSE(prefs.value("anything").has_value());
        // Once the bad file has been set aside, saving works again. The next start loads the new
        // value and has no note, so the user is told of one bad file only once.
        prefs.set("k", true);
        EXPECT_EQ(open().value("k"), nlohmann::json(true));
        EXPECT_TRUE(open().recoveryNotes().empty());
    }

    // A pipe in its place neither blocks nor stays in the way.
    ASSERT_TRUE(fs->remove(path).ok());
    // mkfifo fails if the path exists, hence the removal above. Opening a pipe for reading
    // normally waits for a writer, so a load that didn't allow for this would hang here.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const auto notes = open().recoveryNotes();
    ASSERT_EQ(notes.size(), 1u);
    // Finding the text at position 0 means the note starts with it; the rest, with the name of the
    // kept file, is left open.
    EXPECT_EQ(notes[0].rfind("preferences.json couldn't be used (it can't be read: Not a regular file).", 0), 0u);
}

TEST(JsonFilePreferences, AFileThatCannotBeSetAsideIsNeverWrittenOver) {
    auto fs = std::make_shared<sim::SimFileSystem>();
    const std::filesystem::path path = "/home/u/.config/Orvane/preferences.json";
    fs->put(path, "{damaged");
    // The text given here comes back in the note below, so the user sees the actual cause.
    fs->failCopies(path, "Read-only file system");
    JsonFilePreferences prefs(fs, std::make_shared<ManualWallClock>(), path);
    EXPECT_EQ(prefs.recoveryNotes(),
              std::vector<std::string>{"preferences.json couldn't be used (it isn't valid JSON). Orvane started from "
                                       "defaults; your file stays where it is, as it couldn't be set aside "
                                       "(Read-only file system)."});
    std::vector<std::optional<std::string>> told;
    prefs.onSaveOutcome([&](const std::string&, const std::optional<std::string>& failure) { told.push_back(failure); });
    // The change is held in memory but not saved, because the damaged file is the only copy of the
    // user's data. The callback gets the reason for the refusal.
    prefs.set("k", true);
    EXPECT_EQ(prefs.value("k"), nlohmann::json(true)); // kept for this run
    EXPECT_EQ(fs->contents(path), "{damaged");
    EXPECT_EQ(told, (std::vector<std::optional<std::string>>{"the unusable file is kept in its place"}));
}

// A save that fails is told once with its real cause, and its end once the file saves again with the change kept.
TEST(JsonFilePreferences, AFailedSaveIsToldOnceAndItsEndWhenTheFileSavesAgain) {
    testing::TempFolder temp;
    auto fs = std::make_shared<LinuxFileSystem>();
    const auto path = temp.path() / "preferences.json";
    JsonFilePreferences prefs(fs, std::make_shared<ManualWallClock>(), path);
    std::vector<std::pair<std::string, std::optional<std::string>>> told;
    prefs.onSaveOutcome([&](const std::string& name, const std::optional<std::string>& failure) {
        told.emplace_back(name, failure);
    });
    // A folder in the file's place makes the save fail even for root, whom permission bits
    // wouldn't stop. The preferences were opened before it existed, so loading plays no part.
    std::filesystem::create_directories(path);
    prefs.set("a", 1);
    prefs.set("b", 2);
    // This removes a folder only if it is empty, so the failed saves must have left nothing
    // inside.
    std::filesystem::remove(path);
    prefs.remove("b");
    // Two failures and one success give two calls: setting "a" reports the folder, setting "b"
    // fails the same way and stays silent, and removing "b" saves and reports the end with an
    // empty optional.
    EXPECT_EQ(told, (std::vector<std::pair<std::string, std::optional<std::string>>>{
                        {"preferences.json", "Is a folder"}, {"preferences.json", std::nullopt}}));
    // The save made for "a" failed, yet its value is in the file: a later save writes all the
    // values held, not just the latest change.
    EXPECT_EQ(JsonFilePreferences(fs, std::make_shared<ManualWallClock>(), path).value("a"), nlohmann::json(1));
}

// Preferences that would make a file larger than a start reads are not saved: the file keeps the last values a
// start can load, and the failure is told until a save fits again.
TEST(JsonFilePreferences, AFileTooLargeToLoadIsNeverWritten) {
    testing::TempFolder temp;
    auto fs = std::make_shared<LinuxFileSystem>();
    const auto path = temp.path() / "preferences.json";
    JsonFilePreferences prefs(fs, std::make_shared<ManualWallClock>(), path);
    std::vector<std::optional<std::string>> told;
    prefs.onSaveOutcome([&](const std::string&, const std::optional<std::string>& failure) { told.push_back(failure); });
    prefs.set("a", 1);
    const auto saved = fs->read(path).data;
    // The value alone is as long as the limit, so with its key and quotes the file is bound to
    // exceed it.
    prefs.set("big", std::string(kMaxDataFileBytes, 'x'));
    EXPECT_EQ(fs->read(path).data, saved);
    prefs.remove("big");
    // The first save of "a" isn't in the list: a success is told only when it ends a failure.
    EXPECT_EQ(told, (std::vector<std::optional<std::string>>{"it would be larger than 16 MB", std::nullopt}));
    EXPECT_EQ(JsonFilePreferences(fs, std::make_shared<ManualWallClock>(), path).value("a"), nlohmann::json(1));
}

} // namespace
} // namespace orvane::linux_platform
