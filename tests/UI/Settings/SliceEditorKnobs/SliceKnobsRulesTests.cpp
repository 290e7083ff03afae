/*
 * Checks the model layer behind the slice editor without building widgets: searching and picking
 * actions, choosing Knobs, reading quick levels and editing custom Knobs. The functions under test
 * take values and return new ones. Where something has to be saved, they call a store callback,
 * which the tests replace with lambdas that record what they were handed and return a chosen
 * answer. An empty answer means the store accepted, and text is the reason for refusing. Most
 * tests walk a table of cases and print the failing input, and expected results are compared as
 * whole definitions so that an unintended change to another field also fails.
 */
#include "UI/Settings/SliceEditor/Model/ActionPickerModel.hpp"
#include "UI/Settings/SliceEditor/Model/CustomKnobRules.hpp"
#include "UI/Settings/SliceEditor/Model/KnobSectionModel.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Turns the picker's flags into titles. The flags run parallel to the library's entries, so flag i
// belongs to entry i, and the titles come out in library order whatever the order of the query's
// words.
std::vector<std::string> rulesSearchTitles(const std::string& query) {
    std::vector<std::string> titles;
    const auto flags = ActionPickerModel::shown(query);
    const auto& all = ActionLibrary::entries();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (flags[i]) titles.push_back(all[i].title);
    }
    return titles;
}

TEST(ActionPickerRules, SearchIgnoresCaseAccentsAndExtraSpacesAndNeedsEveryWord) {
    std::vector<std::string> all;
    for (const auto& entry : ActionLibrary::entries()) all.push_back(entry.title);
    // Pins the size of the library before it serves as the expected result for blank queries.
    // Adding or removing an action means changing this number and the row count in the picker's
    // view test.
    ASSERT_EQ(all.size(), 31u);
    struct Case {
        const char* query;
        std::vector<std::string> titles;
    };
    // The words of a query are matched independently. "dark zzz" finds nothing because its second
    // word has no match, although "dark" alone would fit Dark Mode.
    const std::vector<Case> cases{
        {"dark mode", {"Dark Mode"}},
        {"dark  mode", {"Dark Mode"}},
        {"DARK MODE", {"Dark Mode"}},
        {"DÄRK mödé", {"Dark Mode"}},
        // "Expose" is a keyword of two window Actions; accents and case are folded on both sides.
        {"EXPOSÉ", {"Overview", "App Windows"}},
        // One word in the title, one in a keyword.
        {"tab restore", {"Reopen Tab"}},
        // A category title counts as well.
        {"files trash", {"Empty Trash"}},
        {"zzz", {}},
        {"dark zzz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(rulesSearchTitles(c.query), c.titles) << c.query;
    // A blank query has no words to satisfy, so nothing is filtered out. Tabs count as blanks too.
    EXPECT_EQ(rulesSearchTitles(""), all);
    EXPECT_EQ(rulesSearchTitles(" \t "), all);
}

TEST(ActionPickerRules, NotesSayWhatAnActionAsksForInOrder) {
    using Note = ActionPickerModel::Note;
    // Flattens a note to "symbol: text", with " !" added for a warning, so one comparison of
    // strings covers the symbol, the wording, the warning flag and the order of the notes.
    const auto texts = [](const std::vector<Note>& notes) {
        std::vector<std::string> out;
        for (const auto& note : notes) out.push_back(note.symbol + ": " + note.text + (note.warning ? " !" : ""));
        return out;
    };
    EXPECT_EQ(texts(ActionPickerModel::notes("emptyTrash")),
              std::vector<std::string>{"exclamationmark.shield: Asks before running, after the Ring has closed. !"});
    EXPECT_EQ(texts(ActionPickerModel::notes("grabText")),
              std::vector<std::string>{"lock: May ask to capture the region you select the first time it runs."});
    // An action that asks for nothing and an identifier the library doesn't know both give an
    // empty list, so a caller can't tell them apart by the notes.
    EXPECT_TRUE(ActionPickerModel::notes("darkMode").empty());
    EXPECT_TRUE(ActionPickerModel::notes("noSuchAction").empty());
}

TEST(ActionPickerRules, APickKeepsTheSliceIdAndTintAndTakesTheEntrysLook) {
    // The slice starts as a Knob with its own title and symbol, so the test also shows that a pick
    // replaces the kind of content. "My own" and "star" give way to the entry's "Lock Screen" and
    // "lock", while "s1" and mint stay.
    SliceDefinition slice{"s1", "My own", "star", RingPalette::mint, SliceContent::knob("volume")};
    const auto picked = ActionPickerModel::pick(slice, *ActionLibrary::entry("lockScreen"));
    EXPECT_EQ(picked, (SliceDefinition{"s1", "Lock Screen", "lock", RingPalette::mint,
                                       SliceContent::action(RingAction::system("lockScreen"))}));
}

// A Knob of 0 to 100 in steps of 5 with built-in levels 25, 50 and 75.
KnobLibrary::Entry rulesFivesKnob() {
    // The step of 5 is coarse enough to make snapping visible, and the three built-in levels let
    // the tests tell an override from the default.
    return {"fives", "Fives", "dial.medium", RingKnob("fives", "%", 50, {0, 100}, 5, {25, 50, 75}), "Steps of five."};
}

// The text passes through in a fixed order: split at commas, read and range-checked, then snapped
// to the Knob's step. With steps of 5, 12 lies nearest to 10, and 12.5, halfway between 10 and 15,
// goes up to 15. The range is checked on the typed number, so 102 is refused and not pulled back
// to 100. One bad number refuses the whole text.
TEST(KnobSectionRules, QuickLevelsAreReadStrictlySnappedAndKeptInTypedOrder) {
    const auto fives = rulesFivesKnob();
    const std::string refused = "Up to eight numbers from 0 to 100, separated by commas";
    struct Case {
        const char* text;
        // The levels handed on; nothing when the text is refused before anything is saved.
        std::optional<std::vector<double>> saved;
    };
    // Empty pieces between commas are skipped, but a blank inside a number is an error: "5 0" is
    // not read as 50. Duplicates survive, so "70, 30, 30" keeps three levels. Eight numbers pass
    // and nine don't. An empty text is accepted and stored as an empty list, which for this Knob
    // differs from its built-in levels and so counts as an override.
    const std::vector<Case> cases{
        {"12", std::vector<double>{10}},
        {"12.5", std::vector<double>{15}},
        {"102", std::nullopt},
        {"\u22122", std::nullopt},
        {"-2", std::nullopt},
        {"50,, 70", std::vector<double>{50, 70}},
        {",50,", std::vector<double>{50}},
        {"70, 30, 30", std::vector<double>{70, 30, 30}},
        {"+5", std::vector<double>{5}},
        {"1e2", std::vector<double>{100}},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"5 0", std::nullopt},
        {"50%", std::nullopt},
        {" \t60\t ", std::vector<double>{60}},
        {"5, 10, 15, 20, 25, 30, 35, 40", std::vector<double>{5, 10, 15, 20, 25, 30, 35, 40}},
        {"5, 10, 15, 20, 25, 30, 35, 40, 45", std::nullopt},
        {"", std::vector<double>{}},
    };
    for (const Case& c : cases) {
        // Stays empty unless the save callback runs, which is how the test tells a text refused
        // while reading from one that reached the store.
        std::optional<KnobsFile> handed;
        const auto answer = KnobSectionModel::commitLevels(KnobsFile{}, c.text, fives, [&](const KnobsFile& file) {
            handed = file;
            return KnobSectionModel::Answer{};
        });
        // A refused text must give the message as its answer and must not call the store at all.
        // The loop then moves on, as there are no levels to compare.
        if (!c.saved) {
            EXPECT_EQ(answer, refused) << c.text;
            EXPECT_FALSE(handed) << c.text;
            continue;
        }
        EXPECT_EQ(answer, std::nullopt) << c.text;
        // Asserted and not merely expected, because the next check reads through the optional.
        ASSERT_TRUE(handed) << c.text;
        EXPECT_EQ(handed->levels.at("fives"), *c.saved) << c.text;
    }
}

TEST(KnobSectionRules, QuickLevelsOnTheRangesEdgeAndTheBuiltInLevels) {
    // A Knob with steps of 1 and no built-in levels, the counterpart to the fives Knob: here 99.6
    // is inside the range and snaps to 100.
    const KnobLibrary::Entry ones{"ones", "Ones", "dial.medium", RingKnob("ones", "%", 50, {0, 100}, 1, {}), ""};
    // Commits a text and returns the file the store was handed, or nothing if the text was refused
    // first. The starting file can be passed in to show what happens to levels that are already
    // there.
    const auto saved = [](const KnobLibrary::Entry& entry, const char* text, const KnobsFile& from = {}) {
        std::optional<KnobsFile> handed;
        KnobSectionModel::commitLevels(from, text, entry, [&](const KnobsFile& file) {
            handed = file;
            return KnobSectionModel::Answer{};
        });
        return handed;
    };
    EXPECT_EQ(saved(ones, "99.6")->levels.at("ones"), std::vector<double>{100});
    // Outside the range before snapping, though it would snap to 100.
    EXPECT_FALSE(saved(ones, "100.4"));
    // With no built-in levels, an empty list is no override at all.
    EXPECT_FALSE(saved(ones, "")->levels.count("ones"));

    // Starts from a file that already overrides the levels with 10. Typing exactly the built-in
    // 25, 50, 75 must remove that entry, which an empty starting file could not show. The uneven
    // spacing shows that numbers are compared and not text.
    KnobsFile overridden;
    overridden.levels["fives"] = {10};
    const auto builtIn = saved(rulesFivesKnob(), "25, 50,75", overridden);
    EXPECT_FALSE(builtIn->levels.count("fives"));
    // Order matters: the same numbers otherwise are an override.
    EXPECT_EQ(saved(rulesFivesKnob(), "75, 50, 25")->levels.at("fives"), (std::vector<double>{75, 50, 25}));
    // A store's refusal is the answer.
    EXPECT_EQ(KnobSectionModel::commitLevels({}, "10", rulesFivesKnob(),
                                             [](const KnobsFile&) { return KnobSectionModel::Answer{"No room"}; }),
              "No room");
}

TEST(KnobSectionRules, TargetsOfferSeekOnlyWhenTurnedAndCustomKnobsAfterADivider) {
    // Writes a target as "id=title" with "| " in front where a divider precedes it, so
    // identifiers, titles, order and divider positions are checked in one go.
    const auto ids = [](const std::vector<KnobSectionModel::Target>& targets) {
        std::vector<std::string> out;
        for (const auto& t : targets) out.push_back((t.afterDivider ? "| " : "") + t.id + "=" + t.title);
        return out;
    };
    // The expected list is taken from the library itself, so the test fixes the order and the
    // count of 18 without repeating the titles.
    std::vector<std::string> catalog;
    for (const auto& entry : KnobLibrary::entries()) catalog.push_back(entry.id + "=" + entry.title);
    ASSERT_EQ(catalog.size(), 18u);
    EXPECT_EQ(ids(KnobSectionModel::targets("volume", {})), catalog);

    // Seek joins the end of the list, without a divider, when the slice already turns it. For a
    // slice that turns volume it isn't offered.
    auto withSeek = catalog;
    withSeek.push_back(KnobLibrary::seek().id() + "=Seek (Media)");
    EXPECT_EQ(ids(KnobSectionModel::targets(KnobLibrary::seek().id(), {})), withSeek);

    KnobsFile knobs;
    knobs.custom.push_back(KnobSectionModel::newCustomKnob(knobs));
    // The second call sees the first Knob in the file and therefore takes "custom-knob-2". Only
    // the title is changed afterwards, so the identifier still shows in the expected list.
    knobs.custom.push_back(KnobSectionModel::newCustomKnob(knobs));
    knobs.custom.back().title = "Layers";
    auto withCustom = catalog;
    // The divider belongs to the first custom Knob alone and separates the group from the
    // library's Knobs; the second follows directly.
    withCustom.push_back("| custom-knob=Custom Knob");
    withCustom.push_back("custom-knob-2=Layers");
    EXPECT_EQ(ids(KnobSectionModel::targets("custom-knob", knobs)), withCustom);
}

// The chosen Knob's title and symbol replace what the slice had, even a title the user typed. A
// custom Knob's look comes from the knobs file, which is why the file is passed along. An
// identifier found nowhere gives nothing, so the caller has no slice to store.
TEST(KnobSectionRules, ChoosingATargetTakesTheKnobsLookAndKeepsIdAndTint) {
    KnobsFile knobs;
    knobs.custom.push_back(KnobSectionModel::newCustomKnob(knobs));
    knobs.custom.back().title = "Layers";
    knobs.custom.back().symbol = "square.3.layers.3d";
    const SliceDefinition slice{"s1", "typed", "star", RingPalette::amber, SliceContent::knob("volume")};
    struct Case {
        const char* id;
        std::optional<SliceDefinition> chosen;
    };
    const std::vector<Case> cases{
        {"timer", SliceDefinition{"s1", "Wind-Up Timer", "timer", RingPalette::amber, SliceContent::knob("timer")}},
        {"seek", SliceDefinition{"s1", "Seek", "waveform.path", RingPalette::amber, SliceContent::knob("seek")}},
        {"custom-knob", SliceDefinition{"s1", "Layers", "square.3.layers.3d", RingPalette::amber,
                                        SliceContent::knob("custom-knob")}},
        {"nothing", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(KnobSectionModel::choose(slice, c.id, knobs), c.chosen) << c.id;
}

TEST(KnobSectionRules, ANewCustomKnobTakesTheFirstFreeIdentifier) {
    // Builds a file of fresh custom Knobs that differ only in the identifiers given, so that free
    // and taken names can be arranged at will.
    const auto withIDs = [](std::vector<std::string> ids) {
        KnobsFile knobs;
        for (auto& id : ids) {
            CustomKnobDefinition knob = KnobSectionModel::newCustomKnob({});
            knob.id = std::move(id);
            knobs.custom.push_back(knob);
        }
        return knobs;
    };
    // The base name is tried first and then numbered from 2. With the first two taken the result
    // is "custom-knob-3"; with only "custom-knob-2" taken the base is still free and is used, so
    // gaps are filled again.
    EXPECT_EQ(KnobSectionModel::newCustomKnob({}).id, "custom-knob");
    EXPECT_EQ(KnobSectionModel::newCustomKnob(withIDs({"custom-knob", "custom-knob-2"})).id, "custom-knob-3");
    EXPECT_EQ(KnobSectionModel::newCustomKnob(withIDs({"custom-knob-2"})).id, "custom-knob");
    // The catalog's own "custom" Knob never collides with the base.
    const auto knob = KnobSectionModel::newCustomKnob({});
    EXPECT_EQ(knob.title, "Custom Knob");
    EXPECT_EQ(knob.symbol, "dial.medium");
    EXPECT_EQ(knob.decrease, (KeyChord{33, {}}));
    EXPECT_EQ(knob.increase, (KeyChord{30, {}}));
    EXPECT_FALSE(knob.press);
    EXPECT_FALSE(knob.pressTitle);
    EXPECT_EQ(knob.detents, DetentSensitivity::medium);
    // A fresh Knob goes to the store before the user has edited anything, so its defaults must
    // already be complete enough to build a Knob without throwing.
    EXPECT_NO_THROW(knob.knob());
}

// The order matters because the slice refers to the Knob by identifier. If the slice were stored
// first and the knobs file then refused, the slice would point at a Knob that doesn't exist.
TEST(KnobSectionRules, ANewCustomKnobIsStoredBeforeTheSliceAndARefusalStopsThere) {
    const SliceDefinition slice{"s1", "Volume", "speaker.wave.2", RingPalette::ice, SliceContent::knob("volume")};
    struct Case {
        const char* name;
        KnobSectionModel::Answer knobsAnswer;
        std::vector<std::string> calls;
    };
    for (const Case& c : std::vector<Case>{{"taken", std::nullopt, {"knobs", "slice"}},
                                           {"refused", "Not valid", {"knobs"}}}) {
        std::vector<std::string> calls;
        std::optional<SliceDefinition> pointed;
        KnobsFile before;
        // An existing override that has nothing to do with the new Knob. The file handed to the
        // store must still carry it, since the whole file is passed on and not just the addition.
        before.levels["volume"] = {10};
        KnobSectionModel::addCustomKnob(
            slice, before,
            [&](const KnobsFile& file) {
                calls.push_back("knobs");
                EXPECT_EQ(file.custom.size(), 1u);
                EXPECT_EQ(file.levels, before.levels);
                return c.knobsAnswer;
            },
            [&](const SliceDefinition& changed) {
                calls.push_back("slice");
                pointed = changed;
                return KnobSectionModel::Answer{};
            });
        EXPECT_EQ(calls, c.calls) << c.name;
        // Set only when the slice callback ran, so the look is compared in the accepted case and
        // skipped in the refused one. The tint stays ice while the title and symbol come from the
        // new Knob.
        if (pointed) {
            EXPECT_EQ(*pointed, (SliceDefinition{"s1", "Custom Knob", "dial.medium", RingPalette::ice,
                                                 SliceContent::knob("custom-knob")}));
        }
    }
}

// Decides which details the section shows under the menu. A library Knob may or may not have
// levels, and a custom Knob has its own definition instead. "custom" is a library Knob despite its
// name. Seek yields no details although the target list can offer it, the same result as for an
// unknown identifier.
TEST(KnobSectionRules, DetailsFollowWhatTheIdentifierNames) {
    KnobsFile knobs;
    knobs.custom.push_back(KnobSectionModel::newCustomKnob(knobs));
    struct Case {
        const char* id;
        bool catalog;
        bool levels;
        bool custom;
    };
    for (const Case& c : std::vector<Case>{{"volume", true, true, false},
                                           {"tabs", true, false, false},
                                           {"custom", true, false, false},
                                           {"custom-knob", false, false, true},
                                           {"seek", false, false, false},
                                           {"gone", false, false, false}}) {
        const auto details = KnobSectionModel::details(c.id, knobs);
        EXPECT_EQ(details.catalog != nullptr, c.catalog) << c.id;
        EXPECT_EQ(details.showsLevels, c.levels) << c.id;
        EXPECT_EQ(details.custom.has_value(), c.custom) << c.id;
    }
}

// Has no press chord and fine detents, so setting a press or switching to coarse is a real change.
CustomKnobDefinition rulesLayersKnob() {
    return {"layers", "Layers", "square.3.layers.3d", KeyChord{33, {}}, KeyChord{30, {}}, std::nullopt,
            std::nullopt, DetentSensitivity::fine};
}

TEST(CustomKnobRules, NamesNeedOneToFortyCharactersAfterTrimming) {
    const std::string forty(40, 'a');
    // Forty accented letters written with combining accents count forty.
    std::string accented;
    // An "e" followed by a combining accent is two code points but one visible character, so the
    // string holds 80 code points and still has to pass the limit of 40.
    for (int i = 0; i < 40; ++i) accented += "e\u0301";
    struct Case {
        std::string typed;
        std::optional<std::string> title;
    };
    const std::vector<Case> cases{
        {forty, forty},
        {forty + "a", std::nullopt},
        {accented, accented},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {" \tZoom layers\t ", "Zoom layers"},
        {"  " + forty + "  ", forty},
    };
    for (const Case& c : cases) {
        const auto renamed = CustomKnobRules::renamed(rulesLayersKnob(), c.typed);
        EXPECT_EQ(renamed ? std::optional(renamed->title) : std::nullopt, c.title) << c.typed;
        // Comparing the whole definition shows that a rename leaves the identifier, chords and
        // detents alone. The stored title is the trimmed one.
        if (renamed) {
            auto expected = rulesLayersKnob();
            expected.title = *c.title;
            EXPECT_EQ(*renamed, expected);
        }
    }
    EXPECT_STREQ(CustomKnobRules::kNameProblem, "Names need 1\u201340 characters");
}

TEST(CustomKnobRules, EachEditChangesOnlyItsFields) {
    const KeyChord chord{12, KeyChord::Modifiers::command | KeyChord::Modifiers::shift};
    auto pressed = rulesLayersKnob();
    pressed.press = KeyChord{49, {}};
    pressed.pressTitle = "Reset";

    auto left = rulesLayersKnob();
    left.decrease = chord;
    EXPECT_EQ(CustomKnobRules::withDecrease(rulesLayersKnob(), chord), left);
    // The two turning directions can't be cleared: without a chord the edit gives nothing. The
    // press, by contrast, is optional and may be removed.
    EXPECT_EQ(CustomKnobRules::withDecrease(rulesLayersKnob(), std::nullopt), std::nullopt);
    auto right = rulesLayersKnob();
    right.increase = chord;
    EXPECT_EQ(CustomKnobRules::withIncrease(rulesLayersKnob(), chord), right);
    EXPECT_EQ(CustomKnobRules::withIncrease(rulesLayersKnob(), std::nullopt), std::nullopt);

    struct Case {
        const char* name;
        CustomKnobDefinition from;
        std::optional<KeyChord> press;
        std::optional<std::string> pressTitle;
    };
    // The press and its title go together. A first chord gets the title "Press", a replacement
    // chord keeps "Reset", and removing the chord removes the title, so no title is left without a
    // press.
    for (const Case& c : std::vector<Case>{{"a first press is titled", rulesLayersKnob(), chord, "Press"},
                                           {"another press keeps its title", pressed, chord, "Reset"},
                                           {"clearing drops the title", pressed, std::nullopt, std::nullopt}}) {
        auto expected = c.from;
        expected.press = c.press;
        expected.pressTitle = c.pressTitle;
        EXPECT_EQ(CustomKnobRules::withPress(c.from, c.press), expected) << c.name;
    }

    auto coarse = rulesLayersKnob();
    coarse.detents = DetentSensitivity::coarse;
    EXPECT_EQ(CustomKnobRules::withDetents(rulesLayersKnob(), DetentSensitivity::coarse), coarse);
    // The order counts as much as the words, because the picker is addressed by index: the view
    // tests select index 2 and expect coarse.
    EXPECT_EQ(CustomKnobRules::detentTitles(), (std::vector<std::string>{"Fine", "Medium", "Coarse"}));
}

} // namespace
} // namespace orvane
