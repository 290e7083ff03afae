/*
 * Checks the rules behind the slice editor without any widgets: the kinds and their templates, the
 * edits of a slice, and the limits on a Group's children. The edits get a RulesSink's callback
 * where the editor would pass its own, so a test sees both what was sent and what came back. An
 * edit stopped by its own check leaves the sink empty; one that passes hands the sink a whole
 * slice, not a difference, so tests can compare complete values.
 */
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "UI/Settings/SliceEditor/Model/GroupChildrenRules.hpp"
#include "UI/Settings/SliceEditor/Model/SliceEditorRules.hpp"
#include "UI/Settings/SliceEditor/Model/SliceKind.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using Answer = SliceEditorRules::Answer;

// Records what an edit sends and answers as told.
struct RulesSink {
    // Oldest first, so back() is the latest edit and the size tells whether an edit got as far as
    // sending.
    std::vector<SliceDefinition> sent;
    // Starts empty, which stands for an accepted change; a test sets a text here to play a store
    // that refuses.
    Answer answer;
    // The callback keeps a pointer to this sink, so the sink must stay in place while the callback
    // is in use. The answer is read when the callback runs, so a test may change it between edits.
    SliceEditorRules::Send send() {
        return [this](const SliceDefinition& slice) {
            sent.push_back(slice);
            return answer;
        };
    }
};

// Carries an id and a tint, which a change of kind must keep, and two children, which it must
// drop.
SliceDefinition tintedGroup() {
    SliceDefinition group = sliceTemplate(SliceKind::group, "s1", "/home/ada");
    group.tint = RingPalette::mint;
    group.content = SliceContent::group({*SliceDefinition::action("lockScreen"), *SliceDefinition::action("playPause")});
    return group;
}

TEST(SliceKindTests, TitlesMapBothWaysAndGroupsAreOfferedOnlyAtTheTop) {
    // The round trip also needs the titles to be distinct: if two kinds shared one, the lookup
    // would return the wrong kind for one of them.
    for (const SliceKind kind : allCases<SliceKind>()) EXPECT_EQ(sliceKindFromTitle(title(kind)), kind);
    // The lookup minds case: "Action" is a title, "action" is not. The empty kind is titled
    // "Empty", so an empty text finds no kind either.
    EXPECT_EQ(sliceKindFromTitle("action"), std::nullopt);
    EXPECT_EQ(sliceKindFromTitle(""), std::nullopt);
    std::vector<std::string> children;
    for (const SliceKind kind : offeredKinds(false)) children.emplace_back(title(kind));
    // The comparison fixes the order as well as the members. These ten are what a child may be;
    // the top level offers twelve, the Group and smart kinds being the other two.
    EXPECT_EQ(children, (std::vector<std::string>{"Action", "Knob", "Keystroke", "App", "Shortcut", "Folder", "Link",
                                                  "Scene", "App Menu Command", "Empty"}));
    EXPECT_EQ(offeredKinds(true).size(), 12U);
}

TEST(SliceKindTests, EveryTemplateIsOfItsKindAndValid) {
    struct Row {
        SliceKind kind;
        std::string title;
        std::string symbol;
    };
    // The action row takes its texts from the catalog, so rewording darkMode there needs no change
    // here. The knob kind has no row and is checked after the loop.
    const std::vector<Row> rows{
        {SliceKind::action, ActionLibrary::entry("darkMode")->title, ActionLibrary::entry("darkMode")->symbol},
        {SliceKind::keystroke, "Shortcut", "command"},
        {SliceKind::app, "Files", "app"},
        {SliceKind::shortcut, "Shortcut", "square.2.layers.3d"},
        {SliceKind::folder, "Downloads", "folder"},
        {SliceKind::link, "Link", "link"},
        {SliceKind::group, "Group", "square.grid.2x2"},
        {SliceKind::smart, "Sound Outputs", "hifispeaker.2"},
        {SliceKind::scene, "Deep Focus", "square.3.layers.3d"},
        {SliceKind::menu, "New Window", "menubar.rectangle"},
        {SliceKind::empty, "", "circle.dotted"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(title(row.kind)));
        const SliceDefinition made = sliceTemplate(row.kind, "s7", "/home/ada/");
        EXPECT_EQ(made.id, "s7");
        EXPECT_EQ(made.title, row.title);
        EXPECT_EQ(made.symbol, row.symbol);
        EXPECT_EQ(made.tint, std::nullopt);
        EXPECT_EQ(kindOf(made), row.kind);
        // The pointer is null for content that is not an action, such as a Group's, and the
        // validity check is then skipped.
        if (const RingAction* action = made.content.asAction()) {
            EXPECT_TRUE(action->isValid());
        }
    }
    EXPECT_EQ(kindOf(sliceTemplate(SliceKind::knob, "s7", "")), SliceKind::knob);
    EXPECT_EQ(*sliceTemplate(SliceKind::knob, "s7", "").content.asKnob(), "volume");
    // The home folder is joined with exactly one slash: "/home/ada/" gives "/home/ada/Downloads"
    // without a doubled slash, and an empty home still gives an absolute path.
    EXPECT_EQ(sliceTemplate(SliceKind::folder, "s", "/home/ada/").content.asAction()->as<RingAction::Folder>()->path,
              "/home/ada/Downloads");
    EXPECT_EQ(sliceTemplate(SliceKind::folder, "s", "").content.asAction()->as<RingAction::Folder>()->path,
              "/Downloads");
}

TEST(SliceEditorRulesTests, ATypeChangeKeepsIdentifierAndTintOnlyAndTheSameKindSendsNothing) {
    RulesSink sink;
    // Choosing the kind a slice already has must not reset it to the template, or this Group would
    // lose its two children.
    EXPECT_EQ(SliceEditorRules::changeKind(tintedGroup(), SliceKind::group, "/", sink.send()), std::nullopt);
    EXPECT_TRUE(sink.sent.empty());
    sink.answer = "Not saved yet: no";
    // The refusal comes from the receiver, not from a check of the rule, so the slice is sent once
    // and the text is returned unchanged.
    EXPECT_EQ(SliceEditorRules::changeKind(tintedGroup(), SliceKind::action, "/", sink.send()), sink.answer);
    ASSERT_EQ(sink.sent.size(), 1U);
    // Built from a fresh action with the old id, then given the old tint. Comparing whole slices
    // shows that nothing else of the Group, such as its title or symbol, came along.
    SliceDefinition expected = *SliceDefinition::action("darkMode", "s1");
    expected.tint = RingPalette::mint;
    EXPECT_EQ(sink.sent[0], expected);
}

TEST(SliceEditorRulesTests, TheEditorsOwnChecksAnswerWithoutSending) {
    const SliceDefinition slice = sliceTemplate(SliceKind::link, "s1", "/");
    struct Row {
        std::string what;
        // One edit with its input already bound; the loop supplies only the callback.
        std::function<Answer(const SliceEditorRules::Send&)> edit;
        Answer refusal; // none: sent
    };
    // The sentences as the user reads them, written out so a change of wording shows here.
    const std::string nameTooLong = "Names are at most 40 characters";
    const std::string noSuchSymbol = "No icon has that name";
    const std::string badShortcut = "Type the shortcut's name as it appears in Shortcuts";
    const std::string badLink = "Use a web link with a host, or an app link; file and script links aren't allowed";
    const std::string e = "e\xCC\x81"; // e and a combining acute: one character
    std::string forty;
    // Gives 40 characters made of 80 code points in 120 bytes, so a limit that counted code points
    // or bytes would refuse the first row below. Adding "x" makes the 41st character.
    for (int i = 0; i < 40; ++i) forty += e;
    // The lambdas hold the slice and the texts by reference, so the table must not outlive this
    // test. Note that an empty name is accepted while an empty symbol is refused.
    const std::vector<Row> rows{
        {"40 characters", [&](auto& s) { return SliceEditorRules::rename(slice, forty, s); }, std::nullopt},
        {"41 characters", [&](auto& s) { return SliceEditorRules::rename(slice, forty + "x", s); },
         nameTooLong},
        {"empty name", [&](auto& s) { return SliceEditorRules::rename(slice, "", s); }, std::nullopt},
        {"known symbol", [&](auto& s) { return SliceEditorRules::setSymbol(slice, "bell", s); }, std::nullopt},
        // What the field shows is the icon's name in the font, in words; typed in any case or spelled as the font
        // spells it, it names the icon too.
        {"icon name", [&](auto& s) { return SliceEditorRules::setSymbol(slice, "brightness low", s); }, std::nullopt},
        {"icon name as the font spells it",
         [&](auto& s) { return SliceEditorRules::setSymbol(slice, "Brightness_Low", s); }, std::nullopt},
        {"part of an icon name", [&](auto& s) { return SliceEditorRules::setSymbol(slice, "brightness", s); },
         noSuchSymbol},
        {"unknown symbol", [&](auto& s) { return SliceEditorRules::setSymbol(slice, "bel", s); },
         noSuchSymbol},
        {"empty symbol", [&](auto& s) { return SliceEditorRules::setSymbol(slice, "", s); },
         noSuchSymbol},
        {"shortcut of spaces", [&](auto& s) { return SliceEditorRules::nameShortcut(slice, "  \t", s); },
         badShortcut},
        {"shortcut with spaces round it", [&](auto& s) { return SliceEditorRules::nameShortcut(slice, " Mail ", s); },
         std::nullopt},
        {"file link", [&](auto& s) { return SliceEditorRules::setLink(slice, "file:///etc/passwd", s); },
         badLink},
        {"script link in capitals", [&](auto& s) { return SliceEditorRules::setLink(slice, "JAVASCRIPT:alert(1)", s); },
         badLink},
        {"web link without host", [&](auto& s) { return SliceEditorRules::setLink(slice, "https://", s); },
         badLink},
        {"bare app scheme", [&](auto& s) { return SliceEditorRules::setLink(slice, "zoommtg:", s); },
         badLink},
        {"app link", [&](auto& s) { return SliceEditorRules::setLink(slice, "zoommtg:x", s); }, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new sink for each row keeps the count at zero or one, whatever the rows before it
        // sent.
        RulesSink sink;
        EXPECT_EQ(row.edit(sink.send()), row.refusal);
        // The expected refusal also decides the count: a refused edit sends nothing, an accepted
        // one sends exactly once.
        EXPECT_EQ(sink.sent.size(), row.refusal ? 0U : 1U);
        if (!sink.sent.empty()) {
            EXPECT_EQ(sink.sent[0].id, slice.id);
            EXPECT_EQ(sink.sent[0].tint, slice.tint);
            // The stored form is always a symbol name of the table, whatever name was typed.
            EXPECT_TRUE(sink.sent[0].symbol == slice.symbol || sink.sent[0].symbol == "bell" ||
                        sink.sent[0].symbol == "light.min")
                << sink.sent[0].symbol;
        }
    }
}

TEST(SliceEditorRulesTests, PayloadEditsChangeOnlyWhatTheyConcern) {
    SliceDefinition keys = sliceTemplate(SliceKind::keystroke, "k", "/");
    keys.tint = RingPalette::ice;
    RulesSink sink;
    // A recording that yields no chord is not a request to clear the stored one, so nothing is
    // sent.
    SliceEditorRules::record(keys, std::nullopt, sink.send());
    EXPECT_TRUE(sink.sent.empty());
    // An empty second part does not make the chord count as none: it is sent as recorded.
    const KeyChord bare{40, {}};
    SliceEditorRules::record(keys, bare, sink.send());
    ASSERT_EQ(sink.sent.size(), 1U);
    // Copied from the edited slice with only the content replaced, so a lost tint or a changed
    // title would fail the comparison.
    SliceDefinition expected = keys;
    expected.content = SliceContent::action(RingAction::keystroke(bare));
    EXPECT_EQ(sink.sent[0], expected);

    // A chosen app's name is cut to the limit, 45 letters to 40, whereas a typed name that is too
    // long is refused by rename.
    const std::string longName(45, 'n');
    SliceEditorRules::chooseApp(keys, "org.example.Long", longName, sink.send());
    EXPECT_EQ(sink.sent.back().title, std::string(40, 'n'));
    // This is the symbol the keystroke template gave the slice: choosing an app replaces title and
    // content but leaves the icon alone.
    EXPECT_EQ(sink.sent.back().symbol, "command");
    EXPECT_EQ(sink.sent.back().content, SliceContent::action(RingAction::app("org.example.Long")));

    // The root has no last part to take a title from, so the path itself serves. A trailing slash
    // is ignored, which makes "/home/ada/Music/" give "Music".
    SliceEditorRules::chooseFolder(keys, "/", sink.send());
    EXPECT_EQ(sink.sent.back().title, "/");
    SliceEditorRules::chooseFolder(keys, "/home/ada/Music/", sink.send());
    EXPECT_EQ(sink.sent.back().title, "Music");
    // The sink already holds earlier edits, so the count is compared with its value here. A path
    // with ".." in it and a relative path must both leave it unchanged.
    const std::size_t before = sink.sent.size();
    SliceEditorRules::chooseFolder(keys, "/home/../etc", sink.send());
    SliceEditorRules::chooseFolder(keys, "relative", sink.send());
    EXPECT_EQ(sink.sent.size(), before);

    // The template starts as "Sound Outputs" with its own symbol, so a new source must bring title
    // and symbol along with the content.
    SliceEditorRules::setSource(sliceTemplate(SliceKind::smart, "g", "/"), SmartGroup::clips, sink.send());
    EXPECT_EQ(sink.sent.back().title, "Recent Clips");
    EXPECT_EQ(sink.sent.back().symbol, "list.clipboard");
    EXPECT_EQ(sink.sent.back().content, SliceContent::smart(SmartGroup::clips));

    // Here an empty value is a real choice, unlike in record: it is sent and takes away the ice
    // tint.
    SliceEditorRules::setTint(keys, std::nullopt, sink.send());
    EXPECT_EQ(sink.sent.back().tint, std::nullopt);
    EXPECT_EQ(SliceEditorRules::groupLine(0),
              "0 of 8 children · edit them below. Resting on the Group, or pushing out through its edge, fans them out.");
}

TEST(GroupChildrenRulesTests, TheAddMenuAndRowsFollowTheLimits) {
    EXPECT_EQ(GroupChildrenRules::header(0), "Children (0/8)");
    // The limit is eight: with seven children there is room for one more, with eight there is
    // none.
    EXPECT_TRUE(GroupChildrenRules::canAdd(0));
    EXPECT_TRUE(GroupChildrenRules::canAdd(7));
    EXPECT_FALSE(GroupChildrenRules::canAdd(8));

    const auto& menu = GroupChildrenRules::addMenu();
    std::vector<std::string> titles;
    for (const auto& section : menu) titles.push_back(section.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Appearance", "Display", "Sound & Power", "Windows", "Files",
                                                "Browser", "Media", "Focus", "Knob", ""}));
    std::size_t actions = 0;
    // The first eight sections hold the actions. Their sum must match the catalog, so an action
    // that no section takes up changes the total.
    for (std::size_t i = 0; i < 8; ++i) actions += menu[i].items.size();
    EXPECT_EQ(actions, ActionLibrary::entries().size());
    EXPECT_EQ(menu[8].items.size(), 18U);
    // Stops the test here on a wrong size, since the next lines index both items.
    ASSERT_EQ(menu[9].items.size(), 2U);
    EXPECT_EQ(menu[9].items[0].child.id, "keystroke");
    EXPECT_EQ(menu[9].items[1].child.id, "link");
    // A Group cannot hold another Group, so no section may offer one.
    for (const auto& section : menu) {
        for (const auto& item : section.items) EXPECT_FALSE(item.child.content.isGroup()) << item.title;
    }

    struct Row {
        // The index counts from zero, so the last of eight children is 7.
        std::size_t index, count;
        bool earlier, later;
    };
    // A child can move earlier unless it is first, and later unless it is last; a single child is
    // both, so neither button is on.
    for (const Row row : {Row{0, 1, false, false}, Row{0, 8, false, true}, Row{7, 8, true, false}, Row{3, 8, true, true}}) {
        const auto buttons = GroupChildrenRules::buttons("Mute", row.index, row.count);
        EXPECT_EQ(buttons.earlier, row.earlier);
        EXPECT_EQ(buttons.later, row.later);
    }
    EXPECT_EQ(GroupChildrenRules::buttons("Mute", 0, 1).removeLabel, "Remove Mute");
    // With three children the valid indexes are 0 to 2. One past the end, a negative index and no
    // selection all mean that no child is being edited.
    EXPECT_EQ(GroupChildrenRules::edited(2, 3), 2U);
    EXPECT_EQ(GroupChildrenRules::edited(3, 3), std::nullopt);
    EXPECT_EQ(GroupChildrenRules::edited(-1, 3), std::nullopt);
    EXPECT_EQ(GroupChildrenRules::edited(std::nullopt, 3), std::nullopt);
}

} // namespace
} // namespace orvane
