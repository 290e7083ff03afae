#include "MenuTreeBed.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace orvane {
namespace {

using Choices = MenuWalk::Choices;
using testing::MenuTreeBed;

// A walk over the fake menu bars; answers come through the main thread's queue, which `settle` runs.
struct MenuWalkBed {
    sim::SimPlatform sim;
    MenuTreeBed tree{sim};
    std::shared_ptr<MenuWalk> walk;
    int changes = 0;

    explicit MenuWalkBed(bool hung = false) {
        walk = std::make_shared<MenuWalk>(hung ? tree.holdingReader() : tree.reader(), sim.scheduler);
        walk->setOnChange([this] { ++changes; });
    }
    void settle() { sim.scheduler->runDue(); }
    std::vector<std::string> titles() const {
        std::vector<std::string> result;
        for (const auto& choice : walk->choices()) result.push_back(choice.title);
        return result;
    }
};

TEST(MenuWalk, OffersOrdinaryAppsWithAnIdentifierOtherThanItselfByName) {
    sim::SimPlatform sim;
    sim.workspace->addApp(MenuTreeBed::runningApp(11, "org.example.zeta", "zeta"));
    sim.workspace->addApp(MenuTreeBed::runningApp(12, "org.example.Alpha", "Alpha"));
    sim.workspace->addApp(MenuTreeBed::runningApp(13, "", "No Identifier"));
    auto tray = MenuTreeBed::runningApp(14, "org.example.Tray", "Tray");
    tray.policy = AppActivationPolicy::accessory;
    sim.workspace->addApp(tray);
    sim.workspace->addApp(MenuTreeBed::runningApp(sim.workspace->ownPID(), "org.orvane.Orvane", "Orvane"));
    sim.workspace->addApp(MenuTreeBed::runningApp(15, "org.example.Nameless", ""));
    sim.workspace->addApp(MenuTreeBed::runningApp(16, "org.example.Beta", "beta"));

    std::vector<std::string> offered;
    for (const auto& app : MenuWalk::offeredApps(*sim.workspace)) offered.push_back(MenuWalk::appTitle(app));
    // A missing name sorts as empty and shows as "App"; letter case does not count.
    EXPECT_EQ(offered, (std::vector<std::string>{"App", "Alpha", "beta", "zeta"}));
}

TEST(MenuWalk, StartsWithNoAppAndListsAChosenAppsMenuBar) {
    MenuWalkBed bed;
    EXPECT_EQ(bed.walk->phase(), MenuWalk::Phase::noApp);
    EXPECT_EQ(bed.walk->emptyText(), "Open the target app, then choose it here.");

    bed.walk->chooseApp(bed.tree.app(MenuTreeBed::writerPID));
    // The answer waits for the main thread's queue; meanwhile the list shows nothing.
    EXPECT_EQ(bed.walk->phase(), MenuWalk::Phase::reading);
    EXPECT_EQ(bed.walk->emptyText(), std::nullopt);
    bed.settle();
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"File", "Edit", "Help"}));
    EXPECT_TRUE(bed.walk->choices()[0].submenu);
    EXPECT_FALSE(bed.walk->choices()[2].submenu);
    EXPECT_EQ(bed.walk->emptyText(), std::nullopt);
}

TEST(MenuWalk, SavesALeafTwoLevelsDownAndRefusesAMenuBarTitleWithoutSubmenu) {
    MenuWalkBed bed;
    bed.walk->chooseApp(bed.tree.app(MenuTreeBed::writerPID));
    bed.settle();

    // A path of one title is no command: nothing happens and the level stays.
    EXPECT_EQ(bed.walk->pick("Help"), MenuWalk::Pick::ignored);
    EXPECT_EQ(bed.walk->command(), std::nullopt);
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"File", "Edit", "Help"}));
    EXPECT_EQ(bed.walk->pick("Nowhere"), MenuWalk::Pick::ignored);

    EXPECT_EQ(bed.walk->pick("Edit"), MenuWalk::Pick::descended);
    bed.settle();
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"Undo"})); // both "Copy" items left out
    bed.walk->back();
    bed.settle();
    ASSERT_EQ(bed.walk->pick("File"), MenuWalk::Pick::descended);
    bed.settle();
    EXPECT_EQ(bed.walk->trail(), (std::vector<std::string>{"File"}));
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"New", "Open Recent", "Close"}));
    ASSERT_EQ(bed.walk->pick("New"), MenuWalk::Pick::saved);
    EXPECT_EQ(bed.walk->command(), (RingAction::Menu{"org.example.Writer", {"File", "New"}}));
}

TEST(MenuWalk, WalksDeeperAndBackUpToTheTop) {
    MenuWalkBed bed;
    bed.walk->chooseApp(bed.tree.app(MenuTreeBed::writerPID));
    for (const char* title : {"File", "Open Recent", "Older"}) {
        bed.settle();
        ASSERT_EQ(bed.walk->pick(title), MenuWalk::Pick::descended) << title;
    }
    bed.settle();
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"Report.txt"}));

    bed.walk->back();
    bed.settle();
    EXPECT_EQ(bed.walk->trail(), (std::vector<std::string>{"File", "Open Recent"}));
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"Clear", "Older"}));
    bed.walk->back();
    bed.walk->back();
    bed.settle();
    EXPECT_TRUE(bed.walk->trail().empty());
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"File", "Edit", "Help"}));
    const int changes = bed.changes;
    bed.walk->back(); // already at the top
    EXPECT_EQ(bed.changes, changes);

    ASSERT_EQ(bed.walk->pick("File"), MenuWalk::Pick::descended);
    bed.settle();
    ASSERT_EQ(bed.walk->pick("Open Recent"), MenuWalk::Pick::descended);
    bed.settle();
    ASSERT_EQ(bed.walk->pick("Clear"), MenuWalk::Pick::saved);
    EXPECT_EQ(bed.walk->command(), (RingAction::Menu{"org.example.Writer", {"File", "Open Recent", "Clear"}}));
}

TEST(MenuWalk, ChoosingAnotherAppStartsAtItsTopAndDropsTheFirstAppsLateAnswer) {
    MenuWalkBed bed(true);
    bed.walk->chooseApp(bed.tree.app(MenuTreeBed::writerPID));
    bed.walk->chooseApp(bed.tree.app(MenuTreeBed::paintPID));
    ASSERT_EQ(bed.tree.held.size(), 2u);
    bed.tree.answer(bed.tree.held[1]);
    bed.settle();
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"Image"}));

    // Writer answers at last: the list stays Paint's.
    bed.tree.answer(bed.tree.held[0]);
    bed.settle();
    EXPECT_EQ(bed.walk->app()->bundleID, "org.example.Paint");
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"Image"}));
}

TEST(MenuWalk, AHungAppHitsTheDeadlineAndItsLateAnswerIsDropped) {
    MenuWalkBed bed(true);
    bed.walk->chooseApp(bed.tree.app(MenuTreeBed::writerPID));
    // The read is under way elsewhere; choosing returned at once.
    ASSERT_EQ(bed.tree.held.size(), 1u);
    EXPECT_EQ(bed.walk->phase(), MenuWalk::Phase::reading);
    bed.sim.scheduler->advance(MenuWalk::deadlineSeconds - 0.01);
    EXPECT_EQ(bed.walk->phase(), MenuWalk::Phase::reading);
    bed.sim.scheduler->advance(0.01);
    EXPECT_EQ(bed.walk->phase(), MenuWalk::Phase::listed);
    EXPECT_EQ(bed.walk->emptyText(), "No readable commands. Check Accessibility and that the app is running.");

    bed.tree.answer(bed.tree.held[0]);
    bed.settle();
    EXPECT_TRUE(bed.walk->choices().empty());

    // An answer in time cancels the deadline: it never empties the list afterwards.
    bed.walk->chooseApp(bed.tree.app(MenuTreeBed::paintPID));
    bed.tree.answer(bed.tree.held[1]);
    bed.sim.scheduler->advance(MenuWalk::deadlineSeconds * 2);
    EXPECT_EQ(bed.titles(), (std::vector<std::string>{"Image"}));
}

// An app whose menu bar never answers until the test lets it: the read blocks the thread it runs on.
class MenuWalkHungMenus final : public MenuAccessibility {
public:
    std::shared_ptr<MenuElement> menuBar(std::int32_t, const Deadline&) override {
        std::unique_lock lock(mutex_);
        entered_ = true;
        wake_.notify_all();
        wake_.wait(lock, [this] { return released_; });
        return nullptr;
    }
    void waitUntilEntered() {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return entered_; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool entered_ = false;
    bool released_ = false;
};

TEST(MenuWalk, TheProgramsReaderLeavesTheMainThreadFreeWhileAnAppHangs) {
    sim::SimPlatform sim;
    MenuTreeBed tree{sim};
    const auto hung = std::make_shared<MenuWalkHungMenus>();
    const auto menus = std::make_shared<AppMenus>(hung, sim.clock);
    auto queue = std::make_shared<ThreadSerialQueue>("app.orvane.menus");
    auto walk = std::make_shared<MenuWalk>(backgroundMenuReader(menus, queue), sim.scheduler);
    // Returns while the app is still being asked, on the menu queue.
    walk->chooseApp(tree.app(MenuTreeBed::writerPID));
    hung->waitUntilEntered();
    EXPECT_EQ(walk->phase(), MenuWalk::Phase::reading);
    sim.scheduler->advance(MenuWalk::deadlineSeconds);
    EXPECT_EQ(walk->emptyText(), "No readable commands. Check Accessibility and that the app is running.");
    hung->release();
    walk.reset();
    // The queue is wound down after the read has handed its late answer to the scheduler, and nothing of the read
    // is left behind it.
    queue.reset();
    EXPECT_EQ(menus.use_count(), 1);
}

TEST(MenuWalk, AnAppThatCannotBeReadSaysSo) {
    MenuWalkBed bed;
    // No menu bar to read.
    bed.sim.workspace->addApp(MenuTreeBed::runningApp(4200, "org.example.Closed", "Closed"));
    bed.walk->chooseApp(bed.tree.app(4200));
    bed.settle();
    EXPECT_EQ(bed.walk->emptyText(), "No readable commands. Check Accessibility and that the app is running.");
    // Nothing listed, nothing to pick.
    EXPECT_EQ(bed.walk->pick("File"), MenuWalk::Pick::ignored);
}

TEST(MenuWalk, AnswersForAClosedOrResetBrowserGoNowhere) {
    MenuWalkBed bed(true);
    bed.walk->chooseApp(bed.tree.app(MenuTreeBed::writerPID));
    bed.walk->reset();
    EXPECT_EQ(bed.walk->phase(), MenuWalk::Phase::noApp);
    bed.tree.answer(bed.tree.held[0]);
    bed.sim.scheduler->advance(MenuWalk::deadlineSeconds);
    EXPECT_EQ(bed.walk->phase(), MenuWalk::Phase::noApp);
    EXPECT_TRUE(bed.walk->choices().empty());

    bed.walk->chooseApp(bed.tree.app(MenuTreeBed::writerPID));
    bed.walk.reset(); // the browser closed while its app was being read
    bed.tree.answer(bed.tree.held[1]);
    bed.sim.scheduler->advance(MenuWalk::deadlineSeconds);
    EXPECT_EQ(bed.sim.scheduler->pendingCount(), 0u);
}

TEST(MenuWalk, RefusesACommandOfAnAppWhoseIdentifierTheRingCannotStore) {
    MenuWalkBed bed;
    bed.sim.workspace->addApp(MenuTreeBed::runningApp(4300, "plainname", "Plain"));
    bed.sim.menus->addMenuBar(4300)->addSubmenu("File")->add(sim::SimMenuElement::item("New"));
    bed.walk->chooseApp(bed.tree.app(4300));
    bed.settle();
    ASSERT_EQ(bed.walk->pick("File"), MenuWalk::Pick::descended);
    bed.settle();
    EXPECT_EQ(bed.walk->pick("New"), MenuWalk::Pick::ignored);
    EXPECT_EQ(bed.walk->command(), std::nullopt);
}

TEST(MenuWalk, TheSavedSliceIsTitledAfterTheCommand) {
    SliceDefinition slice{"slot-3", "Old Title", "filemenu.and.cursorarrow", RingPalette::mint,
                          SliceContent::action(RingAction::menu("org.example.Writer", {"File", "Close"}))};
    const auto saved = MenuWalk::sliceWith(slice, {"org.example.Paint", {"Image", "Resize…"}});
    EXPECT_EQ(saved.id, "slot-3");
    EXPECT_EQ(saved.symbol, "filemenu.and.cursorarrow");
    EXPECT_EQ(saved.tint, RingPalette::mint);
    EXPECT_EQ(saved.title, "Resize…");
    EXPECT_EQ(saved.content, SliceContent::action(RingAction::menu("org.example.Paint", {"Image", "Resize…"})));

    const std::string long41 = std::string(39, 'a') + "é" + "z"; // 41 user-perceived characters
    EXPECT_EQ(MenuWalk::sliceWith(slice, {"org.example.Paint", {"Image", long41}}).title, std::string(39, 'a') + "é");
    EXPECT_EQ(MenuWalk::sliceWith(slice, {"org.example.Paint", {}}).title, "Menu Command");
    EXPECT_EQ(MenuWalk::pathText({"Format", "Font", "Bold"}), "Format › Font › Bold");
}

} // namespace
} // namespace orvane
