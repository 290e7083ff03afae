/*
 * Drives the real widgets: the slice editor alone in SliceViewBed, the editor of a Group's
 * children, and the whole ring editor window. Clicks and key events go in through the widgets, and
 * the tests read back what was sent, what is shown and which widget has the focus. Most widgets
 * are found by their accessible names, so renaming one breaks these tests. In the whole window a
 * stored change rebuilds parts of the editor, so a test must settle and look its widgets up again
 * after an edit.
 */
#include "Core/App/AppStateBed.hpp"
#include "Core/Store/RingDefinition.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Editor/Canvas/SlotInspector.hpp"
#include "UI/Settings/Editor/EditorWindowBed.hpp"
#include "UI/Settings/SliceEditor/GroupChildrenEditor.hpp"
#include "UI/Settings/SliceEditor/Model/SliceKind.hpp"
#include "UI/Settings/SliceEditor/SliceEditor.hpp"
#include "UI/Settings/SliceEditor/SliceEditorControls.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvane {
namespace {

// A slice editor on a card-sized window, its changes counted and answered as told.
struct SliceViewBed {
    // Members are made in the order declared, and Qt needs the application to exist before the
    // window below is built. The comma expression runs that call and gives the member its value.
    bool app = (ensureWidgetApp(), true);
    // Declared before the window and so destroyed after it, because the editor is given a pointer
    // to this bed's platform.
    test::AppStateBed bed{{}, false};
    QWidget window;
    // Owned by the window through its layout, so it is never deleted here.
    SliceEditor* editor = nullptr;
    std::vector<SliceDefinition> sent;
    // Read at each change, so a test can switch between refusing and accepting; empty accepts.
    SliceEditorContext::Answer answer;

    explicit SliceViewBed(const SliceDefinition& slice, bool dark = false, bool allowsGroup = true) {
        // The palette belongs to the whole application, so it is set for the light scheme too:
        // otherwise a dark bed would leave its colours to the next one.
        QApplication::setPalette(WindowAppearance::palette(dark));
        // Qt then treats the window as shown, with layout and visibility as usual, but nothing
        // appears on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        SliceEditorContext context;
        context.slice = slice;
        context.allowsGroup = allowsGroup;
        // The change is only logged, and the bed passes no new slice back to the editor. The
        // callback points to this bed, which must therefore stay where it was made.
        context.onChange = [this](const SliceDefinition& changed) {
            sent.push_back(changed);
            return answer;
        };
        context.platform = &bed.sim.platform;
        editor = new SliceEditor(std::move(context));
        layout->addWidget(editor);
        layout->addStretch(1);
        window.resize(292, 520);
        window.show();
        // Runs the pending show and layout events, so the tests find the widgets laid out.
        QCoreApplication::processEvents();
    }
    template <class T>
    T* named(const QString& name) const {
        // Visibility is judged only up to the editor, so a widget hidden inside it is skipped
        // whatever the state of the window. The result is null when no match is left, which tests
        // use to check that a control is absent.
        for (auto* widget : editor->findChildren<T*>()) {
            if ((widget->accessibleName() == name) && widget->isVisibleTo(editor)) return widget;
        }
        return nullptr;
    }
};

TEST(SliceEditorViewTests, EveryKindRendersInBothSchemesAndAnEmptySliceShowsOnlyItsType) {
    for (const bool dark : {false, true}) {
        for (const SliceKind kind : allCases<SliceKind>()) {
            SliceDefinition slice = sliceTemplate(kind, "s1", "/home/ada");
            // Templates carry no tint, so one kind gets one here and the renders show a tinted
            // slice as well.
            if (kind == SliceKind::link) slice.tint = RingPalette::fieldOrange;
            SliceViewBed view(slice, dark);
            const bool empty = kind == SliceKind::empty;
            // Both controls must be present for every kind but the empty one, and absent for that.
            EXPECT_EQ(view.named<QLineEdit>(QStringLiteral("Name")) != nullptr, !empty) << title(kind);
            EXPECT_EQ(view.named<QAbstractButton>(QStringLiteral("Ring Palette")) != nullptr, !empty) << title(kind);
            std::string name = "slice-editor-" + std::string(title(kind)) + (dark ? "-dark" : "-light");
            // Titles may contain spaces: "App Menu Command" in dark gives
            // slice-editor-App-Menu-Command-dark.
            for (char& c : name) c = c == ' ' ? '-' : c;
            saveRender(view.window, name.c_str());
        }
    }
}

TEST(SliceEditorViewTests, SwatchesAndTheSymbolButtonShowTheStoredSlice) {
    SliceDefinition slice = sliceTemplate(SliceKind::keystroke, "s1", "/");
    // A stored symbol that the table does not know must neither break the button nor be replaced
    // in the slice.
    slice.symbol = "no.such.symbol";
    SliceViewBed view(slice);
    auto* symbol = view.editor->findChild<SliceSymbolButton*>();
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->shownSymbol(), "questionmark");
    auto* palette = view.named<QAbstractButton>(QStringLiteral("Ring Palette"));
    ASSERT_NE(palette, nullptr);
    // The template has no tint, and this swatch stands for that, so it starts out checked.
    EXPECT_TRUE(palette->isChecked());
    palette->click();
    ASSERT_EQ(view.sent.size(), 1U) << "the chosen swatch sends the same value again";
    // The whole slice is compared, so the unknown symbol must be sent as stored; the question mark
    // is for display only.
    EXPECT_EQ(view.sent[0], slice);
    view.answer = "Not saved yet: no";
    // The click would normally move the check mark to Mint. After a refusal the editor has to show
    // the answer and keep the mark on the stored choice.
    view.named<QAbstractButton>(QStringLiteral("Mint"))->click();
    EXPECT_EQ(view.editor->problem(), view.answer);
    EXPECT_TRUE(palette->isChecked()) << "a refused tint leaves the stored one ringed";
    // An accepted change must also clear the problem left by the refused one.
    view.answer.reset();
    view.named<QAbstractButton>(QStringLiteral("Ice"))->click();
    EXPECT_EQ(view.editor->problem(), std::nullopt);
}

// A person reads the icon by its name in the icon font, never by its stored symbol name; a Shortcut slice, which
// this desktop cannot run, says so as soon as its kind is chosen.
TEST(SliceEditorViewTests, TheIconIsReadByItsIconNameAndAShortcutSliceSaysItCannotRun) {
    SliceDefinition slice = sliceTemplate(SliceKind::keystroke, "s1", "/");
    slice.symbol = "light.min";
    SliceViewBed view(slice);
    auto* icon = view.named<QLineEdit>(QStringLiteral("Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->text(), "brightness low");
    // The tooltip must not give away the stored symbol name either.
    EXPECT_EQ(view.editor->findChild<SliceSymbolButton*>()->toolTip(), "Choose an icon");

    // Nothing is clicked or sent here: the notice has to follow from the kind alone.
    SliceViewBed shortcut(sliceTemplate(SliceKind::shortcut, "s1", "/"));
    QStringList notes;
    for (const auto* label : shortcut.editor->findChildren<QLabel*>())
        if (label->isVisibleTo(shortcut.editor)) notes << label->text();
    EXPECT_TRUE(notes.contains(
        "Shortcuts isn't available on this computer: the Ring says so instead of running this slice."))
        << notes.join(" | ").toStdString();
}

TEST(SliceEditorViewTests, TheGroupEditorRendersWithASelectedChild) {
    for (const bool dark : {false, true}) {
        ensureWidgetApp();
        QApplication::setPalette(WindowAppearance::palette(dark));
        test::AppStateBed bed{{}, false};
        // Index 1 selects the second child, lockScreen. It is declared before the window, which
        // owns the editor, and so is destroyed after it.
        Observable<std::optional<int>> selected{std::optional<int>(1)};
        std::vector<SliceDefinition> children{*SliceDefinition::action("darkMode"),
                                              *SliceDefinition::action("lockScreen"),
                                              sliceTemplate(SliceKind::link, "link", "/")};
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto* layout = new QVBoxLayout(&window);
        // The callback writes to the same observable the editor was given, so a selection made in
        // the editor and one made by the test take the same path.
        auto* editor = new GroupChildrenEditor(children, selected, [&](std::optional<int> child) { selected.set(child); },
                                               KnobsFile{}, {}, &bed.sim.platform, KitDetent{});
        layout->addWidget(editor);
        layout->addStretch(1);
        window.resize(292, 640);
        window.show();
        QCoreApplication::processEvents();
        ASSERT_NE(editor->childEditor(), nullptr);
        EXPECT_EQ(editor->childEditor()->context().slice.id, "lockScreen");
        saveRender(window, dark ? "group-children-dark" : "group-children-light");
        // Catalog titles show as written: an "&" in one is not taken for an accelerator mark.
        QStringList shown;
        // Needs a named function type because it calls itself for submenus, where the titles of
        // nested entries are found.
        const std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                // Qt builds this text by stripping accelerator marks, so an "&" that was not
                // escaped would be missing from "Sound & Power".
                shown << action->iconText();
                if (action->menu()) collect(action->menu());
            }
        };
        collect(editor->addMenu());
        EXPECT_TRUE(shown.contains(QStringLiteral("Sound & Power"))) << shown.join(QStringLiteral(" | ")).toStdString();
        // Clearing the selection removes the child editor at once: no events are processed before
        // the next check.
        selected.set(std::nullopt);
        EXPECT_EQ(editor->childEditor(), nullptr);
    }
}

TEST(SliceEditorViewTests, TheRingEditorShowsTheSliceEditorForTheSelectedSlot) {
    for (const bool dark : {false, true}) {
        testing::EditorWindowBed window(dark);
        window.nav.setSlot(2);
        window.settle();
        // The cast gives null when some other kind of inspector is shown, and the assertion below
        // then ends the test.
        auto* inspector = dynamic_cast<SlotInspector*>(window.editor->inspector());
        ASSERT_NE(inspector, nullptr);
        ASSERT_NE(inspector->sliceEditor(), nullptr);
        // Nothing has been edited, so the slice must equal the one in the built-in Ring at the
        // same index.
        EXPECT_EQ(inspector->sliceEditor()->context().slice, RingDefinition::everyday().slots[2]);
        window.save(dark ? "ring-editor-slice-dark" : "ring-editor-slice-light");
    }
}

// Selects the Everyday Ring's first Action slice in the editor; false when it has none.
bool selectAnActionSlot(testing::EditorWindowBed& window) {
    const auto& slots = RingDefinition::everyday().slots;
    int slot = 0;
    while (slot < int(slots.size()) && !slots[std::size_t(slot)].content.asAction()) ++slot;
    // The search ran past the last slot without finding an Action, so the window is left as it
    // was.
    if (slot == int(slots.size())) return false;
    window.nav.setSlot(slot);
    window.settle();
    return true;
}

TEST(SliceEditorViewTests, APickInTheActionListLeavesTheListWhereItWas) {
    testing::EditorWindowBed window(false);
    ASSERT_TRUE(selectAnActionSlot(window));
    // Looks the list up afresh on each call, since a pick replaces the picker and a pointer kept
    // from before would refer to the old one.
    const auto list = [&] {
        QScrollArea* found = nullptr;
        for (auto* area : window.editor->findChildren<QScrollArea*>())
            if (area->accessibleName() == QStringLiteral("Actions list") && area->isVisible()) found = area;
        return found;
    };
    ASSERT_NE(list(), nullptr);
    QScrollBar* bar = list()->verticalScrollBar();
    // Without anything to scroll, the position would be zero before and after, and the test would
    // prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    // The middle differs from both ends, so a jump to the top or the bottom is noticed.
    const int scrolled = bar->maximum() / 2;
    bar->setValue(scrolled);
    QAbstractButton* other = nullptr;
    // Takes the last row that is not checked, so the click really changes the stored Action.
    for (auto* row : list()->findChildren<QAbstractButton*>())
        if (row->isCheckable() && !row->isChecked()) other = row;
    ASSERT_NE(other, nullptr);
    // Copied before the click, because the row may be gone once the window has settled.
    const QString picked = other->accessibleName();
    other->click();
    window.settle();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->verticalScrollBar()->value(), scrolled);
    // Collects every checked row, so the comparison also fails if the former Action stays checked
    // beside the new one.
    QStringList checked;
    for (auto* row : list()->findChildren<QAbstractButton*>())
        if (row->isCheckable() && row->isChecked()) checked << row->accessibleName();
    EXPECT_EQ(checked, QStringList{picked}) << "the picked Action is stored and shown";
}

// An Action picked from the keyboard keeps the keyboard: the picked row holds it in the picker built anew for the
// stored change, so the arrows and Space go on from there.
TEST(SliceEditorViewTests, AnActionPickedWithTheKeyboardKeepsTheFocusInThePicker) {
    testing::EditorWindowBed window(false);
    // A window on screen, which holds the keyboard.
    window.window.hide();
    // Qt looks at this attribute when a window is shown, hence the hiding before and the showing
    // after.
    window.window.setAttribute(Qt::WA_DontShowOnScreen, false);
    window.window.show();
    // QApplication::focusWidget gives a widget only while one of the application's windows is
    // active.
    window.window.activateWindow();
    ASSERT_TRUE(selectAnActionSlot(window));
    // Sends a key to whichever widget has the focus now, since the one before may have been
    // replaced. Without a focused widget it does nothing, and the assertions that follow report
    // it.
    const auto key = [&](int key) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) return;
        // Space carries its character as on a real keyboard; the arrow keys carry no text.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QCoreApplication::sendEvent(focused, &press);
        // A Qt button clicks when Space is released, so both events are needed. Settling waits
        // until both are delivered, so the rebuild does not come between them.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, press.text());
        QCoreApplication::sendEvent(focused, &release);
        window.settle();
    };
    QLineEdit* search = nullptr;
    for (auto* field : window.editor->findChildren<QLineEdit*>())
        if (field->accessibleName() == QStringLiteral("Search actions") && field->isVisible()) search = field;
    ASSERT_NE(search, nullptr);
    search->setFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    auto* row = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    ASSERT_NE(row, nullptr);
    // Two steps down must reach a row other than the stored Action, or Space would change nothing
    // worth checking.
    ASSERT_FALSE(row->isChecked());
    // Kept as text because the row itself does not survive the rebuild; the new row is recognised
    // by its name.
    const QString picked = row->accessibleName();
    key(Qt::Key_Space);
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr) << "the keyboard stays in the picker";
    EXPECT_EQ(focused->accessibleName(), picked);
    EXPECT_TRUE(focused->isChecked()) << "the picked Action is stored and its row holds the keyboard";
    EXPECT_TRUE(focused->isVisible());
    key(Qt::Key_Up);
    // Checked apart from the next line, because a lost focus would be null and so would also
    // differ from the picked row.
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_NE(QApplication::focusWidget(), focused) << "the arrows go on from the picked row";
}

} // namespace
} // namespace orvane
