/*
 * Drives the action picker and the Knob section as widgets and checks what ends up in the store.
 * SliceKnobsBed supplies a context whose callbacks save slices and knobs, and it records changes,
 * answers and haptic ticks for the tests to read. A widget is built from a context and the
 * selected identifier, so tests build it again with a fresh context to see the stored state come
 * back. Refusals are provoked by altering a copy of the context, which leaves the bed's own data
 * as the reference. The last test goes through the parts in light and dark and can also save
 * pictures of them.
 */
#include "SliceKnobsBed.hpp"

#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/SliceEditor/CustomKnobEditor.hpp"
#include "UI/Settings/SliceEditor/Model/KnobSectionModel.hpp"
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace orvane {
namespace {

using testing::SliceKnobsBed;

// Builds the slice that the bed starts with. The identifier must be a known action, since the
// result is dereferenced. Mint is set explicitly so a later check can tell that a pick kept the
// tint.
SliceDefinition viewsActionSlice(const char* actionID) {
    auto slice = *SliceDefinition::action(actionID, "work.slot0");
    slice.tint = RingPalette::mint;
    return slice;
}

// A custom Knob can be named only together with the knobs file that defines it; for library Knobs
// the default empty file is enough.
SliceDefinition viewsKnobSlice(const char* knobID, const KnobsFile& knobs = {}) {
    return *SliceDefinition::knob(knobID, "work.slot0", knobs);
}

// Lists the buttons that the search has left showing. The picker itself is often not shown in
// these tests, so plain visibility would be false for its children; isVisibleTo asks whether a row
// would appear if the picker did.
std::vector<QString> viewsShownRows(QWidget& picker) {
    std::vector<QString> titles;
    for (auto* row : picker.findChildren<QAbstractButton*>()) {
        if (row->isVisibleTo(&picker)) titles.push_back(row->text());
    }
    return titles;
}

QAbstractButton* viewsRow(QWidget& picker, const char* title) {
    return SliceKnobsBed::named<QAbstractButton>(picker, QString::fromUtf8(title));
}

TEST(ActionPickerView, SearchFiltersTheRowsAndAClickStoresTheActionAndTicks) {
    SliceKnobsBed bed(viewsActionSlice("darkMode"));
    std::unique_ptr<QWidget> picker(makeActionPicker(bed.context(), "darkMode"));
    EXPECT_EQ(viewsShownRows(*picker).size(), 31u);
    EXPECT_TRUE(viewsRow(*picker, "Dark Mode")->isChecked());
    EXPECT_FALSE(viewsRow(*picker, "Lock Screen")->isChecked());

    auto* search = SliceKnobsBed::named<QLineEdit>(*picker, "Search actions");
    // Mixed case, an accent, extra spaces and reversed words, to show that the field hands the
    // text to the same search rules the model tests cover.
    search->setText(QStringLiteral("MÖDE   dark"));
    EXPECT_EQ(viewsShownRows(*picker), std::vector<QString>{"Dark Mode"});
    search->setText(QStringLiteral("lock"));
    // Clean Mode appears although its title doesn't contain "lock", so rows match on more than
    // their titles.
    EXPECT_EQ(viewsShownRows(*picker), (std::vector<QString>{"Lock Screen", "Clean Mode"}));

    viewsRow(*picker, "Lock Screen")->click();
    EXPECT_EQ(bed.stored(), (SliceDefinition{"work.slot0", "Lock Screen", "lock", RingPalette::mint,
                                             SliceContent::action(RingAction::system("lockScreen"))}));
    // One click makes one change and reports one answer. Success is reported too, as an empty
    // answer, so the list holds one empty entry and is not itself empty.
    EXPECT_EQ(bed.changes, 1);
    EXPECT_EQ(bed.problems, std::vector<SliceEditorContext::Answer>{std::nullopt});
    EXPECT_EQ(bed.haptics->totalTicksFired(), 1);
    // Settle before reading rings.json, so that the check covers the saved file as well as the
    // stored slice.
    bed.bed.settle();
    EXPECT_NE(bed.bed.file("rings.json")->find("lockScreen"), std::string::npos);
}

// Down leaves the search field for the first row the search shows and walks on through the rows; Up walks back
// and, from the first row, returns to the field.
TEST(ActionPickerView, ArrowKeysWalkFromTheSearchFieldIntoTheShownRowsAndBack) {
    SliceKnobsBed bed(viewsActionSlice("darkMode"));
    // A window that holds the keyboard.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // A plain pointer is right here: adding the picker to the layout makes it a child of the
    // window, which deletes it. The window is declared after the bed and so goes away first, while
    // the bed still exists.
    QWidget* picker = makeActionPicker(bed.context(), "darkMode");
    layout->addWidget(picker);
    // Qt reports a focus widget only for an active window, so the window is shown, activated and
    // given a round of events before any focus is set.
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    auto* search = SliceKnobsBed::named<QLineEdit>(*picker, "Search actions");
    // Sends a key press straight to a widget and returns whichever widget has the focus
    // afterwards. sendEvent delivers at once, so no event loop has to run in between.
    const auto key = [](QWidget* to, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &press);
        return QApplication::focusWidget();
    };
    search->setFocus();
    search->setText(QStringLiteral("lock"));
    QAbstractButton* lock = viewsRow(*picker, "Lock Screen");
    QAbstractButton* clean = viewsRow(*picker, "Clean Mode");
    ASSERT_EQ(key(search, Qt::Key_Down), lock);
    EXPECT_EQ(key(lock, Qt::Key_Down), clean);
    EXPECT_EQ(key(clean, Qt::Key_Down), clean) << "the last shown row keeps the keyboard";
    EXPECT_EQ(key(clean, Qt::Key_Up), lock);
    EXPECT_EQ(key(lock, Qt::Key_Up), search);

    // With every row shown the walk reaches rows further down the list, which scrolls to show them.
    search->clear();
    // The first Down goes from the field to row 0, and the 20 presses that follow end on row 20.
    // Each press is sent to the widget that the previous one focused, as the keyboard would do.
    QWidget* at = key(search, Qt::Key_Down);
    for (int i = 0; i < 20; ++i) at = key(at, Qt::Key_Down);
    const std::vector<QString> rows = viewsShownRows(*picker);
    // More than 21 rows are required so that row 20 exists and isn't the last one, where further
    // presses would stay put and hide a miscount.
    ASSERT_GT(rows.size(), 21u);
    ASSERT_NE(dynamic_cast<QAbstractButton*>(at), nullptr);
    EXPECT_EQ(static_cast<QAbstractButton*>(at)->text(), rows[20]);
    // The visible region is clipped by the surrounding scroll area, so it reaches the row's full
    // height only when the row lies completely in view.
    EXPECT_TRUE(at->visibleRegion().boundingRect().height() == at->height()) << "the focused row is scrolled into view";
    EXPECT_EQ(bed.changes, 0) << "walking picks nothing";
}

TEST(ActionPickerView, ARefusedPickShowsTheProblemStillTicksAndKeepsTheOldRow) {
    SliceKnobsBed bed(viewsActionSlice("darkMode"));
    auto context = bed.context();
    // Replaces the storing callback with one that refuses, so nothing reaches the bed's store. The
    // answer still shows up in the bed's problems, because reporting it is the picker's part and
    // not the callback's.
    context.onChange = [](const SliceDefinition&) { return SliceEditorContext::Answer{"Not saved yet: no room"}; };
    std::unique_ptr<QWidget> picker(makeActionPicker(context, "darkMode"));
    viewsRow(*picker, "Hide Others")->click();
    EXPECT_EQ(bed.problems, std::vector<SliceEditorContext::Answer>{"Not saved yet: no room"});
    // The tick acknowledges the click and not the saving, so it fires even though the store
    // refused.
    EXPECT_EQ(bed.haptics->totalTicksFired(), 1);
    // A checkable Qt button checks itself when clicked. These checks guard against the mark moving
    // to a row that was not stored.
    EXPECT_TRUE(viewsRow(*picker, "Dark Mode")->isChecked());
    EXPECT_FALSE(viewsRow(*picker, "Hide Others")->isChecked());
    EXPECT_EQ(bed.stored(), viewsActionSlice("darkMode"));
}

TEST(ActionPickerView, NotesFollowTheSelectedAction) {
    SliceKnobsBed bed(viewsActionSlice("emptyTrash"));
    // Builds a picker for the given selection and collects the notes by object name. The bed keeps
    // its Empty Trash slice throughout, so the changing notes show that they follow the selected
    // identifier passed in.
    const auto notes = [&](const char* selected) {
        std::unique_ptr<QWidget> picker(makeActionPicker(bed.context(), selected));
        std::vector<QString> texts;
        for (auto* note : picker->findChildren<QWidget*>(QStringLiteral("actionPickerNote"))) {
            texts.push_back(note->accessibleName());
        }
        return texts;
    };
    EXPECT_EQ(notes("emptyTrash"), std::vector<QString>{"Asks before running, after the Ring has closed."});
    EXPECT_EQ(notes("grabText"),
              std::vector<QString>{"May ask to capture the region you select the first time it runs."});
    EXPECT_TRUE(notes("darkMode").empty());
    EXPECT_TRUE(notes("gone").empty());
}

SettingsMenu* viewsTargetMenu(QWidget& section) { return SliceKnobsBed::named<SettingsMenu>(section, "Knob"); }

TEST(KnobSectionView, TheTargetMenuTurnsTheSliceToAnotherKnob) {
    SliceKnobsBed bed(viewsKnobSlice("seek"));
    std::unique_ptr<QWidget> section(makeKnobSection(bed.context(), "seek"));
    auto* menu = viewsTargetMenu(*section);
    ASSERT_TRUE(menu);
    // The 18 library Knobs and the seek row, which is there because the slice turns it.
    EXPECT_EQ(menu->count(), 19);
    EXPECT_EQ(menu->currentText(), "Seek (Media)");

    // Emits the signal that a choice by the user would send, with the index looked up by title so
    // the test doesn't depend on the row's position.
    Q_EMIT menu->activated(menu->findText(QStringLiteral("Wind-Up Timer")));
    EXPECT_EQ(bed.stored(), viewsKnobSlice("timer"));
    EXPECT_EQ(bed.problems, std::vector<SliceEditorContext::Answer>{std::nullopt});
    // Choosing from the menu gives no haptic tick, unlike clicking a row in the action picker.
    EXPECT_EQ(bed.haptics->totalTicksFired(), 0);

    // Once the slice turns another Knob, the seek row is gone.
    std::unique_ptr<QWidget> again(makeKnobSection(bed.context(), "timer"));
    EXPECT_EQ(viewsTargetMenu(*again)->findText(QStringLiteral("Seek (Media)")), -1);
    EXPECT_EQ(viewsTargetMenu(*again)->currentText(), "Wind-Up Timer");
}

TEST(KnobSectionView, ANewCustomKnobIsStoredAndTheSliceTurnsIt) {
    SliceKnobsBed bed(viewsKnobSlice("volume"));
    std::unique_ptr<QWidget> section(makeKnobSection(bed.context(), "volume"));
    SliceKnobsBed::named<QAbstractButton>(*section, "New Custom Knob")->click();
    ASSERT_EQ(bed.knobs().custom.size(), 1u);
    EXPECT_EQ(bed.knobs().custom[0], KnobSectionModel::newCustomKnob({}));
    EXPECT_EQ(bed.stored().content, SliceContent::knob("custom-knob"));
    EXPECT_EQ(bed.stored().title, "Custom Knob");
    // Two empty answers, one for storing the knobs file and one for pointing the slice at the new
    // Knob. Both steps report, in that order.
    EXPECT_EQ(bed.problems, (std::vector<SliceEditorContext::Answer>{std::nullopt, std::nullopt}));
    bed.bed.settle();
    EXPECT_NE(bed.bed.file("knobs.json")->find("custom-knob"), std::string::npos);

    // The section built for the stored slice lists it after a divider and edits it in place.
    std::unique_ptr<QWidget> rebuilt(makeKnobSection(bed.context(), "custom-knob"));
    auto* menu = viewsTargetMenu(*rebuilt);
    // The 18 library Knobs, the custom one and the divider, which takes up a row of its own in the
    // count.
    EXPECT_EQ(menu->count(), 20);
    EXPECT_EQ(menu->currentText(), "Custom Knob");
    EXPECT_TRUE(SliceKnobsBed::first<CustomKnobEditor>(*rebuilt));
    // Quick levels belong to library Knobs that have them; a custom Knob gets the editor in their
    // place.
    EXPECT_FALSE(SliceKnobsBed::named<QLineEdit>(*rebuilt, "Custom Knob quick levels"));
}

TEST(KnobSectionView, ARefusedCustomKnobLeavesTheSliceAlone) {
    SliceKnobsBed bed(viewsKnobSlice("volume"));
    auto context = bed.context();
    // A Custom Knob under a catalog Knob's identifier: the store refuses the whole file.
    auto clash = KnobSectionModel::newCustomKnob({});
    clash.id = "volume";
    // The clash goes into the copied context alone. The new Knob is added to this file and the
    // whole file is offered to the store, so the refusal concerns the clash and not the new Knob.
    context.knobs.custom.push_back(clash);
    std::unique_ptr<QWidget> section(makeKnobSection(context, "volume"));
    SliceKnobsBed::named<QAbstractButton>(*section, "New Custom Knob")->click();
    // The store was asked once and refused, so the slice was not touched and a single answer was
    // reported. That matches the model's rule that the slice comes second.
    EXPECT_EQ(bed.knobChanges, 1);
    EXPECT_EQ(bed.changes, 0);
    ASSERT_EQ(bed.problems.size(), 1u);
    EXPECT_TRUE(bed.problems[0].has_value());
    EXPECT_TRUE(bed.knobs().custom.empty());
    EXPECT_EQ(bed.stored(), viewsKnobSlice("volume"));
}

TEST(KnobSectionView, QuickLevelsAreStoredAsTypedOrRefusedUnderTheFieldOnly) {
    SliceKnobsBed bed(viewsKnobSlice("volume"));
    std::unique_ptr<QWidget> section(makeKnobSection(bed.context(), "volume"));
    auto* field = SliceKnobsBed::named<QLineEdit>(*section, "Volume quick levels");
    ASSERT_TRUE(field);
    // With an empty knobs file there is no override, so the field starts with the Knob's built-in
    // levels as text.
    EXPECT_EQ(field->text(), QString::fromStdString(KnobsFile{}.levelsText(*KnobLibrary::entry("volume"))));
    // Types into the field. setText alone doesn't emit textEdited, which Qt keeps for edits by the
    // user, so the signal is sent by hand with the new text.
    const auto type = [&](const char* text) {
        field->setText(QString::fromUtf8(text));
        Q_EMIT field->textEdited(field->text());
    };
    auto* draft = SliceKnobsBed::first<DraftField>(*section);

    type("102");
    // A text that can't be read is a matter for the field: the message sits in the draft's model,
    // the store isn't asked and the bed's problems stay empty. Only answers from the store go
    // there.
    EXPECT_EQ(draft->model().problem(), "Up to eight numbers from 0 to 100, separated by commas");
    EXPECT_TRUE(bed.problems.empty());
    EXPECT_EQ(bed.knobChanges, 0);

    // A valid text clears the earlier message and is stored at once, with no separate
    // confirmation. The duplicate 30 is kept.
    type("70,30, 30");
    EXPECT_EQ(draft->model().problem(), std::nullopt);
    EXPECT_EQ(bed.knobs().levels.at("volume"), (std::vector<double>{70, 30, 30}));
    EXPECT_EQ(bed.problems, std::vector<SliceEditorContext::Answer>{std::nullopt});
    // The stored form comes back to the field when the section is built again.
    std::unique_ptr<QWidget> rebuilt(makeKnobSection(bed.context(), "volume"));
    // The text is written anew from the stored numbers, so the uneven "70,30, 30" returns with
    // regular spacing.
    EXPECT_EQ(SliceKnobsBed::named<QLineEdit>(*rebuilt, "Volume quick levels")->text(), "70, 30, 30");

    // A keystroke Knob shows its summary and no levels.
    std::unique_ptr<QWidget> tabs(makeKnobSection(bed.context(), "tabs"));
    EXPECT_FALSE(SliceKnobsBed::first<DraftField>(*tabs));
    // The summary has no name to look it up by, so the labels are searched for its exact text and
    // one match is enough.
    bool summary = false;
    for (auto* label : tabs->findChildren<QLabel*>()) {
        summary |= label->text().toStdString() == KnobLibrary::entry("tabs")->summary;
    }
    EXPECT_TRUE(summary);
}

TEST(KnobSectionView, AnUnknownKnobShowsTheMenuWithoutSelectionAndTheButtonOnly) {
    SliceKnobsBed bed(viewsKnobSlice("volume"));
    auto context = bed.context();
    // The unknown identifier is put into the copied context directly, while the bed still holds
    // the volume slice. This is the state of a slice whose Knob no longer exists.
    context.slice.content = SliceContent::knob("gone");
    std::unique_ptr<QWidget> section(makeKnobSection(context, "gone"));
    // No row matches, and -1 means no selection. Falling back to the first row would suggest that
    // the slice turns a Knob it doesn't.
    EXPECT_EQ(viewsTargetMenu(*section)->currentIndex(), -1);
    EXPECT_TRUE(SliceKnobsBed::named<QAbstractButton>(*section, "New Custom Knob"));
    EXPECT_FALSE(SliceKnobsBed::first<DraftField>(*section));
    EXPECT_FALSE(SliceKnobsBed::first<CustomKnobEditor>(*section));
}

// A bed whose store already holds a custom Knob titled "Layers" and a slice that turns it. The
// setup saves through the editor and not through the context's callbacks, so the counters and
// problems start clean for the test itself.
struct ViewsCustomBed {
    ViewsCustomBed() : bed(viewsKnobSlice("volume")) {
        KnobsFile knobs;
        knobs.custom.push_back(KnobSectionModel::newCustomKnob(knobs));
        knobs.custom.back().title = "Layers";
        // An override for another Knob, there so that tests can see whether editing the custom
        // Knob preserves the rest of the file.
        knobs.levels["volume"] = {10, 20};
        // The knobs are saved before the slice is placed, since the slice names a Knob that has to
        // be in the file by then.
        EXPECT_EQ(bed.bed.editor->saveKnobs(knobs), std::nullopt);
        const auto turned = viewsKnobSlice("custom-knob", knobs);
        EXPECT_EQ(bed.slots.place(*bed.bed.editor->definition(), 0, turned), std::nullopt);
    }
    SliceKnobsBed bed;
};

TEST(KnobSectionView, EditingTheCustomKnobStoresItInPlaceAndLeavesTheSlice) {
    ViewsCustomBed custom;
    auto& bed = custom.bed;
    std::unique_ptr<QWidget> section(makeKnobSection(bed.context(), "custom-knob"));
    auto* editor = SliceKnobsBed::first<CustomKnobEditor>(*section);
    ASSERT_TRUE(editor);
    auto* name = editor->nameField()->field();
    EXPECT_EQ(name->text(), "Layers");

    // Three blanks are trimmed to nothing, so the name is refused under the field and no change is
    // sent to the store.
    name->setText(QStringLiteral("   "));
    Q_EMIT name->textEdited(name->text());
    EXPECT_EQ(editor->nameField()->model().problem(), "Names need 1\u201340 characters");
    EXPECT_EQ(bed.knobChanges, 0);

    name->setText(QStringLiteral(" Zoom layers "));
    Q_EMIT name->textEdited(name->text());
    EXPECT_EQ(bed.knobs().custom.at(0).title, "Zoom layers");
    EXPECT_EQ(bed.knobs().levels.at("volume"), (std::vector<double>{10, 20}));
    // The slice keeps the title it took when it was pointed at the Knob. Renaming the Knob changes
    // the knobs file alone.
    EXPECT_EQ(bed.stored().title, "Layers");

    editor->detentPicker()->select(2);
    EXPECT_EQ(bed.knobs().custom.at(0).detents, DetentSensitivity::coarse);
    // The tick comes from the detent picker; typing a name gives none.
    EXPECT_EQ(bed.haptics->totalTicksFired(), 1);
    // One answer for the rename and one for the detents. The blank name adds none because it never
    // got as far as the store.
    EXPECT_EQ(bed.problems, (std::vector<SliceEditorContext::Answer>{std::nullopt, std::nullopt}));
}

TEST(KnobSectionView, ARefusedCustomKnobEditShowsTheStoresReason) {
    ViewsCustomBed custom;
    auto& bed = custom.bed;
    auto context = bed.context();
    auto clash = KnobSectionModel::newCustomKnob({});
    clash.id = "timer";
    // A library identifier in the context's file makes the store refuse the next save, whatever
    // the edit was. The bed's own file stays valid and serves as the reference.
    context.knobs.custom.push_back(clash);
    std::unique_ptr<QWidget> section(makeKnobSection(context, "custom-knob"));
    auto* editor = SliceKnobsBed::first<CustomKnobEditor>(*section);
    editor->detentPicker()->select(0);
    ASSERT_EQ(bed.problems.size(), 1u);
    EXPECT_TRUE(bed.problems[0].has_value());
    // Nothing of the refused file was kept: the store has its one custom Knob, still at medium,
    // and the clash didn't get in.
    EXPECT_EQ(bed.knobs().custom.size(), 1u);
    EXPECT_EQ(bed.knobs().custom[0].detents, DetentSensitivity::medium);
}

// The part at twice its size on a padded window background, so its fills and hairlines can be judged.
void viewsRender(QWidget& part, const std::string& name) {
    const QByteArray folder = qgetenv("ORVANE_RENDER_DIR");
    // Without the folder variable no picture is made and the part is left as it was, so the checks
    // that follow a call hold with or without rendering.
    if (folder.isEmpty()) return;
    QWidget frame;
    frame.setAutoFillBackground(true);
    auto* padding = new QVBoxLayout(&frame);
    padding->setContentsMargins(14, 14, 14, 14);
    part.setParent(&frame);
    padding->addWidget(&part);
    // The 28 is the padding of 14 above and below. The width of 320 leaves 292 for the part after
    // the same padding at the sides.
    frame.resize(320, part.sizeHint().height() + 28);
    frame.show();
    SliceKnobsBed::settle();
    // The pixmap has twice the frame's pixels and is told so by its ratio, so a frame 320 wide
    // fills 640 pixels and is drawn sharply instead of being enlarged.
    QPixmap picture(frame.size() * 2);
    picture.setDevicePixelRatio(2);
    frame.render(&picture);
    picture.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromStdString(name) + ".png"));
    // Takes the part back out of the frame before the frame is destroyed. The caller owns the part
    // through a unique_ptr, and a frame that was still its parent would delete it as well.
    part.setParent(nullptr);
}

// What a part shows: its labels' texts and the names of its checked rows.
QStringList labelTexts(QWidget& part) {
    QStringList texts;
    for (auto* label : SliceKnobsBed::all<QLabel>(part)) texts << label->text();
    return texts;
}
QStringList checkedRows(QWidget& part) {
    QStringList names;
    for (auto* row : SliceKnobsBed::all<QAbstractButton>(part))
        if (row->isCheckable() && row->isChecked()) names << row->accessibleName();
    return names;
}
int shownRows(QWidget& part) {
    int count = 0;
    for (auto* row : SliceKnobsBed::all<QAbstractButton>(part))
        if (row->isCheckable() && !row->isHidden()) ++count;
    return count;
}

// The parts in either scheme (pictures to be looked at), each showing what the slice holds.
TEST(SliceKnobsRender, PickerAndKnobSections) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const char* scheme = dark ? "dark" : "light";
        {
            SliceKnobsBed bed(viewsActionSlice("emptyTrash"), dark);
            std::unique_ptr<QWidget> picker(makeActionPicker(bed.context(), "emptyTrash"));
            viewsRender(*picker, std::string("action-picker-") + scheme);
            EXPECT_EQ(checkedRows(*picker), QStringList{QStringLiteral("Empty Trash")});
            EXPECT_TRUE(labelTexts(*picker).contains(QStringLiteral("Asks before running, after the Ring has closed.")));
            // Counted before the search text is set, as the measure for how far the list shrinks.
            // The exact numbers don't matter here, only that some rows remain and some are gone.
            const int everyRow = shownRows(*picker);
            auto* search = SliceKnobsBed::named<QLineEdit>(*picker, "Search actions");
            ASSERT_NE(search, nullptr);
            search->setText(QStringLiteral("files"));
            viewsRender(*picker, std::string("action-picker-search-") + scheme);
            EXPECT_GT(shownRows(*picker), 0);
            EXPECT_LT(shownRows(*picker), everyRow) << "the search narrows the list";
            // A second picker on the same bed with another selection. The mark and the note follow
            // the identifier passed in, although the stored slice is still Empty Trash.
            std::unique_ptr<QWidget> asks(makeActionPicker(bed.context(), "grabText"));
            viewsRender(*asks, std::string("action-picker-asks-") + scheme);
            EXPECT_EQ(checkedRows(*asks), QStringList{QStringLiteral("Grab Text")});
            EXPECT_TRUE(labelTexts(*asks).contains(
                QStringLiteral("May ask to capture the region you select the first time it runs.")));
        }
        {
            SliceKnobsBed bed(viewsKnobSlice("volume"), dark);
            std::unique_ptr<QWidget> section(makeKnobSection(bed.context(), "volume"));
            viewsRender(*section, std::string("knob-section-catalog-") + scheme);
            auto* target = SliceKnobsBed::first<SettingsMenu>(*section);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->currentText(), QStringLiteral("Volume"));
            EXPECT_EQ(SliceKnobsBed::first<CustomKnobEditor>(*section), nullptr);
        }
        {
            ViewsCustomBed custom;
            // This bed takes no scheme, so the palette is set here, after the bed is ready and
            // before the section is built.
            QApplication::setPalette(WindowAppearance::palette(dark));
            std::unique_ptr<QWidget> section(makeKnobSection(custom.bed.context(), "custom-knob"));
            viewsRender(*section, std::string("knob-section-custom-") + scheme);
            auto* target = SliceKnobsBed::first<SettingsMenu>(*section);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->currentText(), QStringLiteral("Layers"));
            auto* editor = SliceKnobsBed::first<CustomKnobEditor>(*section);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->nameField()->field()->text(), QStringLiteral("Layers"));
        }
    }
}

} // namespace
} // namespace orvane
