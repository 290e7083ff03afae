/*
 * Checks the controller that stands between the editor's views and the store: saving, copying and
 * deleting Rings, choosing the inspector, and the Ring to display. Changes go through the
 * controller, and the outcome is read from the store, from nav and from the files on disk. Files
 * are written after a delay, so settle() must run before a file is read or compared. A refusal has
 * to leave store, files and selection alone and put its message into error().
 */
#include "UI/Settings/Editor/Model/RingEditorController.hpp"

#include "Core/Ring/AppRings.hpp"
#include "EditorTestBed.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using testing::EditorTestBed;
using Inspector = RingEditorController::Inspector;

// Pads the number to twelve digits, so 1 ends in 000000000001 and the result has the 36 characters
// of a UUID. The buffer has room for that and the closing zero.
std::string customID(int n) {
    char id[40];
    std::snprintf(id, sizeof id, "11111111-1111-4111-8111-%012d", n);
    return id;
}

// IDs start at 900, clear of the small numbers the tests give their own Rings.
RingsFile withCustomRings(int count) {
    RingsFile rings;
    for (int i = 0; i < count; ++i) rings.custom.push_back(RingDefinition::blank(customID(900 + i), "R" + std::to_string(i)));
    return rings;
}

TEST(RingEditorControllerTests, SaveStoresCompilesAndWritesOrRefusesAndChangesNothing) {
    struct Case {
        // change edits a copy of the stored Rings. No problem means the save must succeed;
        // otherwise the text must match the refusal exactly.
        const char* name;
        std::function<void(RingsFile&)> change;
        std::optional<std::string> problem;
    };
    const std::vector<Case> cases = {
        {"valid rename", [](RingsFile& r) { r.custom[0].name = "Studio"; }, std::nullopt},
        {"empty name", [](RingsFile& r) { r.custom[0].name = ""; }, "Ring names need 1–40 characters"},
        {"the 65th Ring",
         [](RingsFile& r) {
             // The bed already holds "Work", so 64 more make 65, one over the limit. Their IDs run
             // from 100 to 163 and do not clash with Work's.
             for (int i = 0; i < 64; ++i) r.custom.push_back(RingDefinition::blank(customID(100 + i), "More"));
         },
         "Orvane keeps at most 64 Custom Rings"},
        {"unknown pinned Knob", [](RingsFile& r) { r.custom[0].center = "no.such.knob"; },
         "Unknown Knob “no.such.knob”"},
        {"Everyday loses its ID", [](RingsFile& r) { r.everyday.id = "daily"; }, "Everyday lost its ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorTestBed t;
        t.addRing("Work", customID(1));
        // Puts the first version on disk, so the comparison after a refusal is with a real file.
        t.settle();
        const RingsFile before = t.store->rings();
        const auto fileBefore = t.file("rings.json");
        // An old message is set beforehand so that the test can see a successful save clear it and
        // a refused one replace it.
        t.editor->setError("an earlier refusal");

        RingsFile changed = before;
        c.change(changed);
        const auto problem = t.editor->save(changed);
        // Waits out the delay after a refusal too; otherwise a write scheduled by mistake would
        // not have reached the file yet.
        t.settle();
        EXPECT_EQ(problem, c.problem);
        if (c.problem) {
            // Refused: the store, the compiled Rings and the file stay; the banner says why.
            EXPECT_EQ(t.editor->error().get(), problem);
            EXPECT_EQ(t.store->rings(), before);
            EXPECT_EQ(t.store->customRings().size(), 1U);
            EXPECT_EQ(t.file("rings.json"), fileBefore);
        } else {
            EXPECT_EQ(t.store->rings(), changed);
            EXPECT_EQ(t.store->customRings().at(0).ring.name(), changed.custom[0].name);
            EXPECT_EQ(t.editor->error().get(), std::nullopt);
            // The file wraps the Rings in an envelope, so the content is taken out before it is
            // compared.
            EXPECT_EQ(StoredEnvelope::content(*t.file("rings.json")), changed.toJson());
        }
    }
}

TEST(RingEditorControllerTests, SaveKnobsRefusesKnobsAStoredRingStillNeeds) {
    EditorTestBed t;
    KnobsFile knobs = t.store->knobs();
    CustomKnobDefinition arrows;
    arrows.id = "custom.arrows";
    arrows.title = "Arrows";
    arrows.symbol = "arrow.left.and.right";
    arrows.decrease = KeyChord{123, {}};
    arrows.increase = KeyChord{124, {}};
    knobs.custom.push_back(arrows);
    // The Knob is saved before a Ring uses it, because a Ring with an unknown centre is refused.
    EXPECT_EQ(t.editor->saveKnobs(knobs), std::nullopt);
    t.addRing("Keys", customID(1));
    // edit() works on the selected Ring, which addRing() has just made "Keys".
    t.editor->edit([](RingDefinition& r) { r.center = "custom.arrows"; });
    ASSERT_EQ(t.store->rings().custom[0].center, "custom.arrows");
    t.settle();
    const auto knobsFile = t.file("knobs.json");

    // An empty file would take away "custom.arrows" while the Ring "Keys" still has it as its
    // centre, so the whole save is refused.
    const auto problem = t.editor->saveKnobs(KnobsFile{});
    t.settle();
    ASSERT_TRUE(problem);
    EXPECT_EQ(t.editor->error().get(), problem);
    EXPECT_EQ(t.store->knobs(), knobs);
    EXPECT_EQ(t.file("knobs.json"), knobsFile);

    CustomKnobDefinition unnamed = arrows;
    unnamed.id = "custom.unnamed";
    unnamed.title = " ";
    // Starts from the stored Knobs, so the Ring's need is met and the blank title is the one thing
    // wrong. A single space counts as an empty name.
    KnobsFile bad = knobs;
    bad.custom.push_back(unnamed);
    EXPECT_EQ(t.editor->saveKnobs(bad), "Custom Knob names need 1–40 characters");
    EXPECT_EQ(t.store->knobs(), knobs);
}

TEST(RingEditorControllerTests, DuplicateNamesTheCopyFreelyWithinFortyCharacters) {
    struct Case {
        std::string name;
        std::vector<std::string> others;
        std::string copy;
    };
    const std::string name38(38, 'n');
    const std::string name40(40, 'n');
    // With 38 letters, " Copy" would make 43, so the name is cut at 40 and ends in " C". With 40
    // letters the cut removes the whole suffix and gives the original's name again; the number
    // then needs two places, so 38 letters and " 2" remain.
    const std::vector<Case> cases = {
        {"Focus", {"Focus Copy"}, "Focus Copy 2"},
        {"Focus", {}, "Focus Copy"},
        {name38, {}, name38 + " C"},
        // The cut name is the original's own, so the copy takes the next free number within the limit.
        {name40, {}, std::string(38, 'n') + " 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.copy);
        EditorTestBed t;
        RingsFile rings = t.store->rings();
        // The other Rings count up from 10, so none of them gets the original's ID 1.
        int n = 10;
        for (const auto& other : c.others) rings.custom.push_back(RingDefinition::blank(customID(n++), other));
        auto original = RingDefinition::blank(customID(1), c.name);
        // Apps and the off switch are set because the copy must not take them over: it starts
        // enabled and without apps, so it does not compete with the original for an app.
        original.apps = {"org.gnome.Nautilus"};
        original.enabled = false;
        rings.custom.push_back(original);
        t.store->update(rings);
        t.nav.setRing(EditorRingID::stored(customID(1)));
        // A sector is selected so that the test can see the copy open with none.
        t.nav.setSlot(2);

        t.editor->duplicate();
        const auto& stored = t.store->rings().custom;
        // The count is checked first, so back() below is the new copy and not one of the Rings put
        // in by the test.
        ASSERT_EQ(stored.size(), rings.custom.size() + 1);
        const RingDefinition& copy = stored.back();
        EXPECT_EQ(copy.name, c.copy);
        EXPECT_TRUE(copy.enabled);
        EXPECT_TRUE(copy.apps.empty());
        EXPECT_EQ(copy.slots, original.slots);
        EXPECT_TRUE(t.nav.ring().get() == EditorRingID::stored(copy.id));
        EXPECT_EQ(t.nav.slot().get(), std::nullopt);
    }
}

TEST(RingEditorControllerTests, ARefusedDuplicateStoresNeitherTheRingNorTheKnobsItBrought) {
    EditorTestBed t;
    // A preset whose copy needs a Custom Knob of its own, with the custom list already full.
    t.store->update(withCustomRings(64));
    t.settle();
    // The file as it stands with 64 Rings; the refused copy must leave it the same.
    const auto ringsFile = t.file("rings.json");
    t.nav.setRing(EditorRingID::preset(AppRingFamily::design));
    // Makes the same copy in throwaway files to learn which Knobs it brings. If it brought none,
    // the checks that no Knobs were stored would prove nothing, hence the assertion.
    KnobsFile probe;
    RingsFile scratch;
    SequentialUuidSource uuids;
    scratch.duplicate(AppRings::design(), "Design", {}, probe, uuids);
    ASSERT_FALSE(probe.custom.empty()) << "the design preset is expected to bring keystroke Knobs";

    t.editor->duplicatePreset("Design", {});
    t.settle();
    EXPECT_EQ(t.editor->error().get(), "Orvane keeps at most 64 Custom Rings");
    EXPECT_EQ(t.store->rings().custom.size(), 64U);
    // The Knobs are part of the same refusal: they reach neither the store nor the disk, where
    // knobs.json has never been written.
    EXPECT_TRUE(t.store->knobs().custom.empty());
    EXPECT_FALSE(t.file("knobs.json"));
    EXPECT_EQ(t.file("rings.json"), ringsFile);
    EXPECT_TRUE(t.nav.ring().get() == EditorRingID::preset(AppRingFamily::design));

    // With room, the copy and its Knobs are stored together and the copy is selected.
    RingsFile fewer = t.store->rings();
    // Leaves 63, so the copy becomes the 64th, which the limit still allows.
    fewer.custom.pop_back();
    t.store->update(fewer);
    t.editor->duplicatePreset("Design", {"com.figma.Desktop"});
    EXPECT_EQ(t.editor->error().get(), std::nullopt);
    EXPECT_EQ(t.store->knobs().custom, probe.custom);
    EXPECT_EQ(t.store->rings().custom.back().apps, std::vector<std::string>{"com.figma.Desktop"});
    EXPECT_TRUE(t.nav.ring().get() == EditorRingID::stored(t.store->rings().custom.back().id));
}

TEST(RingEditorControllerTests, DuplicateOfARingThatDoesNotBuildDoesNothing) {
    const std::string id = customID(1);
    EditorTestBed t;
    // The store keeps only Rings that build; one that does not is put in place past its checks.
    RingsFile rings;
    // The centre names a Knob that does not exist, so the definition can be stored but not
    // compiled.
    auto broken = RingDefinition::blank(id, "Broken");
    broken.center = "no.such.knob";
    rings.custom.push_back(broken);
    // setRings() stores the definition as it is, and compile() then leaves the Ring out: it is
    // present in rings() and absent from customRings(). The two assertions make sure of that state
    // before the real test.
    t.store->setRings(rings);
    t.store->compile();
    ASSERT_TRUE(t.store->rings().ring(id));
    ASSERT_TRUE(t.store->customRings().empty());
    t.nav.setRing(EditorRingID::stored(id));
    EXPECT_EQ(t.editor->displayRing(), std::nullopt);

    // With no Ring to display there is nothing to copy. The call ends quietly: no new Ring, no
    // message and the same selection.
    t.editor->duplicate();
    EXPECT_EQ(t.store->rings().custom.size(), 1U);
    EXPECT_EQ(t.editor->error().get(), std::nullopt);
    EXPECT_TRUE(t.nav.ring().get() == EditorRingID::stored(id));
}

TEST(RingEditorControllerTests, DeletingOrLosingTheShownRingFallsBackToEveryday) {
    EditorTestBed t;
    t.addRing("Work", customID(1));
    // Deleting has to drop the sector too. Had it stayed at 3, Everyday would show the slot
    // inspector below and not the Ring's.
    t.nav.setSlot(3);
    t.editor->deleteRing();
    EXPECT_TRUE(t.store->rings().custom.empty());
    EXPECT_TRUE(t.nav.ring().get() == EditorRingID::everyday());
    EXPECT_EQ(t.editor->inspector(), Inspector::ring);

    // Removed by anything else (a restored backup, say) while on screen.
    t.addRing("Home", customID(2));
    // Replaces the Rings with a file that has no custom ones. The controller reacts to the store's
    // change by itself, without a call from the test.
    t.store->update(RingsFile{});
    EXPECT_TRUE(t.nav.ring().get() == EditorRingID::everyday());

    // A preset never falls back.
    t.nav.setRing(EditorRingID::preset(AppRingFamily::code));
    t.store->update(withCustomRings(1));
    EXPECT_TRUE(t.nav.ring().get() == EditorRingID::preset(AppRingFamily::code));

    // A Ring that vanished while the editor was away falls back when the editor appears.
    t.nav.setRing(EditorRingID::stored("gone"));
    // Selecting a missing Ring does not fall back by itself, because the store has not changed.
    // Until fallBackIfVanished() is called there is no inspector and no Ring to show.
    EXPECT_EQ(t.editor->inspector(), Inspector::none);
    EXPECT_EQ(t.editor->displayRing(), std::nullopt);
    t.editor->fallBackIfVanished();
    EXPECT_TRUE(t.nav.ring().get() == EditorRingID::everyday());
}

TEST(RingEditorControllerTests, RoutesTheInspectorBySelection) {
    EditorTestBed t;
    t.addRing("Work", customID(1));
    struct Case {
        EditorRingID ring;
        std::optional<int> slot;
        bool hub;
        Inspector inspector;
        std::string key;
    };
    const std::string work = "stored:" + customID(1);
    // Sectors run from 0 to 7, so 8 and -1 count as no sector and show the Ring's inspector. The
    // key joins the Ring, the sector and the hub flag, which is why -1 gives a double dash. The
    // kind of Ring comes first in it, so a stored Ring called "media" cannot be mistaken for the
    // media preset.
    const std::vector<Case> cases = {
        {EditorRingID::everyday(), std::nullopt, false, Inspector::ring, "stored:everyday-none-false"},
        {EditorRingID::everyday(), std::nullopt, true, Inspector::ring, "stored:everyday-none-true"},
        {EditorRingID::everyday(), 0, false, Inspector::slot, "stored:everyday-0-false"},
        {EditorRingID::stored(customID(1)), 7, false, Inspector::slot, work + "-7-false"},
        {EditorRingID::stored(customID(1)), 8, false, Inspector::ring, work + "-8-false"},
        {EditorRingID::stored(customID(1)), -1, false, Inspector::ring, work + "--1-false"},
        {EditorRingID::stored("gone"), 2, false, Inspector::none, "stored:gone-2-false"},
        {EditorRingID::preset(AppRingFamily::media), 2, false, Inspector::preset, "preset:media-2-false"},
        {EditorRingID::stored("media"), std::nullopt, false, Inspector::none, "stored:media-none-false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The three parts of the selection are set anew for each case, so nothing carries over
        // from the one before in the shared bed.
        t.nav.setRing(c.ring);
        t.nav.setSlot(c.slot);
        t.nav.setCenterSelected(c.hub);
        EXPECT_EQ(t.editor->inspector(), c.inspector);
        EXPECT_EQ(t.editor->inspectorKey(), c.key);
    }
}

TEST(RingEditorControllerTests, HasOpenGroupOnlyForASelectedGroupWithChildren) {
    EditorTestBed t;
    RingSlice leaf = Ring::everyday().slots()[0];
    // The leaf is a copy of sector 0 and gets an ID of its own, so it does not repeat that
    // sector's.
    leaf.id = "child";
    auto slots = Ring::everyday().slots();
    slots[1].kind = RingSlice::Kind::group({leaf});
    slots[2].kind = RingSlice::Kind::group({});
    const Ring ring("Groups", slots);
    // Sector 1 has a child and counts as open. Sector 2 is a Group without children, sector 0 is
    // no Group, and no sector, 8 and -1 point at none, so the answer is false without reading past
    // the slots.
    const std::vector<std::pair<std::optional<int>, bool>> cases = {
        {1, true}, {2, false}, {0, false}, {std::nullopt, false}, {8, false}, {-1, false}};
    for (const auto& [slot, open] : cases) {
        t.nav.setSlot(slot);
        EXPECT_EQ(t.editor->hasOpenGroup(ring), open) << slot.value_or(99);
    }
}

TEST(RingEditorControllerTests, PresetBindingReadsAndWritesTheEnabledFamilies) {
    EditorTestBed t;
    // The family is off until it is switched on.
    EXPECT_FALSE(t.editor->presetEnabled(AppRingFamily::media));
    t.editor->setPresetEnabled(AppRingFamily::media, true);
    t.editor->setPresetEnabled(AppRingFamily::code, true);
    EXPECT_EQ(t.store->settings().appRings.enabled, (std::set<AppRingFamily>{AppRingFamily::media, AppRingFamily::code}));
    EXPECT_TRUE(t.editor->presetEnabled(AppRingFamily::media));
    t.editor->setPresetEnabled(AppRingFamily::media, false);
    // Switching one family off must leave the other on, so the write changes the stored set and
    // does not replace it.
    EXPECT_EQ(t.store->settings().appRings.enabled, std::set<AppRingFamily>{AppRingFamily::code});
    t.settle();
    EXPECT_TRUE(t.file("settings.json"));
    // Switching the Media family asks no player for anything.
    EXPECT_TRUE(t.bed.sim.mediaPlayers->calls().empty());
}

TEST(RingEditorControllerTests, DisplayRingIsTheCompiledRingOrThePresetForItsSampleApp) {
    EditorTestBed t;
    // Nothing has been selected yet, so the Ring shown is Everyday.
    EXPECT_EQ(t.editor->displayRing(), t.store->everydayRing());
    t.bed.sim.workspace->install({"org.videolan.vlc", "VLC", "vlc", "/usr/share/applications/vlc.desktop"});
    t.nav.setRing(EditorRingID::preset(AppRingFamily::media));
    // The preset is built for a sample app, and VLC is the installed one of the family, so the
    // result is the media Ring made for VLC.
    EXPECT_EQ(t.editor->displayRing(), AppRings::media("org.videolan.vlc"));
    t.addRing("Work", customID(1));
    EXPECT_EQ(t.editor->displayRing(), t.store->customRings().at(0).ring);
}

TEST(RingEditorControllerTests, SampleAppPrefersTheFirstInstalledIdentifier) {
    EditorTestBed t;
    const auto& media = bundleIDs(AppRingFamily::media);
    // With nothing installed the first identifier of the family is used, so there is always an app
    // to build the preset for.
    EXPECT_EQ(RingEditorController::sampleApp(AppRingFamily::media, t.bed.sim.workspace.get()), *media.begin());
    // The last identifier is installed first and the second one after it. The choice moves from
    // the last to the second, so the family's order decides and not the time of installation.
    const std::string later = *std::prev(media.end());
    const std::string middle = *std::next(media.begin());
    t.bed.sim.workspace->install({later, "Later", "", "/usr/share/applications/later.desktop"});
    EXPECT_EQ(RingEditorController::sampleApp(AppRingFamily::media, t.bed.sim.workspace.get()), later);
    t.bed.sim.workspace->install({middle, "Middle", "", "/usr/share/applications/middle.desktop"});
    EXPECT_EQ(RingEditorController::sampleApp(AppRingFamily::media, t.bed.sim.workspace.get()), middle);
}

TEST(RingEditorControllerTests, BuildErrorGivesTheBuildersMessageUnchanged) {
    // An empty message means the definition builds; the second argument holds no custom Knobs.
    EXPECT_EQ(RingEditorController::buildError(RingDefinition::everyday(), {}), "");
    auto broken = RingDefinition::everyday();
    broken.name = "";
    EXPECT_EQ(RingEditorController::buildError(broken, {}), "Ring names need 1–40 characters");
}

TEST(RingEditorControllerTests, ClearSelectionDropsSlotChildAndHubQuietlyWhenNothingIsSelected) {
    EditorTestBed t;
    int changes = 0;
    const auto watch = t.nav.slot().observe([&](const auto&) { ++changes; });
    t.editor->clearSelection();
    // Zero shows two things: observing does not report the current value at once, and clearing an
    // empty selection does not notify.
    EXPECT_EQ(changes, 0);
    // Sets the three parts straight through nav, the hub last, so that clearSelection() has
    // something to drop in each of them.
    t.nav.setSlot(4);
    t.nav.setChild(1);
    t.nav.setCenterSelected(true);
    t.editor->clearSelection();
    EXPECT_EQ(t.nav.slot().get(), std::nullopt);
    EXPECT_EQ(t.nav.child().get(), std::nullopt);
    EXPECT_FALSE(t.nav.centerSelected().get());
}

} // namespace
} // namespace orvane
