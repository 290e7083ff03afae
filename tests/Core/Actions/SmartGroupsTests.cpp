/*
 * Covers the groups whose children are made at the moment a Ring opens: sound outputs, running
 * apps, recent clips and apps with audio. The open helper sends a placeholder slice through
 * actions.live, which returns it filled in or with a reason why it is unavailable. Firing a child
 * passes its new id to actions.perform, which looks among the current children first, then in the
 * utilities, then in the table of system actions. Children show the state at opening, so firing
 * checks again and fails with a message if the device, app or clip is gone.
 */
#include "Base/Support/Uuid.hpp"
#include "Core/Actions/ActionsFixture.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

constexpr std::int32_t kEditorPID = 7;

struct SmartGroupsTests : ::testing::Test, ActionsFixture {
    SystemActions actions{services()};

    void SetUp() override {
        // The editor is in front whenever a Ring opens, so it is the destination for pasted clips,
        // and it also turns up in the lists of running apps.
        sim.workspace->addApp(runningApp(kEditorPID, "org.example.Editor", "Editor"));
        sim.workspace->bringToFront(kEditorPID);
    }

    // The children of a Smart Group of this kind in a Ring opened now, and the group slice itself.
    RingSlice open(SmartGroup group) {
        const auto ring = ringOf({preview(group, "smart", std::string(rawValue(group)), "circle", {})});
        return actions.live(ring).slots().front();
    }
    // The reference points into the slice passed in, so that slice must outlive it. Where a test
    // passes a temporary, it copies the result within the same statement. The slice must also be a
    // group, or the dereference is invalid.
    static const std::vector<RingSlice>& children(const RingSlice& group) { return *group.kind.asGroup(); }
    static std::vector<std::string> titles(const RingSlice& group) {
        std::vector<std::string> list;
        for (const auto& child : children(group)) list.push_back(child.title);
        return list;
    }
    // Only for children that hold an action; those of the audio apps group are knobs.
    ActionOutcome fire(const RingSlice& child) { return actions.perform(*child.kind.asAction()); }
};

TEST_F(SmartGroupsTests, SoundOutputsListTheFirstEightUsableOutputs) {
    for (int i = 1; i <= 9; ++i) sim.audioSystem->addOutput("out" + std::to_string(i), "Output " + std::to_string(i));
    sim.audioSystem->device("out2").info.name.reset();
    sim.audioSystem->device("out4").info.name = std::string(30, 'x') + "e\xCC\x81" + std::string(29, 'y'); // é as e + ´
    sim.audioSystem->setDefault(AudioScope::output, "out3");

    const auto group = open(SmartGroup::outputs);
    // Seven titles, not eight: the nameless out2 is left out but still uses up one of the eight
    // places, so Output 9 doesn't move up. The long name is cut to 40 characters as a reader
    // counts them, 30 x, one é and 9 y, so the accent isn't split from its letter.
    EXPECT_EQ(titles(group), (std::vector<std::string>{"Output 1", "Output 3", std::string(30, 'x') + "e\xCC\x81" +
                                                       std::string(9, 'y'), "Output 5", "Output 6", "Output 7",
                                                       "Output 8"}));
    EXPECT_EQ(group.unavailable, std::nullopt);
    for (const auto& child : children(group)) {
        const bool active = child.title == "Output 3";
        EXPECT_EQ(child.symbol, active ? "checkmark.circle.fill" : "hifispeaker");
        EXPECT_EQ(child.detail, active ? std::optional<std::string>("Active output") : std::nullopt);
        EXPECT_TRUE(child.id.starts_with("live."));
        // Skips the five characters of "live." to check the rest as a UUID.
        EXPECT_TRUE(UuidSource::isWellFormed(child.id.substr(5)));
    }

    // When the default output can't be read the list still appears, only without a mark on the
    // active one.
    sim.audioSystem->failReadingDefault(AudioScope::output, true);
    const auto unknownDefault = open(SmartGroup::outputs);
    for (const auto& child : children(unknownDefault)) EXPECT_EQ(child.symbol, "hifispeaker");
}

TEST_F(SmartGroupsTests, SwitchingToABluetoothOutputKeepsTheBuiltInMicrophone) {
    sim.audioSystem->addOutput("speakers", "Speakers");
    sim.audioSystem->addOutput("headset", "Headset", AudioTransport::bluetooth);
    sim.audioSystem->addInput("headset-mic", "Headset Mic", AudioTransport::bluetooth);
    sim.audioSystem->addInput("built-in", "Built-in Mic", AudioTransport::builtIn);
    sim.audioSystem->setDefault(AudioScope::output, "speakers");
    sim.audioSystem->setDefault(AudioScope::input, "headset-mic");
    smartSettings.keepBuiltInMic = true;

    auto group = open(SmartGroup::outputs); // Speakers, Headset
    // Choosing the headset would leave its own microphone as the input; with keepBuiltInMic on,
    // the input moves to the built-in one as well.
    EXPECT_EQ(fire(children(group)[1]), ActionOutcome::sent());
    EXPECT_EQ(sim.audioSystem->defaultDevice(AudioScope::output), "headset");
    EXPECT_EQ(sim.audioSystem->defaultDevice(AudioScope::input), "built-in");

    // Without the guard the input stays; an output unplugged after the Ring opened can't be chosen.
    sim.audioSystem->setDefault(AudioScope::input, "headset-mic");
    smartSettings.keepBuiltInMic = false;
    group = open(SmartGroup::outputs);
    EXPECT_EQ(fire(children(group)[1]), ActionOutcome::sent());
    EXPECT_EQ(sim.audioSystem->defaultDevice(AudioScope::input), "headset-mic");
    // The child for the speakers exists since the Ring opened, so only the check on firing can
    // notice that the device is gone.
    sim.audioSystem->removeDevice("speakers");
    EXPECT_EQ(fire(children(group)[0]), ActionOutcome::failed("Sound output disconnected"));
}

TEST_F(SmartGroupsTests, RunningAppsAreSortedByNameWithoutThisProgram) {
    auto app = [](std::int32_t pid, std::string name, std::string icon = {}) {
        auto a = runningApp(pid, "org.example.App" + std::to_string(pid), std::move(name));
        a.icon = std::move(icon);
        return a;
    };
    sim.workspace->addApp(app(10, "zeta"));
    sim.workspace->addApp(app(11, "Alpha", "alpha-icon"));
    sim.workspace->addApp(app(sim.workspace->ownPID(), "Orvane"));
    auto panel = app(12, "Panel");
    panel.policy = AppActivationPolicy::accessory;
    sim.workspace->addApp(panel);
    sim.workspace->addApp(app(13, ""));
    sim.workspace->addApp(app(14, "beta"));
    sim.workspace->addApp(app(15, std::string(45, 'n')));

    auto group = open(SmartGroup::apps);
    // The app with the empty name is titled "App" but sorted by its empty name, so it comes before
    // "Alpha". Sorting ignores case, which puts "beta" before "Editor", and names are cut to 40
    // characters. The accessory app and this program itself are left out.
    EXPECT_EQ(titles(group), (std::vector<std::string>{"App", "Alpha", "beta", "Editor", std::string(40, 'n'), "zeta"}));
    // Only children whose app has an icon get an entry, stored under the child's id.
    EXPECT_EQ(SmartGroups::icons().size(), 1u);
    EXPECT_EQ(SmartGroups::icons().at(children(group)[1].id), "alpha-icon");

    for (int pid = 20; pid < 25; ++pid) sim.workspace->addApp(app(pid, "More " + std::to_string(pid)));
    group = open(SmartGroup::apps);
    EXPECT_EQ(children(group).size(), 8u);
    // Eleven apps now compete for eight places and Alpha is still among them. A count of 1 shows
    // that a new opening replaces the icons of the earlier one instead of adding to them.
    EXPECT_EQ(SmartGroups::icons().size(), 1u);

    // The icons are shared by the whole class, not held by a group, so ending the session has to
    // clear them.
    actions.endSession();
    EXPECT_TRUE(SmartGroups::icons().empty());
}

TEST_F(SmartGroupsTests, AnAppChildBringsItsAppForward) {
    auto hidden = runningApp(10, "org.example.Hidden", "Hidden");
    hidden.isHidden = true;
    sim.workspace->addApp(hidden);
    sim.workspace->addApp(runningApp(11, "org.example.Quits", "Quits"));
    const auto group = open(SmartGroup::apps); // Editor, Hidden, Quits

    EXPECT_EQ(fire(children(group)[1]), ActionOutcome::sent());
    EXPECT_EQ(sim.workspace->activations().back(), 10);
    // Activating isn't enough for a hidden app: it must be unhidden as well.
    EXPECT_FALSE(sim.workspace->app(10)->isHidden);
    sim.workspace->quit(11);
    EXPECT_EQ(fire(children(group)[2]), ActionOutcome::failed("App has quit"));
    sim.workspace->refuseActivation();
    EXPECT_EQ(fire(children(group)[0]), ActionOutcome::failed("Couldn't switch to app"));
}

TEST_F(SmartGroupsTests, RecentClipsAreTitledAsOneLine) {
    // Runs of spaces, tabs and line breaks shrink to one space and the ends are trimmed, giving
    // "two words". A clip with nothing but whitespace is titled "Text clip", and 60 characters are
    // cut to 40.
    clips = {{"c1", "  two\n\n\t words  "}, {"c2", " \n "}, {"c3", std::string(60, 'c')}};
    auto group = open(SmartGroup::clips);
    EXPECT_TRUE(children(group).empty());
    EXPECT_EQ(group.unavailable, "Enable Recent Clips in General");
    // While the setting is off the clips aren't even fetched; once it is on, an opening fetches
    // them once.
    EXPECT_EQ(clipCaptures, 0);

    smartSettings.recentClips = true;
    group = open(SmartGroup::clips);
    EXPECT_EQ(clipCaptures, 1);
    EXPECT_EQ(titles(group), (std::vector<std::string>{"two words", "Text clip", std::string(40, 'c')}));
    EXPECT_EQ(children(group)[0].symbol, "doc.on.clipboard");

    clips.clear();
    EXPECT_EQ(open(SmartGroup::clips).unavailable, "Copy some text first");
}

TEST_F(SmartGroupsTests, AClipIsPastedOnlyIntoTheAppTheRingOpenedOver) {
    smartSettings.recentClips = true;
    clips = {{"c1", "first"}, {"c2", "second"}};
    sim.workspace->addApp(runningApp(8, "org.example.Other"));
    auto group = open(SmartGroup::clips);

    EXPECT_EQ(fire(children(group)[1]), ActionOutcome::sent());
    EXPECT_EQ(clipboard, "second");
    // Pasting means putting the clip on the clipboard and then posting a single key press to the
    // app in front.
    ASSERT_EQ(sim.syntheticInput->posted().size(), 1u);
    EXPECT_EQ(sim.syntheticInput->posted()[0].code, 9);

    clipboard.reset();
    sim.workspace->bringToFront(8);
    // Another app is in front now, so the clip is refused before the clipboard is touched. The
    // next attempt has the right app again but c1 is gone from the clips, with the same result.
    EXPECT_EQ(fire(children(group)[0]), ActionOutcome::failed("Clip or destination changed"));
    sim.workspace->bringToFront(kEditorPID);
    clips = {{"c2", "second"}};
    EXPECT_EQ(fire(children(group)[0]), ActionOutcome::failed("Clip or destination changed"));
    EXPECT_FALSE(clipboard);
    // Here app and clip are both still right, but the clipboard won't take the text. No key may be
    // posted then, or the app would paste whatever the clipboard held before.
    clipboardRefuses = true;
    EXPECT_EQ(fire(children(group)[1]), ActionOutcome::failed("Paste destination changed"));
    EXPECT_EQ(sim.syntheticInput->posted().size(), 1u);
}

TEST_F(SmartGroupsTests, AudioAppsArePlayingOrTurnedDown) {
    sim.audioSystem->addOutput("out", "Speakers");
    sim.audioSystem->setDefault(AudioScope::output, "out");
    for (int i = 0; i < 12; ++i) {
        const std::int32_t pid = 20 + i;
        // Numbering from 10 keeps two digits in each name, so sorting as text and by number give
        // the same order.
        sim.workspace->addApp(runningApp(pid, "org.example.Player" + std::to_string(i), "Player " + std::to_string(10 + i)));
        sim.audioSystem->addClient({std::uint32_t(pid), pid, "out", true});
    }
    sim.workspace->addApp(runningApp(40, "org.example.Quiet", "A quiet one"));
    sim.audioSystem->addClient({40, 40, "out", false});
    sim.workspace->addApp(runningApp(41, "org.example.Silent", "A silent one"));
    sim.audioSystem->addClient({41, 41, "out", false});
    sim.workspace->addApp(runningApp(42, "org.example.Restored", "A restored one"));
    sim.audioSystem->addClient({42, 42, "out", false});
    // The first argument is the volume in percent, the second the process. None of these three
    // apps is playing: 40 is listed because it stays turned down, 41 was left alone, and 42 went
    // back to 100, so neither of those two appears.
    ASSERT_TRUE(appAudio->set(40, 40));
    ASSERT_TRUE(appAudio->set(40, 42));
    ASSERT_TRUE(appAudio->set(100, 42));

    const auto group = open(SmartGroup::audioApps);
    // Thirteen apps qualify, twelve playing and one turned down. The limit of eight leaves the
    // quiet one and seven players, ending at Player 16.
    EXPECT_EQ(titles(group), (std::vector<std::string>{"A quiet one", "Player 10", "Player 11", "Player 12", "Player 13",
                                                       "Player 14", "Player 15", "Player 16"}));
    const auto& quiet = children(group)[0];
    EXPECT_TRUE(UuidSource::isWellFormed(quiet.id));
    // The 40 in the knob's id is the process, not the volume.
    EXPECT_EQ(*quiet.kind.asKnob(), RingKnob("appVolume.40", "%", 100, ClosedRange{0, 100}, 1, {}, std::nullopt, "Mute"));
    // A knob isn't fired, so the group holds no action under its id, which also lacks the "live."
    // prefix.
    EXPECT_FALSE(actions.groups().action(quiet.id));

    for (int pid = 20; pid < 32; ++pid) sim.audioSystem->removeClient(pid);
    // Both steps are needed: removing the clients ends the playing ones, but a turned-down app
    // would stay listed until its volume setting is removed too.
    appAudio->removeAll();
    EXPECT_EQ(open(SmartGroup::audioApps).unavailable, "No active audio apps");
}

TEST_F(SmartGroupsTests, EveryOpeningMakesNewChildren) {
    sim.workspace->addApp(runningApp(10, "org.example.Other", "Other"));
    const auto first = children(open(SmartGroup::apps));
    const auto second = children(open(SmartGroup::apps));
    ASSERT_EQ(first.size(), second.size());
    // New ids for the same apps are what keeps a slice of an older Ring from running a child of
    // the newer one.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NE(first[i].id, second[i].id);
    // A child of the earlier Ring is no longer known: it falls through to the other Actions.
    EXPECT_EQ(fire(first[0]), ActionOutcome::failed("Not available yet"));
    // The utilities were asked for the old id before the table gave up on it, which shows how far
    // the lookup went.
    EXPECT_EQ(utilityRuns, std::vector<std::string>{first[0].id});
}

TEST_F(SmartGroupsTests, ASystemActionIsLookedUpInTheGroupThenTheUtilitiesThenTheTable) {
    sim.screenLocker->setAvailable(true);
    const auto child = children(open(SmartGroup::apps)).front();
    // The child's id is also given to the utilities, with a failing answer. Firing it still
    // succeeds, so the group is asked first, and the utilities don't see that id at all.
    utility = {{child.id, ActionOutcome::failed("utility")}, {"lockScreen", ActionOutcome::failed("utility lock")}};

    EXPECT_EQ(fire(child), ActionOutcome::sent());
    EXPECT_EQ(actions.perform(RingAction::system("lockScreen")), ActionOutcome::failed("utility lock"));
    EXPECT_EQ(sim.screenLocker->locks(), 0);
    // With no answer left in the utilities, the same action reaches the table and really locks the
    // screen; before, the utility's failure was final and the table wasn't tried.
    utility.clear();
    EXPECT_EQ(actions.perform(RingAction::system("lockScreen")), ActionOutcome::sent());
    EXPECT_EQ(sim.screenLocker->locks(), 1);
    EXPECT_EQ(actions.perform(RingAction::system("frobnicate")), ActionOutcome::failed("Not available yet"));
    EXPECT_EQ(utilityRuns, (std::vector<std::string>{"lockScreen", "lockScreen", "frobnicate"}));
}

} // namespace
} // namespace orvane
