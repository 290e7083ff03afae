/*
 * Drives the settings window off screen and checks the Ring canvas, the slice inspector beside it
 * and how the two share the window. The bed stores one custom Ring of known content. A test
 * selects that Ring through nav, sends the canvas mouse or drop events or clicks inspector
 * buttons, then reads nav for the selection and the store for the slots. The two sides meet in the
 * canvas model, which has to show what the store holds after an edit. Pending events must be
 * settled between a change and the checks on widgets, or the widgets still show the previous
 * state.
 */
#include "UI/Settings/Editor/Canvas/EditorCanvasArea.hpp"
#include "UI/Settings/Editor/Canvas/SlotInspector.hpp"
#include "UI/Settings/Editor/EditorWindowBed.hpp"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>

#include <stdexcept>

namespace orvane {
namespace {

const char* const kToolsID = "33333333-3333-4333-8333-333333333333";

// The settings window on the Rings workspace with a custom Ring "Tools" whose sector 2 is a Group of three and
// sector 6 is empty.
struct CanvasEditorBed : testing::EditorWindowBed {
    // Edits a copy of the stored Rings and hands it back through update(), then settles so the
    // window has taken the new Ring in before a test selects it. The Ring is stored but not
    // selected; each test that needs it calls nav.setRing().
    explicit CanvasEditorBed(bool dark = false) : EditorWindowBed(dark) {
        RingsFile rings = bed.state->store().rings();
        auto tools = RingDefinition::blank(kToolsID, "Tools");
        // Everyday's slots fill the other sectors, so a swap with a neighbour can be recognised by
        // the neighbour's own ID.
        tools.slots = RingDefinition::everyday().slots;
        tools.slots[2] = SliceDefinition{"capture", "Capture", "camera", RingPalette::mint,
                                         SliceContent::group({*SliceDefinition::action("screenshot", "shot"),
                                                              *SliceDefinition::action("darkMode", "dark"),
                                                              *SliceDefinition::action("lockScreen", "lock")})};
        tools.slots[6] = SliceDefinition::empty("gap");
        rings.custom.push_back(tools);
        bed.state->store().update(rings);
        settle();
    }

    EditorCanvasArea& area() const {
        // Our widgets have no meta-object of their own, so Qt's own lookup by type cannot tell them apart.
        for (auto* widget : editor->findChildren<QWidget*>())
            if (auto* area = dynamic_cast<EditorCanvasArea*>(widget)) return *area;
        // The accessor returns a reference and so has no null to give; a throw ends the test with
        // a message instead.
        throw std::logic_error("no canvas area");
    }
    EditorCanvas& canvas() const { return area().canvas(); }
    QPointF plate(int k) const { return canvas().fromCanvas(EditorCanvasGeometry::plateCenter(k)); }
    // Sends a press and a release straight to the canvas. The position is in the canvas widget's
    // coordinates, which is why plate() and the tests convert with fromCanvas() first. The buttons
    // still held differ between the two events: the left one on the press, none on the release, as
    // Qt reports a real click.
    void click(QPointF at) {
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, canvas().mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&canvas(), &event);
        }
        settle();
    }
    // A drop of plate `from` onto plate `to` that no drag of the canvas started, as another program offers it.
    void drop(int from, int to) {
        // The data lives on the stack, which is enough because sendEvent() delivers both events
        // before it returns.
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-orvane-editor-slot"), QByteArray::number(from));
        const QPoint at = plate(to).toPoint();
        // The enter event goes first, as in a real drag, where a widget sees the drag arrive
        // before the drop.
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas(), &enter);
        QDropEvent dropped(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas(), &dropped);
        settle();
    }
    // Refers into the store, so the result follows later edits; copy it to compare before and
    // after. front() is the bed's Ring because no test here adds another custom one.
    const RingDefinition& tools() const { return bed.state->store().rings().custom.front(); }
    std::int64_t taps() const { return haptics->totalTicksFired(); }
};

TEST(EditorCanvasArea, ShowsEverydayAndACustomRingWithItsGroupOpen) {
    // The palette is set while the bed is built, so each appearance needs a bed of its own.
    for (const bool dark : {false, true}) {
        CanvasEditorBed w(dark);
        EXPECT_FALSE(w.area().showsNotice());
        w.save(dark ? "editor-canvas-everyday-dark" : "editor-canvas-everyday-light");
        w.nav.setRing(EditorRingID::stored(kToolsID));
        w.nav.setSlot(2);
        w.settle();
        // Sector 2 holds a Group of three actions, so its fan has three orbs. A different count
        // stops the test before the picture is saved.
        ASSERT_EQ(w.canvas().model().orbs.size(), 3u);
        EXPECT_NE(dynamic_cast<SlotInspector*>(w.editor->inspector()), nullptr);
        w.save(dark ? "editor-canvas-group-dark" : "editor-canvas-group-light");
    }
}

TEST(EditorCanvasArea, AStoredRingThatIsGoneShowsTheNotice) {
    CanvasEditorBed w;
    // No stored Ring has this ID, so the canvas has nothing to draw. The preset chosen next does
    // exist: the notice goes away, but the canvas is read-only.
    w.nav.setRing(EditorRingID::stored("gone"));
    w.settle();
    EXPECT_TRUE(w.area().showsNotice());
    w.nav.setRing(EditorRingID::preset(AppRingFamily::browser));
    w.settle();
    EXPECT_FALSE(w.area().showsNotice());
    EXPECT_FALSE(w.canvas().model().editable);
}

TEST(EditorCanvasArea, ClicksSelectAndTheCanvasSwapsThroughTheCommitPath) {
    CanvasEditorBed w;
    w.nav.setRing(EditorRingID::stored(kToolsID));
    w.settle();
    // The ticks are compared with this starting count, so any that fired during set-up do not
    // matter.
    const std::int64_t before = w.taps();
    w.click(w.plate(2));
    EXPECT_EQ(w.nav.slot().get(), 2);
    // Orb centres are in the canvas's own drawing coordinates and the mouse event needs widget
    // coordinates, hence the conversion.
    w.click(w.canvas().fromCanvas(w.canvas().model().orbs[1].center));
    EXPECT_EQ(w.nav.child().get(), 1);
    w.click(w.canvas().canvasCenter());
    // The hub and a sector exclude each other: selecting the hub drops sector 2.
    EXPECT_TRUE(w.nav.centerSelected().get());
    EXPECT_EQ(w.nav.slot().get(), std::nullopt);
    EXPECT_EQ(w.taps(), before + 3) << "one detent per selection step";
    // A point near the widget's corner, away from the Ring, clears the selection.
    w.click({3, 3});
    EXPECT_FALSE(w.nav.centerSelected().get());
    EXPECT_EQ(w.taps(), before + 3) << "clearing is silent";

    // A copy, not a reference: tools() follows the store and would compare equal to itself after
    // any change.
    const RingDefinition unmoved = w.tools();
    w.drop(2, 5);
    EXPECT_EQ(w.tools(), unmoved) << "a drop no drag of the canvas started moves nothing";

    // A plate's move action hands the swap over as a plate dragged onto another does.
    w.canvas().moveSector(2, true);
    w.settle();
    // Clockwise from 2 is 3, so the Group and Everyday's slice from sector 3 trade places, and the
    // selection goes with the Group.
    EXPECT_EQ(w.tools().slots[3].id, "capture");
    EXPECT_EQ(w.tools().slots[2].id, RingDefinition::everyday().slots[3].id);
    EXPECT_EQ(w.nav.slot().get(), 3);
    EXPECT_EQ(w.canvas().model().plates[3].title, "Capture") << "the canvas shows the stored Ring";
}

TEST(EditorCanvasArea, TheSlotInspectorMovesClearsAndGoesBack) {
    CanvasEditorBed w;
    w.nav.setRing(EditorRingID::stored(kToolsID));
    w.nav.setSlot(6);
    w.settle();
    ASSERT_NE(w.button("Clear slice"), nullptr);
    EXPECT_FALSE(w.button("Clear slice")->isEnabled()) << "nothing to clear";

    w.nav.setSlot(2);
    w.nav.setChild(0);
    w.settle();
    EXPECT_EQ(w.button("Move clockwise")->toolTip(), QStringLiteral("Move clockwise (Alt+→)"));
    // From sector 2 counterclockwise is sector 1. The open child is dropped from the selection
    // while the sector stays selected at its new place.
    w.button("Move counterclockwise")->click();
    w.settle();
    EXPECT_EQ(w.tools().slots[1].id, "capture") << "the Group moves whole";
    EXPECT_EQ(w.tools().slots[1].content.asGroup()->size(), 3u);
    EXPECT_EQ(w.nav.slot().get(), 1);
    EXPECT_EQ(w.nav.child().get(), std::nullopt);

    // Alt+→ and Alt+← move the selected sector as the tool buttons do.
    const auto press = [&w](QKeyCombination keys) {
        // Finds the shortcut by its keys and emits its signal directly, so the test does not
        // depend on the off-screen window having keyboard focus. Exactly one enabled shortcut may
        // answer; two would move the sector twice.
        const QKeySequence sequence(keys);
        int delivered = 0;
        for (QShortcut* shortcut : w.editor->findChildren<QShortcut*>()) {
            if (shortcut->key() != sequence || !shortcut->isEnabled()) continue;
            Q_EMIT shortcut->activated();
            ++delivered;
        }
        ASSERT_EQ(delivered, 1) << sequence.toString().toStdString();
        w.settle();
    };
    // The Group starts in sector 1 and goes to 2, then back over 1 to 0, then to 1 again. Each
    // press acts on the selection the last one left, so the selection has to follow the Group.
    press(Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(w.tools().slots[2].id, "capture");
    EXPECT_EQ(w.nav.slot().get(), 2);
    press(Qt::ALT | Qt::Key_Left);
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(w.tools().slots[0].id, "capture");
    EXPECT_EQ(w.nav.slot().get(), 0);
    press(Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(w.tools().slots[1].id, "capture");

    w.button("Clear slice")->click();
    w.settle();
    EXPECT_TRUE(w.tools().slots[1].isEmpty());
    EXPECT_EQ(w.nav.slot().get(), 1) << "the sector stays selected";
    EXPECT_FALSE(w.button("Clear slice")->isEnabled()) << "the inspector shows the empty slice";

    w.button("Back to Ring settings")->click();
    w.settle();
    EXPECT_EQ(w.nav.slot().get(), std::nullopt);
}

// From the window's smallest size to its first one, the stage with the whole Ring and its fan, and the hint line
// under it, stand beside the inspector and inside the window.
TEST(EditorCanvasArea, TheStageAndItsHintStandBesideTheInspectorAtEveryWindowSize) {
    for (const QSize size : {QSize(840, 580), QSize(1040, 700)}) {
        CanvasEditorBed w;
        w.window.resize(size);
        // The bed sizes the view by hand, so resizing the window alone would leave the view at its
        // old size.
        w.view->resize(size);
        w.nav.setRing(EditorRingID::stored(kToolsID));
        w.nav.setSlot(2);
        w.settle();
        w.bed.sim.clock->advance(2);
        w.settle();
        w.save(size.width() == 840 ? "editor-canvas-smallest" : "editor-canvas-first-size");
        const auto inWindow = [&](const QWidget& widget, QRect box) {
            // Moves a box from the widget's own coordinates to the window's, so boxes of unrelated
            // widgets can be compared.
            return box.translated(widget.mapTo(&w.window, QPoint()));
        };
        const QWidget* inspector = w.editor->findChild<QScrollArea*>()->parentWidget();
        const QRect column = inWindow(*inspector, inspector->rect());
        const QRect area = inWindow(w.area(), w.area().rect());
        EditorCanvas& canvas = w.canvas();
        // The open Group's fan reaches furthest: its outer orbs' edges.
        QRectF ring = canvas.itemRect(EditorCanvasPainter::hubItem);
        for (int i = 0; i < 3; ++i) ring |= canvas.itemRect(EditorCanvasPainter::firstOrbItem + i);
        // Sector 6 is four places of eight away from the open sector 2, so the joined box also
        // reaches across to the Ring's other side.
        ring |= canvas.itemRect(6);
        const QLabel* hint = nullptr;
        for (const auto* label : w.area().findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(QStringLiteral("Click a sector"))) hint = label;
        ASSERT_NE(hint, nullptr);
        // QRect::right() is the last column inside the box, so with the area ending at 499 the
        // inspector may start at 515 at the earliest.
        EXPECT_LE(area.right() + 16, column.left()) << size.width();
        EXPECT_TRUE(QRect(QPoint(), size).contains(area)) << size.width();
        EXPECT_TRUE(QRectF(canvas.rect()).contains(ring)) << size.width();
        EXPECT_TRUE(area.contains(inWindow(*hint, hint->rect()))) << size.width();
        // heightForWidth() gives the height the wrapped text needs at the label's present width; a
        // smaller label would cut lines off.
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << "every line of the hint shows";
    }
}

} // namespace
} // namespace orvane
