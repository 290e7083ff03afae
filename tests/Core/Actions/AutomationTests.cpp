/*
 * Exercises two pieces against a simulated platform: the remembered permission to script another
 * app, and the queue that compiles scripts, runs them and hands back their results. In both, work
 * goes through two stages: a serial queue does the script engine's part, then the simulated
 * scheduler delivers the outcome when runDue is called. The first fixture defers its queue so a
 * test can look at the state between the stages. The second lets scripts run inside the call
 * itself, while completions still wait for the scheduler.
 */
#include "Core/Actions/Automation.hpp"
#include "Core/Actions/TestApps.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Answer = ScriptEngine::Answer;
using Permission = Automation::Permission;

struct AutomationTests : ::testing::Test {
    sim::SimPlatform sim;
    std::shared_ptr<InlineSerialQueue> background =
        std::make_shared<InlineSerialQueue>("background", InlineSerialQueue::Mode::deferred);
    // Takes sim's parts and the background queue, so it must stay declared after both: members are
    // initialised in declaration order.
    Automation automation{sim.scripts, sim.workspace, sim.scheduler, background};

    void SetUp() override { sim.workspace->addApp(runningApp(5, "org.example.player")); }
    // Runs the background checks, then their main-thread halves.
    void settle() {
        // The order matters: draining runs the checks, which post their answers to the scheduler,
        // and runDue then delivers them. The other way round, an answer would stay posted until
        // the next settle.
        background->drain();
        sim.scheduler->runDue();
    }
};

TEST_F(AutomationTests, LastKnownPermissionLagsOneCallAndChecksOnce) {
    sim.scripts->setAnswer("org.example.player", Answer::allowed);
    // The engine would already say allowed, but nothing is known yet, so the first call answers
    // notAsked and starts a check. The second call finds that check in flight and adds no other.
    EXPECT_EQ(automation.lastKnownPermission("org.example.player"), Permission::notAsked);
    EXPECT_EQ(automation.lastKnownPermission("org.example.player"), Permission::notAsked);
    EXPECT_EQ(background->pendingCount(), 1u); // one check in flight
    settle();
    EXPECT_EQ(sim.scripts->permissionChecks(), 1);
    EXPECT_EQ(automation.lastKnownPermission("org.example.player"), Permission::granted);

    sim.scripts->setAnswer("org.example.player", Answer::refused);
    // A changed answer in the engine isn't noticed by itself; the refresh checks the remembered
    // app again.
    automation.refreshKnownPermissions();
    settle();
    EXPECT_EQ(automation.lastKnownPermission("org.example.player"), Permission::denied);
}

TEST_F(AutomationTests, AppNotRunningAnswersAtOnceWithoutChecking) {
    EXPECT_EQ(automation.lastKnownPermission("org.example.absent"), Permission::notRunning);
    EXPECT_EQ(automation.permission("org.example.absent"), Permission::notRunning);
    EXPECT_EQ(background->pendingCount(), 0u);
    EXPECT_EQ(sim.scripts->permissionChecks(), 0);
}

TEST_F(AutomationTests, AnswersMapToPermissionsAndARequestIsRecorded) {
    EXPECT_EQ(Automation::permissionFrom(Answer::allowed), Permission::granted);
    EXPECT_EQ(Automation::permissionFrom(Answer::wouldAsk), Permission::notAsked);
    EXPECT_EQ(Automation::permissionFrom(Answer::appNotRunning), Permission::notRunning);
    EXPECT_EQ(Automation::permissionFrom(Answer::refused), Permission::denied);

    // The first answer is what a plain check sees, the second what comes back once the user is
    // really asked: permission gives notAsked, request gives granted.
    sim.scripts->setAnswer("org.example.player", Answer::wouldAsk, Answer::allowed);
    EXPECT_EQ(automation.permission("org.example.player"), Permission::notAsked);
    std::optional<Permission> answered;
    automation.request("org.example.player", [&](Permission p) { answered = p; });
    settle();
    EXPECT_EQ(answered, Permission::granted);
    // The reply to a request is remembered too, so this first lookup is already up to date.
    EXPECT_EQ(automation.lastKnownPermission("org.example.player"), Permission::granted);
}

struct AutomationQueueTests : ::testing::Test {
    sim::SimPlatform sim;
    AutomationQueue queue{sim.scripts, std::make_shared<InlineSerialQueue>(AutomationQueue::actionsLabel),
                          sim.scheduler};
    std::vector<AutomationQueue::Result> results;

    void run(const std::string& source, std::optional<std::string> requiring = std::nullopt, bool reusable = true) {
        queue.run(source, requiring, reusable, [this](const AutomationQueue::Result& r) { results.push_back(r); });
    }
};

TEST_F(AutomationQueueTests, ResultsComeBackOnTheMainThread) {
    sim.scripts->setOutcome("ok", ScriptEngine::Result{"yes", {1, 2}});
    // Codes -1744 and -1743 both become denied, whatever their message. Other codes fail with
    // number and message joined, and a script that doesn't compile gets a fixed text.
    sim.scripts->setOutcome("denied", ScriptEngine::Error{-1744, "consent"});
    sim.scripts->setOutcome("notPermitted", ScriptEngine::Error{-1743, ""});
    sim.scripts->setOutcome("broken at run", ScriptEngine::Error{-2741, "Expected end of line"});
    sim.scripts->failToCompile("garbage");
    for (const auto* source : {"ok", "denied", "notPermitted", "broken at run", "garbage"}) run(source);
    EXPECT_TRUE(results.empty()) << "completions wait for the main thread";
    sim.scheduler->runDue();
    const std::vector<AutomationQueue::Result> expected{
        AutomationReply{"yes", {1, 2}},
        AutomationRunError::denied(),
        AutomationRunError::denied(),
        AutomationRunError::failed("-2741 Expected end of line"),
        AutomationRunError::failed("Script didn't compile"),
    };
    EXPECT_EQ(results, expected);
    EXPECT_EQ(queue.label(), "app.orvane.automation");
}

TEST_F(AutomationQueueTests, ReusableScriptsCompileOnce) {
    run("tell app");
    run("tell app");
    EXPECT_EQ(sim.scripts->compileCount(), 1);
    run("once", std::nullopt, false);
    run("once", std::nullopt, false);
    // One compile for the two reusable runs plus one for each single-use run makes 3, although
    // four scripts were executed.
    EXPECT_EQ(sim.scripts->compileCount(), 3);
    EXPECT_EQ(sim.scripts->executed().size(), 4u);
}

TEST_F(AutomationQueueTests, RequiredAppMustAlreadyAllowScripts) {
    run("tell player", "org.example.player"); // not running
    sim.scripts->setAnswer("org.example.asked", Answer::wouldAsk);
    run("tell asked", "org.example.asked");
    sim.scripts->setAnswer("org.example.fine", Answer::allowed);
    run("tell fine", "org.example.fine");
    sim.scheduler->runDue();
    ASSERT_EQ(results.size(), 3u);
    // An app that isn't running and one that would still have to ask both count as denied. They
    // are turned away before compiling, which is why only one compile is counted below.
    EXPECT_EQ(results[0], AutomationQueue::Result(AutomationRunError::denied()));
    EXPECT_EQ(results[1], AutomationQueue::Result(AutomationRunError::denied()));
    EXPECT_EQ(results[2], AutomationQueue::Result(AutomationReply{}));
    EXPECT_EQ(sim.scripts->executed(), std::vector<std::string>{"tell fine"});
    EXPECT_EQ(sim.scripts->compileCount(), 1);
}

} // namespace
} // namespace orvane
