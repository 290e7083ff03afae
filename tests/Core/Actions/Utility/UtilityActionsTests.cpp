/*
 * Tests UtilityActions on its own, over a simulated platform and a scripted key poster, through a
 * fixture that supplies the target app and the settings. Several tools work in two stages: perform
 * answers sent, and the test then finishes the colour picker, the text selection or the eject
 * question by hand, which lets it change settings, cancel or unmount something in between.
 * Clipboard writes, notices and beeps gather in the simulation during a test, so expectations are
 * either running totals or follow a two-second advance that clears the last notice.
 */
#include "Core/Actions/Utility/UtilityActions.hpp"

#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Posts to a scripted front app; `lostBeforePosting` makes the app lose the front after it was checked.
struct ScriptedKeys final : KeyPosting {
    std::optional<std::int32_t> frontmostPID() const override { return front; }
    bool post(const KeyChord& chord, std::int32_t pid) override {
        // With lostBeforePosting set, frontmostPID() still names the app while the post is
        // refused. That is the gap between checking the front and posting which plainPaste has to
        // cope with.
        if (pid != front || lostBeforePosting) return false;
        chords.push_back(chord);
        return true;
    }
    // Matches the process number of editor below, so posts land unless a test changes it.
    std::optional<std::int32_t> front = 42;
    bool lostBeforePosting = false;
    // Holds accepted chords alone; a refused post leaves no entry.
    std::vector<KeyChord> chords;
};

// Default target of the fixture's perform. Its process number has to equal ScriptedKeys::front, or
// each paste would fail as having lost its destination.
const RunningApp editor{42, "org.example.Editor", "Editor", {}, {}, AppActivationPolicy::regular, false};

struct UtilityActionsTest : ::testing::Test {
    // panicMute works on the default devices, so one input and one output are made the defaults
    // before any test runs.
    UtilityActionsTest() {
        sim.audioSystem->addInput("mic", "Microphone");
        sim.audioSystem->addOutput("speakers", "Speakers");
        sim.audioSystem->setDefault(AudioScope::input, "mic");
        sim.audioSystem->setDefault(AudioScope::output, "speakers");
    }
    // Passes the settings as they are at the moment of the call. Giving std::nullopt as the app
    // stands for having no target.
    std::optional<ActionOutcome> perform(const std::string& id, std::optional<RunningApp> app = editor) {
        return actions.perform(id, app, settings);
    }
    std::optional<std::string> noticeText() const {
        const auto& current = sim.notice->current();
        return current ? std::optional(current->text) : std::nullopt;
    }
    // Returns a reference into the simulated device, so a test can script a failure in place, or
    // assign {} to put that side back to its initial state.
    sim::SimAudioSystem::Side& side(const std::string& device, AudioScope scope) {
        return scope == AudioScope::input ? sim.audioSystem->device(device).input
                                          : sim.audioSystem->device(device).output;
    }

    // Declared first because the members below are built from it in order. notice, audio and keys
    // are shared with actions, so tests steer and observe the same objects the tools use.
    sim::SimPlatform sim;
    OrvaneSettings settings;
    std::shared_ptr<UtilityNotice> notice = std::make_shared<UtilityNotice>(sim.notice, sim.scheduler);
    std::shared_ptr<SystemAudio> audio = std::make_shared<SystemAudio>(sim.audioSystem, nullptr);
    std::shared_ptr<ScriptedKeys> keys = std::make_shared<ScriptedKeys>();
    UtilityActions actions{{sim.scheduler, sim.clipboard, sim.colorSampler, sim.textGrabber,
                            std::make_shared<CleanMode>(sim.inputCapture, sim.scheduler, notice), notice, keys,
                            std::make_shared<Microphone>(audio, sim.preferences), audio, sim.volumes, sim.alerts,
                            sim.desktopIcons, sim.beep}};
};

// std::nullopt means the identifier is not handled here, which differs from a failed outcome.
// Identifiers are matched by exact case: "PickColor" is unknown while "pickColor" is a tool.
TEST_F(UtilityActionsTest, OtherIdentifiersAreNotTools) {
    for (const char* id : {"snapLeft", "PickColor", "", "micMute"}) EXPECT_EQ(perform(id), std::nullopt) << id;
    EXPECT_EQ(perform("cleanMode"), ActionOutcome::done());
    sim.inputCapture->holdElsewhere(true, false);
    EXPECT_EQ(perform("cleanMode"), ActionOutcome::failed("Allow Accessibility for Clean Mode"));
}

TEST_F(UtilityActionsTest, PickedColourIsCopiedInTheChosenFormat) {
    settings.colorFormat = ColorCopyFormat::rgb;
    EXPECT_EQ(perform("pickColor"), ActionOutcome::sent());
    // The format chosen when the picker opened counts.
    settings.colorFormat = ColorCopyFormat::hex;
    // Each channel runs from 0 to 1 and is scaled to 255 and rounded: 0.5 gives 127.5, which
    // becomes 128. The notice keeps the unrounded colour beside the text.
    sim.colorSampler->finish(SampledColor{1, 0.5, 0});
    EXPECT_EQ(sim.clipboard->plainText(), "rgb(255, 128, 0)");
    EXPECT_EQ(sim.notice->current(), (sim::SimNoticePanel::Notice{"Copied rgb(255, 128, 0)", Rgb{1, 0.5, 0}}));
    sim.scheduler->advance(2);
    EXPECT_EQ(sim.notice->current(), std::nullopt);

    // Escape copies nothing; a refused write shows nothing.
    perform("pickColor");
    sim.colorSampler->finish(std::nullopt);
    sim.clipboard->refuseWrites();
    perform("pickColor");
    sim.colorSampler->finish(SampledColor{0, 0, 0});
    // Both totals still stem from the first pick: the abandoned pick and the refused write added
    // neither a write nor a notice.
    EXPECT_EQ(sim.clipboard->writeCount(), 1);
    EXPECT_EQ(sim.notice->shown().size(), 1u);
}

// Leaves three tools waiting at once, a colour pick, a text selection and an eject question, and
// then checks that one cancel() ends them all.
TEST_F(UtilityActionsTest, CancelVoidsEveryLateResult) {
    perform("pickColor");
    perform("grabText");
    sim.volumes->mount({"/media/user/STICK", false, true, true, false});
    perform("ejectExternal");
    // The eject question comes up when the scheduler runs, not within perform, so without this
    // there would be no open question to cancel.
    sim.scheduler->runDue();
    ASSERT_TRUE(sim.alerts->isAsking());
    notice->show("something", std::nullopt, 2);

    actions.cancel();
    EXPECT_FALSE(sim.colorSampler->isOpen());
    EXPECT_FALSE(sim.textGrabber->isRunning());
    EXPECT_EQ(sim.notice->current(), std::nullopt);
    // Answers that arrive after the cancel, as they may from a dialog already closing, must
    // neither write to the clipboard nor eject anything.
    sim.colorSampler->finish(SampledColor{1, 1, 1});
    sim.alerts->answer(true);
    EXPECT_EQ(sim.clipboard->writeCount(), 0);
    EXPECT_TRUE(sim.volumes->ejectAttempts().empty());

    // A question scheduled before the cancel never comes up.
    perform("ejectExternal");
    actions.cancel();
    sim.scheduler->runDue();
    EXPECT_FALSE(sim.alerts->isAsking());
}

TEST_F(UtilityActionsTest, GrabTextCopiesWhatWasRecognized) {
    EXPECT_EQ(perform("grabText"), ActionOutcome::sent());
    // The second request is refused without disturbing the first, whose selection is still running
    // and delivers its text below.
    EXPECT_EQ(perform("grabText"), ActionOutcome::failed("A selection is already open"));
    EXPECT_TRUE(sim.textGrabber->isRunning());
    sim.textGrabber->finish("first line\nsecond line");
    EXPECT_EQ(sim.clipboard->plainText(), "first line\nsecond line");
    EXPECT_EQ(noticeText(), "Text copied");

    perform("grabText");
    sim.textGrabber->finish("");
    EXPECT_EQ(noticeText(), "No text found");
    // Finding no text is told but writes nothing, so the first result is still the only write and
    // the user's clipboard is kept.
    EXPECT_EQ(sim.clipboard->writeCount(), 1);

    // Clears "No text found" first, so that an empty notice afterwards proves the abandoned
    // selection showed nothing.
    sim.scheduler->advance(2);
    perform("grabText");
    sim.textGrabber->finish(std::nullopt);
    EXPECT_EQ(noticeText(), std::nullopt);

    sim.textGrabber->nextStart = RegionTextGrabber::Start::notAllowed;
    EXPECT_EQ(perform("grabText"), ActionOutcome::failed("Allow Screen Recording to grab text"));
    sim.textGrabber->nextStart = RegionTextGrabber::Start::couldNotStart;
    EXPECT_EQ(perform("grabText"), ActionOutcome::failed("Could not start region selection"));
}

// The tool works in a fixed order: check that the target is in front and the content may be
// pasted, rewrite the clipboard as plain text, then post the chord. Each block below breaks one
// stage and checks what is left on the clipboard.
TEST_F(UtilityActionsTest, PlainPasteRewritesOnlyWhenThePasteCanLand) {
    const sim::SimClipboard::Content rich{{"text/html", "text/plain"}, {}, false, "Bold words"};
    sim.clipboard->copy(rich);
    EXPECT_EQ(perform("plainPaste"), ActionOutcome::sent());
    // The rich copy offered two types; one is left once the formatting has been dropped.
    EXPECT_EQ(sim.clipboard->content().types.size(), 1u);
    ASSERT_EQ(keys->chords.size(), 1u);
    EXPECT_EQ(keys->chords[0], (KeyChord{9, KeyChord::Modifiers::command}));

    // Another app in front: the rich content stays.
    sim.clipboard->copy(rich);
    // The target is process 42 but 7 is now in front, so the paste is given up before the rewrite
    // and both types survive.
    keys->front = 7;
    EXPECT_EQ(perform("plainPaste"), ActionOutcome::failed("Paste destination changed"));
    EXPECT_EQ(sim.clipboard->content().types, rich.types);
    keys->front = 42;
    sim.clipboard->refuseWrites();
    // A refused rewrite ends in the same message as a lost destination.
    EXPECT_EQ(perform("plainPaste"), ActionOutcome::failed("Paste destination changed"));
    sim.clipboard->refuseWrites(false);
    // Lost the front after the rewrite: the clipboard stays plain.
    keys->lostBeforePosting = true;
    EXPECT_EQ(perform("plainPaste"), ActionOutcome::failed("Paste destination changed"));
    EXPECT_EQ(sim.clipboard->content().types.size(), 1u);
    keys->lostBeforePosting = false;

    const std::string noText = "No shareable plain text to paste";
    // Each entry is refused for a different reason, from a concealed marker to empty text, yet all
    // share one message, which does not tell the user which rule applied.
    const sim::SimClipboard::Content refused[] = {
        {{"text/plain", "org.nspasteboard.ConcealedType"}, {}, false, "pw"},
        {{"text/plain"}, "org.keepassxc.KeePassXC", false, "pw"},
        {{"text/plain"}, {}, true, "pw"},
        {{"image/png"}, {}, false, std::nullopt},
        {{"text/plain"}, {}, false, ""},
    };
    for (const auto& content : refused) {
        sim.clipboard->copy(content);
        // Read after copy(), so the comparison covers just what plainPaste itself writes; refused
        // content has to stay as it was.
        const int writes = sim.clipboard->writeCount();
        EXPECT_EQ(perform("plainPaste"), ActionOutcome::failed(noText));
        EXPECT_EQ(sim.clipboard->writeCount(), writes);
    }
    sim.clipboard->copy(rich);
    // The content could be pasted this time, but without a target app the tool gives the same
    // answer as for missing text.
    EXPECT_EQ(perform("plainPaste", std::nullopt), ActionOutcome::failed(noText));
}

// Performing hideDesktop flips the current state, while setDesktop sets a given one. Both take
// their outcome from the state found afterwards, not from having asked for the change.
TEST_F(UtilityActionsTest, HideDesktopTogglesTheSwitchAndNeverClaimsAnEffectItDidNotHave) {
    EXPECT_EQ(actions.desktopHidden(), false);
    EXPECT_EQ(perform("hideDesktop"), ActionOutcome::done());
    EXPECT_EQ(actions.desktopHidden(), true);
    EXPECT_EQ(perform("hideDesktop"), ActionOutcome::done());
    EXPECT_EQ(actions.desktopHidden(), false);

    // The switch is still offered but ignores what is written to it, so asking for true leaves it
    // at false and has to be reported.
    sim.desktopIcons->setIgnoring(true);
    EXPECT_EQ(actions.setDesktop(true), ActionOutcome::failed("Desktop setting did not change"));
    sim.desktopIcons->setOffered(false);
    // An empty answer means there is no switch, as opposed to one that is off.
    EXPECT_EQ(actions.desktopHidden(), std::nullopt);
    EXPECT_EQ(perform("hideDesktop"), ActionOutcome::failed("This desktop can't hide its icons"));
}

TEST_F(UtilityActionsTest, PanicMuteMutesBothAndNeverUnmutes) {
    struct Case {
        bool micFails;
        bool outputFails;
        ActionOutcome outcome;
    };
    const Case cases[] = {
        {false, false, ActionOutcome::done()},
        {false, true, ActionOutcome::failed("Output could not be muted")},
        {true, false, ActionOutcome::failed("Microphone could not be muted")},
        {true, true, ActionOutcome::failed("Microphone and output could not be muted")},
    };
    // Covers each combination of failing sides. One side's failure must not keep the other from
    // being tried, and the message names exactly the sides that failed.
    for (const Case& c : cases) {
        // Assigning {} removes the mute and the failure flag left by the previous case, so it has
        // to come before the flags are set.
        side("mic", AudioScope::input) = {};
        side("speakers", AudioScope::output) = {};
        side("mic", AudioScope::input).muteWriteFails = c.micFails;
        side("speakers", AudioScope::output).muteWriteFails = c.outputFails;
        EXPECT_EQ(perform("panicMute"), c.outcome);
    }

    side("mic", AudioScope::input) = {};
    side("speakers", AudioScope::output) = {};
    EXPECT_EQ(perform("panicMute"), ActionOutcome::done());
    const int writes = sim.audioSystem->muteWrites();
    EXPECT_EQ(perform("panicMute"), ActionOutcome::done());
    // Both sides are muted already, so the second press writes nothing; a toggle would have
    // written and switched the sound back on.
    EXPECT_EQ(sim.audioSystem->muteWrites(), writes);
    EXPECT_TRUE(side("mic", AudioScope::input).muted);
    EXPECT_TRUE(side("speakers", AudioScope::output).muted);

    // A microphone without a switch is muted in software, and a second press keeps it at 0.
    side("mic", AudioScope::input) = {};
    side("mic", AudioScope::input).hasMute = false;
    EXPECT_EQ(perform("panicMute"), ActionOutcome::done());
    EXPECT_EQ(perform("panicMute"), ActionOutcome::done());
    EXPECT_EQ(side("mic", AudioScope::input).volume, 0.0f);
}

TEST_F(UtilityActionsTest, EjectOffersOnlyExternalVolumes) {
    struct Case {
        MountedVolume volume;
        bool external;
    };
    // The first row has the flags a volume needs. The last four rows each depart from it in a
    // single flag, so each proves one condition by itself; an unknown value counts against the
    // volume.
    const Case cases[] = {
        {{"/media/user/STICK", false, true, true, false}, true},
        {{"/", true, true, false, false}, false},
        {{"/media/user/Unknown", std::nullopt, true, true, false}, false},
        {{"/mnt/share", false, false, true, false}, false},
        {{"/media/user/Fixed", false, true, false, false}, false},
        {{"/boot/efi", false, true, true, true}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilityActions::isExternal(c.volume), c.external) << c.volume.path;

    // Mounts the root and the network share, neither of them external, so the list is not empty
    // until it has been filtered.
    sim.volumes->mount(cases[1].volume);
    sim.volumes->mount(cases[3].volume);
    // The list comes after the Action returned, and so does its failure, told as every failure is.
    EXPECT_EQ(perform("ejectExternal"), ActionOutcome::sent());
    sim.scheduler->runDue();
    EXPECT_FALSE(sim.alerts->isAsking());
    EXPECT_EQ(noticeText(), "No ejectable external volumes");
    EXPECT_EQ(sim.beep->count(), 1);
}

TEST_F(UtilityActionsTest, EjectAsksThenReportsOnlyTheFailures) {
    for (const char* path : {"/media/user/STICK", "/media/user/Photos", "/media/user/Backup"}) {
        sim.volumes->mount({path, false, true, true, false});
    }
    EXPECT_EQ(perform("ejectExternal"), ActionOutcome::sent());
    EXPECT_FALSE(sim.alerts->isAsking());
    // The volumes are listed here, after perform returned; the question then names them by the
    // last part of their path, in the order they were mounted.
    sim.scheduler->runDue();
    ASSERT_TRUE(sim.alerts->isAsking());
    EXPECT_EQ(sim.alerts->question(), (ConfirmationAlert::Question{"Eject external volumes?",
                                                                   "STICK, Photos, Backup", "Eject", "Cancel"}));
    // Return presses Cancel.
    sim.alerts->answer(false);
    EXPECT_TRUE(sim.volumes->ejectAttempts().empty());

    // Asks again with all three still mounted. The changes below fall between the question and its
    // answer, so the list the user agreed to is out of date when the ejecting starts.
    perform("ejectExternal");
    sim.scheduler->runDue();
    sim.volumes->setBusy("/media/user/STICK");
    sim.volumes->setBusy("/media/user/Backup");
    // Photos was ejected another way meanwhile: no failure for it.
    sim.volumes->unmount("/media/user/Photos");
    sim.alerts->answer(true);
    // Photos is skipped without an attempt because it is no longer mounted, while a busy volume
    // does not stop the ones after it.
    EXPECT_EQ(sim.volumes->ejectAttempts(), (std::vector<std::string>{"/media/user/STICK", "/media/user/Backup"}));
    EXPECT_EQ(noticeText(), "Could not eject STICK, Backup");

    // A full success shows nothing.
    sim.scheduler->advance(2);
    sim.volumes->mount({"/media/user/Card", false, true, true, false});
    sim.volumes->unmount("/media/user/STICK");
    sim.volumes->unmount("/media/user/Backup");
    perform("ejectExternal");
    sim.scheduler->runDue();
    sim.alerts->answer(true);
    // The two busy volumes were unmounted by the test, so an empty list proves that Card was
    // ejected.
    EXPECT_EQ(sim.volumes->mounted(), std::vector<MountedVolume>{});
    EXPECT_EQ(noticeText(), std::nullopt);
}

} // namespace
} // namespace orvane
