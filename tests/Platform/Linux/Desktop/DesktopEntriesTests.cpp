#include "Base/Support/Log.hpp"
#include "Core/Ring/RingAction.hpp"
#include "Platform/Linux/Desktop/DesktopAppIdentity.hpp"
#include "Platform/Linux/Desktop/DesktopEntries.hpp"
#include "Platform/Linux/Desktop/GioDesktopOpener.hpp"
#include "Platform/Linux/Desktop/DesktopTestFolders.hpp"
#include "UI/Settings/Model/AppChooserModel.hpp"
#include "Support/Patience.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <utility>
#include <optional>

namespace orvane::linux_platform {
namespace {

using orvane::testing::DesktopTestFolders;

TEST(DesktopAppIdentity, DerivesReverseDnsIdentifiers) {
    struct Case {
        const char* desktopID;
        const char* expected;
    };
    for (const Case& c : {Case{"firefox.desktop", "org.mozilla.firefox"}, Case{"firefox-esr", "org.mozilla.firefox"},
                          Case{"org.mozilla.firefox.desktop", "org.mozilla.firefox"},
                          Case{"org.videolan.VLC.desktop", "org.videolan.vlc"}, // Flatpak ID of a known app
                          Case{"code.desktop", "com.microsoft.VSCode"}, Case{"org.gnome.Epiphany", "org.gnome.Epiphany"},
                          Case{"org.example.Tool.desktop", "org.example.Tool"}, Case{"plainapp.desktop", "desktop.plainapp"},
                          Case{"weird name!.desktop", "desktop.weird-name-"}, Case{"", ""}}) {
        EXPECT_EQ(DesktopAppIdentity::fromDesktopID(c.desktopID), c.expected) << c.desktopID;
    }
    EXPECT_EQ(DesktopAppIdentity::fromWindowClass("Firefox"), "org.mozilla.firefox");
    EXPECT_EQ(DesktopAppIdentity::fromWindowClass("XTerm"), "desktop.xterm");
    EXPECT_EQ(DesktopAppIdentity::fromWindowClass(""), "");
    // Back from an identifier to the entries that may carry it.
    EXPECT_EQ(DesktopAppIdentity::desktopIDs("desktop.plainapp"), std::vector<std::string>{"plainapp"});
    const auto firefox = DesktopAppIdentity::desktopIDs("org.mozilla.firefox");
    EXPECT_EQ(firefox.front(), "org.mozilla.firefox");
    EXPECT_NE(std::find(firefox.begin(), firefox.end(), "firefox-esr"), firefox.end());
}

// Entry names and window classes come from anyone who installs an app: each still gives an identifier that an
// App Action accepts.
TEST(DesktopAppIdentity, OddNamesStillGiveIdentifiersAnAppActionAccepts) {
    const std::string longName(300, 'a');
    for (const std::string& name : {std::string(".hidden.desktop"), std::string("trailing..desktop"), std::string("."),
                                    std::string(".desktop"), longName, longName + ".x", "org." + longName,
                                    std::string(250, 'b') + ".c.desktop"}) {
        SCOPED_TRACE(name);
        const std::string fromEntry = DesktopAppIdentity::fromDesktopID(name);
        EXPECT_TRUE(RingAction::app(fromEntry).isValid()) << fromEntry;
        const std::string fromClass = DesktopAppIdentity::fromWindowClass(name);
        EXPECT_TRUE(RingAction::app(fromClass).isValid()) << fromClass;
    }
    EXPECT_EQ(DesktopAppIdentity::fromDesktopID("org.example.Tool..desktop"), "org.example.Tool-");
}

// Runs what GIO posted to this thread's main context (the answers of launches among it) until `done` holds.
bool pumpUntil(const std::function<bool()>& done) {
    return testing::waitUntil(done, [] {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
}

class DesktopEntriesTest : public ::testing::Test {
protected:
    void SetUp() override { folders_ = &DesktopTestFolders::shared(); }
    // Where a launch's or an open's answer lands; `answered()` waits for it.
    std::function<void(const std::string&)> answer() {
        answer_.reset();
        return [this](const std::string& error) { answer_ = error; };
    }
    std::optional<std::string> answered() {
        pumpUntil([&] { return answer_.has_value(); });
        return std::exchange(answer_, std::nullopt);
    }
    std::optional<std::string> answer_;
    DesktopTestFolders* folders_ = nullptr;
    DesktopEntries entries_;
};

// The app chooser lists what the desktop entries name, under the identifiers the workspace backend uses.
TEST_F(DesktopEntriesTest, TheAppChooserListsTheInstalledAppsByTheirIdentifiers) {
    std::vector<AppChooserModel::Choice> installed;
    for (const auto& entry : entries_.all()) installed.push_back({entry.bundleID, entry.name, entry.icon});
    const auto choices = AppChooserModel::choices(installed);
    const auto named = [&](const std::string& name) -> std::optional<AppChooserModel::Choice> {
        for (const auto& choice : choices) {
            if (choice.name == name) return choice;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(named("Orvane Test Client"));
    EXPECT_EQ(named("Orvane Test Client")->bundleID, "org.orvane.TestClient");
    EXPECT_EQ(named("Orvane Test Client")->icon, "/usr/share/icons/test-client.png");
    ASSERT_TRUE(named("Firefox Stand-in"));
    EXPECT_EQ(named("Firefox Stand-in")->bundleID, "org.mozilla.firefox");
    EXPECT_EQ(AppChooserModel::matching(choices, "plain").size(), 1U);
    EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
}

TEST_F(DesktopEntriesTest, FindsAndMatchesInstalledApps) {
    auto client = entries_.find("org.orvane.TestClient");
    ASSERT_TRUE(client);
    EXPECT_EQ(client->name, "Orvane Test Client");
    EXPECT_EQ(client->icon, "/usr/share/icons/test-client.png");
    EXPECT_EQ(client->location, folders_->applications() / "org.orvane.TestClient.desktop");
    EXPECT_EQ(entries_.find("org.mozilla.firefox")->desktopID, "firefox.desktop");
    EXPECT_EQ(entries_.find("desktop.plainapp")->name, "Plain App");
    EXPECT_FALSE(entries_.find("com.example.NotInstalled"));
    // An entry whose program does not exist cannot be launched, so it counts as not installed.
    EXPECT_FALSE(entries_.find("desktop.missing-program"));

    AppTraits byClass;
    byClass.windowClass = "OrvaneTestClient";
    EXPECT_EQ(entries_.match(byClass)->bundleID, "org.orvane.TestClient");
    AppTraits byAppID;
    byAppID.applicationID = "org.orvane.TestClient";
    EXPECT_EQ(entries_.match(byAppID)->bundleID, "org.orvane.TestClient");
    AppTraits byEntryName;
    byEntryName.windowInstance = "plainapp";
    byEntryName.windowClass = "Plainapp";
    EXPECT_EQ(entries_.match(byEntryName)->bundleID, "desktop.plainapp");
    AppTraits byProgram;
    byProgram.executable = "record.sh";
    EXPECT_TRUE(entries_.match(byProgram));
    AppTraits unknown;
    unknown.windowClass = "SomethingElse";
    EXPECT_FALSE(entries_.match(unknown));
    EXPECT_FALSE(entries_.match(AppTraits{}));
}

// Kept entries answer every lookup from memory, and an app installed or removed while the program runs is found or
// gone at the next lookup once GIO has told of the change.
TEST_F(DesktopEntriesTest, KeptEntriesAnswerFromMemoryAndFollowInstalledApps) {
    DesktopEntries kept;
    kept.keep();
    ASSERT_TRUE(pumpUntil([&] { return kept.scans() == 1; }));
    EXPECT_EQ(kept.find("org.orvane.TestClient"), entries_.find("org.orvane.TestClient"));
    EXPECT_EQ(kept.find("org.mozilla.firefox")->desktopID, "firefox.desktop");
    EXPECT_FALSE(kept.find("org.gnome.Screenshot"));
    EXPECT_FALSE(kept.find("desktop.missing-program"));
    AppTraits byClass;
    byClass.windowClass = "OrvaneTestClient";
    EXPECT_EQ(kept.match(byClass)->bundleID, "org.orvane.TestClient");
    AppTraits byAppID;
    byAppID.applicationID = "plainapp";
    EXPECT_EQ(kept.match(byAppID)->bundleID, "desktop.plainapp");
    EXPECT_EQ(kept.all(), entries_.all());
    EXPECT_EQ(kept.scans(), 1);

    const auto entry = folders_->applications() / "org.gnome.Screenshot.desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Screenshot Stand-in\nExec=/bin/true\n";
    EXPECT_TRUE(pumpUntil([&] { return kept.find("org.gnome.Screenshot").has_value(); }));
    EXPECT_EQ(kept.find("org.gnome.Screenshot")->name, "Screenshot Stand-in");
    std::filesystem::remove(entry);
    EXPECT_TRUE(pumpUntil([&] { return !kept.find("org.gnome.Screenshot"); }));
}

// Until the first kept reading lands a lookup finds nothing installed, and reads nothing on the thread that asks:
// a Ring opened right after start never waits on the entry files. The reading, once in place, is told of.
TEST_F(DesktopEntriesTest, KeptEntriesAreNeverReadOnTheThreadThatAsks) {
    const auto asking = std::this_thread::get_id();
    std::atomic<int> readsWhereAsked = 0, landed = 0;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    DesktopEntries kept({}, [&] {
        if (std::this_thread::get_id() == asking) ++readsWhereAsked;
        released.wait();
        return entries_.all();
    });
    kept.whenRead([&] { ++landed; });
    kept.keep();
    AppTraits byClass;
    byClass.windowClass = "OrvaneTestClient";
    EXPECT_FALSE(kept.find("org.orvane.TestClient"));
    EXPECT_FALSE(kept.match(byClass));
    EXPECT_TRUE(kept.all().empty());
    EXPECT_FALSE(kept.known());
    EXPECT_EQ(landed, 0);
    release.set_value();

    testing::waitUntil([&] { return landed != 0; }, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    EXPECT_EQ(landed, 1);
    EXPECT_TRUE(kept.known());
    EXPECT_EQ(kept.find("org.orvane.TestClient")->name, "Orvane Test Client");
    EXPECT_EQ(kept.match(byClass)->bundleID, "org.orvane.TestClient");
    EXPECT_EQ(readsWhereAsked, 0);
}

// A reading that fails is told of like one that lands, so what waits for the installed apps goes on, finding none.
TEST_F(DesktopEntriesTest, AKeptReadingThatFailsCountsAsRead) {
    std::atomic<int> landed = 0;
    DesktopEntries kept({}, []() -> std::vector<DesktopEntry> {
        throw std::runtime_error("the data folders can't be read");
    });
    kept.whenRead([&] { ++landed; });
    ScopedLogCapture log;
    kept.keep();
    testing::waitUntil([&] { return landed != 0; }, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    EXPECT_TRUE(kept.known());
    EXPECT_EQ(kept.scans(), 1);
    EXPECT_TRUE(kept.all().empty());
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Orvane: couldn't read the installed apps: the data folders can't be read"});
}

TEST_F(DesktopEntriesTest, LaunchesWithEachArgumentKeptWhole) {
    auto viewer = entries_.find("desktop.orvane-test-viewer");
    ASSERT_TRUE(viewer);
    // Text that a shell would split, expand or run stays one argument.
    const std::vector<std::string> arguments{"orvanetest://one two", "orvanetest://x;touch $HOME/pwned"};
    EXPECT_EQ(entries_.launch(*viewer, arguments, answer()), "");
    EXPECT_EQ(answered(), "");
    EXPECT_EQ(folders_->waitForRecord("viewer"), arguments);

    // An Exec line that cannot be split is not an app anyone can launch.
    EXPECT_FALSE(entries_.find("desktop.broken-quotes"));
    // A program that vanished after the entry was read can't be launched, and says so at once; one whose start
    // fails once under way says why when it has.
    auto gone = entries_.find("desktop.vanishing");
    ASSERT_TRUE(gone);
    std::filesystem::remove(folders_->root() / "vanishing.sh");
    EXPECT_NE(entries_.launch(*gone, {}, answer()), "");
    auto nowhere = entries_.find("desktop.nowhere");
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(entries_.launch(*nowhere, {}, answer()), "");
    const auto failed = answered();
    ASSERT_TRUE(failed);
    EXPECT_NE(failed->find("/nonexistent/orvane-folder"), std::string::npos) << *failed;
}

TEST_F(DesktopEntriesTest, OpensLinksAndOnlyRealFolders) {
    GioDesktopOpener opener;
    EXPECT_TRUE(opener.canOpenLink("orvanetest://hello"));
    EXPECT_FALSE(opener.canOpenLink("nohandler://hello"));
    EXPECT_FALSE(opener.canOpenLink("not a link"));
    EXPECT_FALSE(opener.openLink("nohandler://hello", answer()));
    EXPECT_TRUE(opener.openLink("orvanetest://hello world", answer()));
    EXPECT_EQ(answered(), "");
    EXPECT_EQ(folders_->waitForRecord("viewer"), std::vector<std::string>{"orvanetest://hello world"});

    const auto folder = folders_->root() / "a folder";
    std::filesystem::create_directories(folder);
    const auto link = folders_->root() / "link-to-folder";
    std::filesystem::create_directory_symlink(folder, link);
    const auto script = folders_->root() / "record.sh";
    EXPECT_TRUE(opener.isFolder(folder));
    EXPECT_TRUE(opener.isFolder(link));
    EXPECT_FALSE(opener.isFolder(script));
    EXPECT_FALSE(opener.isFolder(folders_->root() / "missing"));
    // A file, even one that would run, is never handed to a default app.
    EXPECT_FALSE(opener.openFolder(script, answer()));
    EXPECT_FALSE(opener.openFolder("relative/folder", answer()));
    EXPECT_TRUE(opener.openFolder(link, answer()));
    EXPECT_EQ(answered(), "");
    const auto opened = folders_->waitForRecord("viewer");
    ASSERT_EQ(opened.size(), 1u);
    // The app gets the folder itself (as a path or a file link), one argument.
    EXPECT_NE(opened.front().find("link-to-folder"), std::string::npos) << opened.front();
}

} // namespace
} // namespace orvane::linux_platform
