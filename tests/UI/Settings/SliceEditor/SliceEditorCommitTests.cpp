/*
 * Drives the slice editor's widgets as a user would and checks what ends up in the stored Ring. An
 * edit goes from a Qt control through the editor's context to the real controller, which either
 * stores it or answers with a problem text. A bed holds the store, model and inspector, and its
 * helpers pick menu items and type text. Rebuilt widgets are deleted later through the event
 * queue, so the tests settle it before looking at the result.
 */
#include "Support/WidgetTestApp.hpp"
#include "UI/Settings/Editor/Canvas/SlotInspector.hpp"
#include "UI/Settings/Editor/Model/EditorTestBed.hpp"
#include "UI/Settings/SliceEditor/GroupChildrenEditor.hpp"
#include "UI/Settings/SliceEditor/Model/GroupChildrenRules.hpp"
#include "UI/Settings/SliceEditor/Model/SliceEditorRules.hpp"
#include "UI/Settings/SliceEditor/SliceEditor.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvane {
namespace {

constexpr const char* kCommitRingID = "33333333-3333-4333-8333-333333333333";
// An index into the definition's slots array, so this is the third entry.
constexpr int kCommitSlot = 2;

// The slot inspector of slot 2 of a blank stored Ring, committing through the real controller into a store in a
// temporary folder.
struct SliceCommitBed {
    // Members are initialised in the order declared, so this comes first: Qt needs an application
    // object before any widget is made. The comma expression runs the call and yields true.
    bool app = (ensureWidgetApp(), true);
    testing::EditorTestBed bed;
    SlotInspectorModel model{*bed.editor, [] {}};
    // Declared last, so it is destroyed first, while the model and the editor it was built from
    // still exist.
    std::unique_ptr<SlotInspector> inspector;

    // The Ring and the selected slot must be in place before the inspector is made for that slot.
    SliceCommitBed() {
        bed.addRing("Work", kCommitRingID);
        bed.nav.setSlot(kCommitSlot);
        inspector = std::make_unique<SlotInspector>(*bed.editor, kCommitSlot, model, [] {}, &bed.bed.sim.platform,
                                                    KitDetent{});
        settle();
    }
    // Outside a running event loop, processEvents leaves objects queued by deleteLater alive, so
    // their deletion is sent explicitly. Without it, replaced widgets would still be found by
    // findChildren.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns a copy, so a test can alter it and offer it as a change without touching the store.
    SliceDefinition stored() const { return bed.editor->definition()->slots[kCommitSlot]; }
    SliceEditor& editor() const { return *inspector->sliceEditor(); }
    // The kit's controls have no meta-object of their own: they are found as the Qt controls they are.
    static QComboBox* menu(QWidget& in, const char* name) {
        for (auto* menu : in.findChildren<QComboBox*>()) {
            // isVisibleTo asks whether the menu would show if `in` were shown. That leaves out
            // hidden controls and works although no window is ever opened here.
            if (menu->accessibleName() == QLatin1String(name) && menu->isVisibleTo(&in)) return menu;
        }
        return nullptr;
    }
    static void choose(QWidget& in, const char* name, const char* item) {
        QComboBox* picker = menu(in, name);
        ASSERT_NE(picker, nullptr) << name;
        const int index = picker->findText(QString::fromUtf8(item));
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_GE(index, 0) << item;
        picker->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand.
        picker->activated(index);
        settle();
    }
    static void type(QWidget& in, const char* field, const std::string& text) {
        for (auto* line : in.findChildren<QLineEdit*>()) {
            if (line->accessibleName() != QLatin1String(field) || !line->isVisibleTo(&in)) continue;
            line->setText(QString::fromStdString(text));
            // setText emits textChanged but not textEdited, which Qt reserves for typing, so this
            // stands in for the keystrokes.
            line->textEdited(QString::fromStdString(text));
            settle();
            // Leaves the loop at once, because settling may have destroyed other fields in the
            // list.
            return;
        }
        ADD_FAILURE() << "no field " << field;
    }
};

TEST(SliceEditorCommitTests, EditsAreStoredAndWrittenAndRefusalsShowInTheProblemLine) {
    SliceCommitBed bed;
    const std::string id = bed.stored().id;
    // A tint is stored first to show that a change of type replaces the content but keeps the
    // slice's identity and colour. A change that is taken answers with nullopt.
    SliceDefinition tinted = bed.stored();
    tinted.tint = RingPalette::amber;
    ASSERT_EQ(bed.editor().context().change(tinted), std::nullopt);

    SliceCommitBed::choose(bed.editor(), "Type", "Keystroke");
    EXPECT_EQ(bed.stored().id, id);
    EXPECT_EQ(bed.stored().tint, RingPalette::amber);
    EXPECT_EQ(kindOf(bed.stored()), SliceKind::keystroke);

    SliceEditor* editor = &bed.editor();
    SliceCommitBed::type(*editor, "Name", "Copy");
    // A name of 41 characters is refused, so the earlier one stays stored.
    SliceCommitBed::type(*editor, "Name", std::string(41, 'x'));
    EXPECT_EQ(bed.stored().title, "Copy");
    SliceCommitBed::type(*editor, "Icon", "camera");
    EXPECT_EQ(bed.stored().symbol, "camera");
    EXPECT_EQ(&bed.editor(), editor) << "a stored change keeps the editor and its fields";
    // This is the test bed's own settle, not the static one above; it is called before the file is
    // read.
    bed.bed.settle();
    const auto written = bed.bed.file("rings.json");
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("\"Copy\""), std::string::npos);
    EXPECT_EQ(bed.editor().problem(), std::nullopt);

    // A Knob no catalog has passes the store's checks on its own but does not build.
    SliceDefinition broken = bed.stored();
    broken.content = SliceContent::knob("nope");
    const auto refused = bed.editor().context().change(broken);
    ASSERT_TRUE(refused);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(refused->rfind("Not saved yet: ", 0), 0U) << *refused;
    EXPECT_EQ(bed.editor().problem(), refused);
    EXPECT_EQ(kindOf(bed.stored()), SliceKind::keystroke);

    SliceCommitBed::choose(bed.editor(), "Type", "Link");
    EXPECT_EQ(bed.editor().problem(), std::nullopt) << "a taken change clears the problem";
    // This address is refused, so the slice still holds the default link it received when the type
    // was chosen.
    SliceCommitBed::type(bed.editor(), "Link", "file:///etc");
    EXPECT_EQ(bed.stored().content, SliceContent::action(RingAction::link(kDefaultLink)));
    SliceCommitBed::type(bed.editor(), "Link", "https://example.org");
    EXPECT_EQ(bed.stored().content, SliceContent::action(RingAction::link("https://example.org")));
}

TEST(SliceEditorCommitTests, TheActionSearchStaysWhileTheEditorShowsThePickedAction) {
    SliceCommitBed bed;
    SliceCommitBed::choose(bed.editor(), "Type", "Action");
    // Searches afresh on every call, since the picker and its field are replaced when the slice
    // changes.
    const auto search = [&] {
        QLineEdit* found = nullptr;
        for (auto* line : bed.editor().findChildren<QLineEdit*>()) {
            if (line->accessibleName() == QLatin1String("Search actions") && line->isVisibleTo(&bed.editor())) {
                found = line;
            }
        }
        return found;
    };
    SliceCommitBed::type(bed.editor(), "Search actions", "dark");
    // Kept only to compare addresses. The field may be gone after the settling below, so it must
    // not be read.
    const QLineEdit* before = search();
    SliceDefinition picked = bed.stored();
    picked.content = SliceContent::action(RingAction::system("lockScreen"));
    ASSERT_EQ(bed.editor().context().change(picked), std::nullopt);
    bed.bed.settle();
    SliceCommitBed::settle();
    ASSERT_NE(search(), nullptr);
    EXPECT_NE(search(), before) << "the picker is made anew for the stored slice";
    EXPECT_EQ(search()->text(), QStringLiteral("dark"));
}

TEST(SliceEditorCommitTests, TheFolderDialogsAnswerBecomesTheSlice) {
    SliceCommitBed bed;
    SliceCommitBed::choose(bed.editor(), "Type", "Folder");
    QAbstractButton* choose = nullptr;
    for (auto* button : bed.editor().findChildren<QAbstractButton*>()) {
        if (button->text() == QStringLiteral("Choose Folder…")) choose = button;
    }
    ASSERT_NE(choose, nullptr);
    choose->click();
    // The simulated panel stays open until the test answers it, so the click returns without
    // blocking.
    auto& panels = *bed.bed.bed.sim.filePanels;
    ASSERT_TRUE(panels.isAsking());
    EXPECT_EQ(panels.kind(), sim::SimFilePanels::Kind::folder);
    panels.answer("/srv/media/Music");
    SliceCommitBed::settle();
    // The title is taken from the last part of the chosen path.
    EXPECT_EQ(bed.stored().title, "Music");
    EXPECT_EQ(bed.stored().content, SliceContent::action(RingAction::folder("/srv/media/Music")));
}

TEST(SliceEditorCommitTests, AGroupsChildrenAreAddedMovedRemovedAndEditedUpToEight) {
    SliceCommitBed bed;
    SliceCommitBed::choose(bed.editor(), "Type", "Group");
    GroupChildrenEditor* children = bed.inspector->childrenEditor();
    ASSERT_NE(children, nullptr);
    // asGroup is dereferenced unchecked, so this may be called only while the slice is a Group.
    const auto count = [&] { return bed.stored().content.asGroup()->size(); };
    const auto addButton = [&]() -> QAbstractButton* {
        for (auto* button : bed.inspector->childrenEditor()->findChildren<QAbstractButton*>()) {
            if (button->text() == QStringLiteral("Add")) return button;
        }
        return nullptr;
    };
    QAction* keystroke = nullptr;
    for (auto* action : children->addMenu()->actions()) {
        if (action->text() == QStringLiteral("Keystroke")) keystroke = action;
    }
    ASSERT_NE(keystroke, nullptr);
    EXPECT_EQ(count(), 0U);
    EXPECT_TRUE(addButton()->isEnabled());
    // Seven children leave room for one more, so the Add button must stay enabled until the
    // eighth.
    for (int i = 0; i < 7; ++i) keystroke->trigger();
    SliceCommitBed::settle();
    EXPECT_EQ(count(), 7U);
    EXPECT_TRUE(addButton()->isEnabled());
    keystroke->trigger();
    SliceCommitBed::settle();
    EXPECT_EQ(count(), 8U);
    EXPECT_FALSE(addButton()->isEnabled());
    keystroke->trigger();
    EXPECT_EQ(count(), 8U) << "the Ring refuses a ninth";
    // The children get numbered ids to stay distinct; the second one, at index 1, ends in 2.
    EXPECT_EQ(bed.stored().content.asGroup()->at(1).id, "keystroke-2");

    // Selecting a child opens its editor, which exists only while a child is selected.
    bed.bed.nav.setChild(3);
    SliceCommitBed::settle();
    ASSERT_NE(children->childEditor(), nullptr);
    EXPECT_EQ(SliceCommitBed::menu(*children->childEditor(), "Type")->count(), 10);
    SliceCommitBed::type(*children->childEditor(), "Name", "Paste");
    EXPECT_EQ(bed.stored().content.asGroup()->at(3).title, "Paste");
    SliceDefinition broken = bed.stored().content.asGroup()->at(3);
    broken.content = SliceContent::knob("nope");
    const auto refused = children->childEditor()->context().change(broken);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("Not saved yet: ", 0), 0U);

    const std::string moved = bed.stored().content.asGroup()->at(0).id;
    bed.model.moveChild(kCommitSlot, 0, 1);
    SliceCommitBed::settle();
    EXPECT_EQ(bed.stored().content.asGroup()->at(1).id, moved);
    // The selection was on child 3 and now follows the moved child to its new place.
    EXPECT_EQ(bed.bed.nav.child().get(), 1);
    bed.model.moveChild(kCommitSlot, 7, 1);
    EXPECT_EQ(count(), 8U);

    bed.model.removeChild(kCommitSlot, 0);
    SliceCommitBed::settle();
    EXPECT_EQ(count(), 7U);
    // Removing a child clears the selection, even though child 0 was not the selected one, and the
    // child's editor goes with it.
    EXPECT_EQ(bed.bed.nav.child().get(), std::nullopt);
    EXPECT_EQ(children->childEditor(), nullptr);
    EXPECT_TRUE(addButton()->isEnabled());

    // Leaving the Group type drops the children editor, so `children` must not be used from here
    // on.
    SliceCommitBed::choose(bed.editor(), "Type", "Empty");
    EXPECT_EQ(bed.inspector->childrenEditor(), nullptr);
}

} // namespace
} // namespace orvane
