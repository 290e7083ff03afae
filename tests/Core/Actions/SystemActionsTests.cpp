/*
 * Performs ring actions against a simulated platform and checks both the returned ActionOutcome
 * and what the user would notice: the log line, the notice and the beep. The fixture builds
 * SystemActions over a recording level setter, registers two running apps and opens a session over
 * the editor with live(); the tests then perform actions and read the simulated objects back. Work
 * that ends after perform returned is driven by hand, through the scheduler, a deferred menu queue
 * or held opener answers, so a test decides when a late result arrives. The order of calls
 * matters: the app in front when live() runs is the one that later keystrokes, menu presses and
 * scenes are checked against.
 */
#include "Base/Support/Log.hpp"
#include "Core/Actions/ActionsFixture.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/UrlReference.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orvane {
namespace {

using sim::SimMenuElement;

// The app the session is opened over; the menu bar with Format > Bold belongs to this process.
constexpr std::int32_t kSystemEditorPID = 7;
// A second running app without a menu bar, brought forward where a test needs the session's app to
// lose the front.
constexpr std::int32_t otherPID = 8;

// Both bases supply parts: gtest runs SetUp before each test body, and ActionsFixture brings sim,
// notice and the scripted services. Tests change the fixture's fields after construction, and the
// service lambdas see those changes because they capture the fixture itself.
struct SystemActionsTests : ::testing::Test, ActionsFixture {
    // The scene's Knob setter: refuses these identifiers, records the rest.
    std::set<std::string> refusedKnobs;
    // Holds accepted levels in the order they were set; a refused one leaves no entry.
    std::vector<std::pair<std::string, double>> levelsSet;
    // Counts calls of the sceneLevels factory, not of the setter it returns, so it tells how many
    // controllers were made however many levels each one set.
    int sceneControllers = 0;
    std::shared_ptr<SimMenuElement> bold;
    // Initialised in place from sceneServices(), so it has to stay below the fields which that
    // function's lambdas use: members are built in the order they are declared.
    SystemActions actions{sceneServices()};

    // Takes the fixture's services and swaps in a two-stage level setter: the outer lambda makes a
    // controller and counts it, the inner one sets a level. Both capture this, so a SystemActions
    // built from the result must not be used after the fixture is gone.
    SystemActions::Services sceneServices() {
        auto s = services();
        s.sceneLevels = [this] {
            ++sceneControllers;
            return [this](const std::string& id, double value, Point) {
                // Returning before the record is made lets a test prove from levelsSet alone that
                // a refused level had no effect.
                if (refusedKnobs.count(id)) return false;
                levelsSet.emplace_back(id, value);
                return true;
            };
        };
        return s;
    }

    // Actions over the editor whose menu presses wait on `queue` until the test runs them.
    SystemActions actionsPressingMenusOn(const std::shared_ptr<SerialQueue>& queue) {
        auto s = sceneServices();
        s.menuQueue = queue;
        SystemActions queued(s);
        // SetUp calls live() on the fixture's own actions, not on this new object. Without a
        // session of its own each menu press would fail as no longer available.
        queued.live(Ring::everyday());
        return queued;
    }

    // Sets up apps that differ in one respect each: the editor is running and installed, Mail is
    // installed but not running, and the other app runs without being installed. The launch and
    // menu tests rely on these differences.
    void SetUp() override {
        sim.workspace->addApp(runningApp(kSystemEditorPID, "org.example.Editor", "Editor"));
        sim.workspace->addApp(runningApp(otherPID, "org.example.Other"));
        sim.workspace->install(installedApp("org.example.Editor", "Editor"));
        sim.workspace->install(installedApp("org.example.Mail", "Mail"));
        sim.opener->addFolder("/home/user/Projects");
        bold = sim.menus->addMenuBar(kSystemEditorPID)->addSubmenu("Format")->add(SimMenuElement::item("Bold"));
        // Must come before live() below, since the session belongs to the app in front at that
        // moment.
        sim.workspace->bringToFront(kSystemEditorPID);
        sim.inputCapture->movePointer(Point{300, 200});
        actions.live(Ring::everyday());
    }
};

// Runs every kind of action through one loop, so each row is held to the same rule: a failure is
// told in three ways, anything else in none. To add a case, give its action, an optional change
// made after the Ring opened, and the expected outcome.
TEST_F(SystemActionsTests, OutcomeTable) {
    // Scripts what the utility hook answers for these two identifiers; the first two rows check
    // that done and sent come back unchanged.
    utility = {{"cleanMode", ActionOutcome::done()}, {"grabText", ActionOutcome::sent()}};
    const auto command = KeyChord{17, KeyChord::Modifiers::command};
    struct Case {
        const char* name;
        RingAction action;
        std::function<void()> state; // applied after the Ring opened over the editor
        ActionOutcome outcome;
    };
    const Case cases[] = {
        {"utility done", RingAction::system("cleanMode"), {}, ActionOutcome::done()},
        {"utility sent", RingAction::system("grabText"), {}, ActionOutcome::sent()},
        {"keystroke", RingAction::keystroke(command), {}, ActionOutcome::sent()},
        {"keystroke after switch", RingAction::keystroke(command), [&] { sim.workspace->bringToFront(otherPID); },
         ActionOutcome::failed("The app changed before the shortcut was sent")},
        {"app", RingAction::app("org.example.Mail"), {}, ActionOutcome::sent()},
        {"app not installed", RingAction::app("org.example.Gone"), {}, ActionOutcome::failed("App not installed")},
        {"shortcut", RingAction::shortcut("Morning"), {}, ActionOutcome::failed("Shortcuts isn't available")},
        {"folder", RingAction::folder("/home/user/Projects"), {}, ActionOutcome::done()},
        {"not a folder", RingAction::folder("/home/user/run.sh"), {},
         ActionOutcome::failed("Couldn't open the folder")},
        {"folder refused", RingAction::folder("/home/user/Projects"), [&] { sim.opener->refuse(); },
         ActionOutcome::failed("Couldn't open the folder")},
        {"link", RingAction::link("https://example.org/a"), {}, ActionOutcome::done()},
        {"link refused", RingAction::link("https://example.org/a"), [&] { sim.opener->refuse(); },
         ActionOutcome::failed("Couldn't open the link")},
        {"menu", RingAction::menu("org.example.Editor", {"Format", "Bold"}), {}, ActionOutcome::sent()},
        {"menu other case", RingAction::menu("org.example.editor", {"Format", "Bold"}), {},
         ActionOutcome::failed("Menu command no longer available")},
        {"menu inactive", RingAction::menu("org.example.Editor", {"Format", "Bold"}),
         [&] { sim.workspace->bringToFront(otherPID); }, ActionOutcome::failed("Menu command no longer available")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.opener->refuse(false);
        // Undoes what the row before may have changed. The editor has to be in front again before
        // live(), or a row that follows a switch would open its session over the other app.
        sim.workspace->bringToFront(kSystemEditorPID);
        actions.live(Ring::everyday());
        // Applied after live() so that a switch counts as a change during the session; applied
        // before it, the other app would simply become the session's app.
        if (c.state) c.state();
        ScopedLogCapture log;
        // The beep count keeps growing over the whole table, so each row compares with its own
        // starting value: a failure adds exactly 1, a success 0.
        const int beeps = sim.beep->count();
        // A failed row leaves its notice up. Unless hidden here, the next successful row would
        // find it and fail.
        notice->hide();
        // An invalid action is refused with a different message and without log, notice or beep,
        // so such a row would not test what its name says.
        ASSERT_TRUE(c.action.isValid());

        EXPECT_EQ(actions.perform(c.action), c.outcome);
        // The same message has to appear in the log, after a fixed prefix, and in the notice, so
        // the two cannot drift apart.
        if (c.outcome.isFailed()) {
            EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: action failed: " + c.outcome.message()});
            ASSERT_TRUE(sim.notice->current());
            EXPECT_EQ(sim.notice->current()->text, c.outcome.message());
            EXPECT_EQ(sim.beep->count(), beeps + 1);
        } else {
            EXPECT_TRUE(log.lines().empty());
            EXPECT_FALSE(sim.notice->current());
            EXPECT_EQ(sim.beep->count(), beeps);
        }
    }
    // These totals cover all rows together. Bold is pressed by the "menu" row alone, one chord is
    // posted by "keystroke" and one folder opened by "folder"; the failing rows of the same kinds
    // add nothing. A new successful row of these kinds changes the numbers.
    EXPECT_EQ(bold->pressCount(), 1);
    EXPECT_EQ(sim.syntheticInput->posted().size(), 1u);
    EXPECT_EQ(sim.opener->openedFolders().size(), 1u);
}

// A desktop that starts the default app off the main thread answers after the Action returned: the open is only sent,
// an app that took it is heard of no more, and a refusal is told then, as any failure is.
TEST_F(SystemActionsTests, AnOpenTheDesktopAnswersLaterIsSentAndALaterRefusalIsTold) {
    // Stays in force for all four runs below, so each perform returns before the opener has
    // answered.
    sim.opener->holdAnswers();
    struct Case {
        RingAction action;
        std::string failure;
    };
    for (const Case& c : {Case{RingAction::folder("/home/user/Projects"), "Couldn't open the folder"},
                          Case{RingAction::link("https://example.org/a"), "Couldn't open the link"}}) {
        for (const std::string error : {"", "no app took it"}) {
            SCOPED_TRACE(c.failure + " / " + error);
            ScopedLogCapture log;
            notice->hide();
            const int beeps = sim.beep->count();
            EXPECT_EQ(actions.perform(c.action), ActionOutcome::sent());
            // Nothing may be told yet: at this point a later success and a later refusal look the
            // same.
            EXPECT_FALSE(sim.notice->current());
            sim.opener->answerHeld(error);
            if (error.empty()) {
                EXPECT_TRUE(log.lines().empty());
                EXPECT_FALSE(sim.notice->current());
                EXPECT_EQ(sim.beep->count(), beeps);
            } else {
                // The desktop's own wording, "no app took it", reaches neither the log nor the
                // notice; both carry the action's fixed message, as with a refusal that comes at
                // once.
                EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: action failed: " + c.failure});
                ASSERT_TRUE(sim.notice->current());
                EXPECT_EQ(sim.notice->current()->text, c.failure);
                EXPECT_EQ(sim.beep->count(), beeps + 1);
            }
        }
    }
}

// The deferred queue lets the test stand between perform returning, the press running and its
// failure being told. Format > Italic is not in the menu that SetUp built, yet perform answers
// sent for it too, because the menu is searched when the job runs.
TEST_F(SystemActionsTests, AMenuItemIsPressedOnTheMenuQueueAndAFailedPressIsToldWhenItEnds) {
    const auto queue = std::make_shared<InlineSerialQueue>("app.orvane.menus", InlineSerialQueue::Mode::deferred);
    SystemActions queued = actionsPressingMenusOn(queue);
    ScopedLogCapture log;

    // Both return before the app is asked anything.
    EXPECT_EQ(queued.perform(RingAction::menu("org.example.Editor", {"Format", "Bold"})), ActionOutcome::sent());
    EXPECT_EQ(queued.perform(RingAction::menu("org.example.Editor", {"Format", "Italic"})), ActionOutcome::sent());
    EXPECT_EQ(bold->pressCount(), 0);
    EXPECT_EQ(queue->pendingCount(), 2u);

    // Jobs run in the order they were queued, so the first is Bold, which succeeds and adds no log
    // line, notice or beep.
    ASSERT_TRUE(queue->runNext());
    EXPECT_EQ(bold->pressCount(), 1);
    // The missing item is told on the main thread, once its press has ended.
    ASSERT_TRUE(queue->runNext());
    EXPECT_FALSE(sim.notice->current());
    sim.scheduler->runDue();
    ASSERT_TRUE(sim.notice->current());
    EXPECT_EQ(sim.notice->current()->text, "Menu command no longer available");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: action failed: Menu command no longer available"});
    // Two presses were made and one failed, hence one beep.
    EXPECT_EQ(sim.beep->count(), 1);
}

// A press's time counts from the moment it was made: one that waited for its turn on the menu queue (behind presses
// an app was slow to answer) until its time was gone presses nothing late, and says that it failed.
TEST_F(SystemActionsTests, AMenuPressThatWaitedPastItsTimePressesNothingAndSaysSo) {
    const auto queue = std::make_shared<InlineSerialQueue>("app.orvane.menus", InlineSerialQueue::Mode::deferred);
    SystemActions queued = actionsPressingMenusOn(queue);
    ScopedLogCapture log;

    EXPECT_EQ(queued.perform(RingAction::menu("org.example.Editor", {"Format", "Bold"})), ActionOutcome::sent());
    // Moves the clock by exactly the whole allowance while the press is still queued, so this also
    // fixes the boundary: a press whose time has just run out already counts as too late.
    sim.scheduler->advance(AppMenus::deadlineSeconds);
    // The expired job is still on the queue and has to run, since it is the job that finds its
    // time gone and reports the failure through the scheduler.
    ASSERT_TRUE(queue->runNext());
    sim.scheduler->runDue();
    EXPECT_EQ(bold->pressCount(), 0);
    ASSERT_TRUE(sim.notice->current());
    EXPECT_EQ(sim.notice->current()->text, "Menu command no longer available");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: action failed: Menu command no longer available"});
}

// A shortcut fails at once here, which makes it a simple way to raise a failure notice. 1.9 and
// 0.1 seconds add up to 2: the notice is still up just before the mark and gone on reaching it.
TEST_F(SystemActionsTests, FailureNoticeLastsTwoSeconds) {
    actions.perform(RingAction::shortcut("Morning"));
    sim.scheduler->advance(1.9);
    EXPECT_TRUE(sim.notice->current());
    sim.scheduler->advance(0.1);
    EXPECT_FALSE(sim.notice->current());
}

// An invalid action returns a failed outcome but, unlike the failures in OutcomeTable, leaves no
// log line, notice or beep. Callers learn of it from the return value alone.
TEST_F(SystemActionsTests, InvalidActionIsRefusedSilently) {
    ScopedLogCapture log;
    EXPECT_EQ(actions.perform(RingAction::keystroke(KeyChord{56, {}})), ActionOutcome::failed("Invalid action"));
    // Kept out of the loop below because that loop also asserts that the link does not parse; here
    // just the refusal is checked.
    EXPECT_EQ(actions.perform(RingAction::link("file:///etc/passwd")), ActionOutcome::failed("Invalid action"));
    // Links that do not parse: refused before anything is asked to open them.
    for (const char* link : {"https://[::1/", "https://example.org/%zz", "example.org", "https://exa\x01mple.org"}) {
        // Checks the parser next to the action, so that if a link in this list starts to parse,
        // the test shows which of the two changed.
        EXPECT_FALSE(UrlReference::parse(link)) << link;
        EXPECT_EQ(actions.perform(RingAction::link(link)), ActionOutcome::failed("Invalid action")) << link;
    }
    EXPECT_TRUE(sim.opener->openedLinks().empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(sim.notice->current());
    EXPECT_EQ(sim.beep->count(), 0);
}

// The editor is still in front after endSession(), so an app in front is not enough: keystrokes
// and menu presses need the app the session was opened over.
TEST_F(SystemActionsTests, WithoutASessionAppKeystrokesAndMenusFail) {
    actions.endSession();
    EXPECT_EQ(actions.perform(RingAction::keystroke(KeyChord{0, {}})),
              ActionOutcome::failed("The app changed before the shortcut was sent"));
    EXPECT_EQ(actions.perform(RingAction::menu("org.example.Editor", {"Format", "Bold"})),
              ActionOutcome::failed("Menu command no longer available"));
    EXPECT_TRUE(sim.syntheticInput->posted().empty());
}

// The launch is accepted first and fails later, when the scheduler runs. Such a failure names the
// app in the log and beeps but shows no notice, unlike a late refusal of a folder or link.
TEST_F(SystemActionsTests, LateLaunchFailureLogsAndBeepsWithoutANotice) {
    sim.workspace->failLaunches("org.example.Mail", "No such file");
    ScopedLogCapture log;
    EXPECT_EQ(actions.perform(RingAction::app("org.example.Mail")), ActionOutcome::sent());
    // Read before runDue() to show that the beep comes from the late failure and not from perform.
    EXPECT_EQ(sim.beep->count(), 0);
    sim.scheduler->runDue();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: couldn't open org.example.Mail: No such file"});
    EXPECT_EQ(sim.beep->count(), 1);
    EXPECT_FALSE(sim.notice->current());
}

// Right after start the installed apps may still be being read: an app slice stays runnable, and what is opened then
// opens once they are read; one not installed, or a screenshot without a tool, fails then with a log line and a beep.
TEST_F(SystemActionsTests, OpeningAnAppRightAfterStartWaitsForTheInstalledApps) {
    sim.workspace->readingInstalledApps();
    ScopedLogCapture log;
    // While the apps are still being read nothing can be called missing, so even an app that isn't
    // installed has no reason against it. The same question gets "App not installed" further down,
    // once the reading has ended.
    EXPECT_EQ(actions.unavailableReason(RingAction::app("org.example.Gone")), std::nullopt);
    EXPECT_EQ(actions.unavailableReason(RingAction::system("screenshot")), std::nullopt);
    EXPECT_EQ(actions.perform(RingAction::app("org.example.Mail")), ActionOutcome::sent());
    EXPECT_EQ(actions.perform(RingAction::app("org.example.Gone")), ActionOutcome::sent());
    EXPECT_EQ(actions.perform(RingAction::system("screenshot")), ActionOutcome::sent());
    // All three requests are held back, so neither a launch nor a failure shows yet.
    EXPECT_TRUE(sim.workspace->launches().empty());
    EXPECT_EQ(sim.beep->count(), 0);

    sim.workspace->installedAppsRead();
    ASSERT_EQ(sim.workspace->launches().size(), 1u);
    EXPECT_EQ(sim.workspace->launches().front().bundleID, "org.example.Mail");
    // The held requests are settled within installedAppsRead(), without running the scheduler. The
    // failures are logged in the order they were asked for, each with its own beep.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Orvane: couldn't open org.example.Gone: App not installed",
                               "Orvane: couldn't open the screenshot tool: Screenshot isn't on this computer"}));
    EXPECT_EQ(sim.beep->count(), 2);
    EXPECT_FALSE(sim.notice->current());
    EXPECT_EQ(actions.unavailableReason(RingAction::app("org.example.Gone")), "App not installed");

    // Each waited once: a later reading opens nothing again.
    sim.workspace->installedAppsRead();
    EXPECT_EQ(sim.workspace->launches().size(), 1u);
    EXPECT_EQ(sim.beep->count(), 2);
}

// Runs one scene twice, which separates what is made anew for each run from what adds up, and
// shows that repeating a scene leads to the same end state.
TEST_F(SystemActionsTests, SceneRunsStepsInOrderWithAFreshController) {
    movableWindows = {kSystemEditorPID};
    // A step that answers sent rather than done does not stop the scene, nor does it change the
    // scene's own outcome, which is done.
    utility = {{"panicMute", ActionOutcome::sent()}};
    const auto scene = RingAction::scene({SceneStep::level("volume", 40), SceneStep::action("snapLeft"),
                                          SceneStep::action("panicMute"), SceneStep::action("hideDesktop")});
    EXPECT_EQ(actions.perform(scene), ActionOutcome::done());
    EXPECT_EQ(actions.perform(scene), ActionOutcome::done()); // hiding twice leaves the icons hidden
    EXPECT_EQ(desktopHidden, true);
    // One controller for each run: the second scene does not reuse the first one's.
    EXPECT_EQ(sceneControllers, 2);
    EXPECT_EQ(levelsSet, (std::vector<std::pair<std::string, double>>{{"volume", 40}, {"volume", 40}}));
    EXPECT_EQ(snaps.size(), 2u);
    // snapLeft is listed although no answer is scripted for it: it is offered to the utility hook
    // first and then goes on to a window snap. hideDesktop is absent because a scene sets the
    // desktop state directly; a toggle run twice would have left the icons showing.
    EXPECT_EQ(utilityRuns, (std::vector<std::string>{"snapLeft", "panicMute", "snapLeft", "panicMute"}));
}

TEST_F(SystemActionsTests, SceneStopsAtTheFirstFailingStep) {
    movableWindows = {kSystemEditorPID};
    utility = {{"micMute", ActionOutcome::failed("No microphone")}};
    // The setter returns false for this identifier, which the scene turns into "Cannot set"
    // followed by the knob's title.
    refusedKnobs = {"brightness"};
    const auto volumeTitle = KnobLibrary::entry("volume")->title;
    const auto brightnessTitle = KnobLibrary::entry("brightness")->title;
    struct Case {
        const char* name;
        std::vector<SceneStep> steps;
        std::string message;
    };
    // Steps are counted from 1 in the message. In each case the failing step is at index 1 of its
    // list, so the text says step 2.
    const Case cases[] = {
        {"refused level", {SceneStep::level("volume", 30), SceneStep::level("brightness", 50)},
         "Scene stopped at step 2: Cannot set " + brightnessTitle},
        {"failed action", {SceneStep::level("volume", 30), SceneStep::action("micMute"), SceneStep::level("volume", 90)},
         "Scene stopped at step 2: No microphone"},
        {"missing feature", {SceneStep::level("volume", 30), SceneStep::action("trueTone")},
         "Scene stopped at step 2: True Tone isn't available on this display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record would otherwise carry over between cases and the comparison with a single
        // volume entry would fail from the second case on.
        levelsSet.clear();
        ScopedLogCapture log;
        EXPECT_EQ(actions.perform(RingAction::scene(c.steps)), ActionOutcome::failed(c.message));
        EXPECT_TRUE(log.contains("Orvane: action failed: " + c.message));
        // Step 1 took effect and stays; nothing after the failing step ran.
        EXPECT_EQ(levelsSet, (std::vector<std::pair<std::string, double>>{{"volume", 30}}));
    }
    EXPECT_FALSE(volumeTitle.empty());

    // The desktop accepts the setting but its state stays as it was, which has to count as a
    // failure and not as done.
    desktopSettingSticks = false;
    EXPECT_EQ(actions.perform(RingAction::scene({SceneStep::action("hideDesktop")})),
              ActionOutcome::failed("Scene stopped at step 1: Desktop setting did not change"));
    // An empty state means the desktop has no such setting at all, which gets its own message.
    desktopHidden.reset();
    EXPECT_EQ(actions.perform(RingAction::scene({SceneStep::action("hideDesktop")})),
              ActionOutcome::failed("Scene stopped at step 1: This desktop can't hide its icons"));
}

TEST_F(SystemActionsTests, SceneStopsWhenTheAppChangesBetweenSteps) {
    // The first step brings another app forward (as a real step might), so step 2 must not run.
    auto services = sceneServices();
    // Replaces the scripted hook with one that switches apps while reporting success, so the scene
    // can stop for no other reason than the switch.
    services.utilityAction = [this](const std::string& id, const std::optional<RunningApp>&) {
        utilityRuns.push_back(id);
        sim.workspace->bringToFront(otherPID);
        return std::optional<ActionOutcome>(ActionOutcome::done());
    };
    SystemActions switching(services);
    // A separate object needs its own session, opened while the editor is still in front.
    switching.live(Ring::everyday());
    EXPECT_EQ(switching.perform(RingAction::scene({SceneStep::action("snapLeft"), SceneStep::level("volume", 20)})),
              ActionOutcome::failed("Scene stopped: app changed"));
    EXPECT_EQ(utilityRuns, std::vector<std::string>{"snapLeft"});
    EXPECT_TRUE(levelsSet.empty());

    // With both apps gone nothing is in front. A scene with a single level step fails as well, so
    // the check does not depend on there being a second step.
    sim.workspace->quit(otherPID);
    sim.workspace->quit(kSystemEditorPID);
    EXPECT_EQ(switching.perform(RingAction::scene({SceneStep::level("volume", 20)})),
              ActionOutcome::failed("Scene stopped: app changed"));
}

// Asks for reasons without calling live() again: the answers follow the front app and the pointer
// as they are now, not as they were when the session began.
TEST_F(SystemActionsTests, UnavailableReasonsLookAtTheAppInFrontNow) {
    // No registered app has this process number, so there is no app in front.
    sim.workspace->bringToFront(0);
    EXPECT_EQ(actions.unavailableReason(RingAction::keystroke(KeyChord{0, {}})), "No app to send to");
    // The reason uses the installed app's name where there is one; the unknown app below is named
    // by its identifier instead.
    EXPECT_EQ(actions.unavailableReason(RingAction::menu("org.example.Editor", {"Format", "Bold"})),
              "Open over Editor");
    EXPECT_EQ(actions.unavailableReason(RingAction::menu("org.example.Unknown", {"File"})),
              "Open over org.example.Unknown");
    sim.workspace->bringToFront(kSystemEditorPID);
    sim.inputCapture->movePointer(Point{10, 20});
    EXPECT_EQ(actions.unavailableReason(RingAction::keystroke(KeyChord{0, {}})), std::nullopt);
    // SetUp left the pointer at {300, 200}; the new position is seen although no new session was
    // opened.
    EXPECT_EQ(actions.origin(), (Point{10, 20}));
    EXPECT_EQ(actions.unavailableReason(RingAction::menu("org.example.Editor", {"Format", "Bold"})), std::nullopt);
    EXPECT_EQ(actions.unavailableReason(RingAction::app("org.example.Gone")), "App not installed");
    EXPECT_EQ(actions.unavailableReason(RingAction::app("org.example.Mail")), std::nullopt);
    EXPECT_EQ(actions.unavailableReason(RingAction::folder("/nowhere")), "Folder not found");
    EXPECT_EQ(actions.unavailableReason(RingAction::folder("/home/user/Projects")), std::nullopt);
    EXPECT_EQ(actions.unavailableReason(RingAction::link("gopher://x")), "No app opens this link");
    EXPECT_EQ(actions.unavailableReason(RingAction::link("https://example.org")), std::nullopt);
    EXPECT_EQ(actions.unavailableReason(RingAction::shortcut("Morning")), "Shortcuts isn't available");
    EXPECT_EQ(actions.unavailableReason(RingAction::scene({})), std::nullopt);
    // The editor is in front here and isn't a web browser, so this action has a reason against it.
    EXPECT_EQ(actions.unavailableReason(RingAction::system("newTab")), "Works in a web browser");
}

} // namespace
} // namespace orvane
