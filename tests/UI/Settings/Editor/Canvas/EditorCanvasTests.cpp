#include "UI/Settings/Editor/Canvas/EditorCanvas.hpp"

#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Support/WidgetTestApp.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QDir>
#include <QMimeData>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace orvane {
namespace {

// A canvas on its own, its callbacks written down as they come.
struct CanvasBed {
    explicit CanvasBed(bool editable = true) {
        ensureWidgetApp();
        EditorCanvas::Actions actions;
        actions.select = [this](int k) { heard.push_back("select " + std::to_string(k)); };
        actions.selectChild = [this](int i) { heard.push_back("child " + std::to_string(i)); };
        actions.selectCenter = [this] { heard.push_back("center"); };
        actions.clear = [this] { heard.push_back("clear"); };
        actions.swap = [this](int from, int to) {
            heard.push_back("swap " + std::to_string(from) + " " + std::to_string(to));
        };
        canvas = std::make_unique<EditorCanvas>(std::move(actions), clock, [] { return true; });
        canvas->setAttribute(Qt::WA_DontShowOnScreen);
        canvas->resize(500, 500);
        canvas->setRing(Ring::practice(), editable);
        canvas->show();
        QCoreApplication::processEvents();
    }

    QPointF plate(int k) const { return canvas->fromCanvas(EditorCanvasGeometry::plateCenter(k)); }

    void click(QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &release);
    }

    // Offers `data` of `type` at `at` as another program's drag does, with no source in this one: enters the canvas,
    // moves and drops; whether the drop was taken.
    bool drop(const QString& type, const QByteArray& data, QPointF at) {
        QMimeData mime;
        mime.setData(type, data);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &move);
        QDropEvent dropped(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &dropped);
        return dropped.isAccepted();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<EditorCanvas> canvas;
    std::vector<std::string> heard;
};

const QString kSlotType = QStringLiteral("application/x-orvane-editor-slot");

TEST(EditorCanvas, ClicksReachTheOwnerForWhatIsUnderThePointer) {
    CanvasBed bed;
    bed.click(bed.plate(3));
    bed.click(bed.canvas->canvasCenter());
    bed.click(bed.canvas->fromCanvas({0, -75})); // the bare annulus
    bed.click({4, 4});                           // the stage around the Ring
    // The open Group of slot 5 fans its four children out.
    bed.canvas->setSelection(5, std::nullopt, false);
    bed.click(bed.canvas->fromCanvas(bed.canvas->model().orbs[2].center));
    EXPECT_EQ(bed.heard, (std::vector<std::string>{"select 3", "center", "clear", "clear", "child 2"}));
    EXPECT_LT(bed.canvas->canvasScale(), 500.0 / 395) << "an open Group makes room for its fan";
}

// A drop that no drag of this canvas started is what another program offers (the plates' own drags are on a real X
// server, in EditorCanvasOnXTests): refused whatever it carries, even the canvas's own type naming a plate.
TEST(EditorCanvas, ADropThatDidNotStartOnTheCanvasIsRefused) {
    CanvasBed bed;
    const struct {
        QString type;
        QByteArray data;
        int onto;
    } drops[] = {
        {kSlotType, "3", 5},
        {kSlotType, "+12", 0},
        {kSlotType, "three", 5},
        {QStringLiteral("text/plain"), "2", 5},
    };
    for (const auto& d : drops) EXPECT_FALSE(bed.drop(d.type, d.data, bed.plate(d.onto))) << d.data.constData();
    EXPECT_TRUE(bed.heard.empty());
    EXPECT_EQ(bed.canvas->model().activeSlot, std::nullopt) << "no plate is lit as a drop target";

    CanvasBed preset(false);
    EXPECT_FALSE(preset.drop(kSlotType, "3", preset.plate(5)));
    preset.canvas->moveSector(3, true);
    EXPECT_TRUE(preset.heard.empty());
}

TEST(EditorCanvas, TheKeyboardWalksThePlatesAndTheHub) {
    CanvasBed bed;
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(bed.canvas.get(), &focusIn);
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(bed.canvas.get(), &event);
    };
    EXPECT_EQ(bed.canvas->focusedItem(), 0);
    press(Qt::Key_Left);
    EXPECT_EQ(bed.canvas->focusedItem(), 7);
    press(Qt::Key_Space);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_EQ(bed.heard, (std::vector<std::string>{"select 7", "select 1", "clear"}));
}

TEST(EditorCanvas, AssistiveTechnologyFindsEveryPlateWithItsPlaceAndActions) {
    CanvasBed bed;
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(bed.canvas.get());
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->childCount(), 9);
    QAccessibleInterface* plate = canvas->child(3);
    EXPECT_EQ(plate->text(QAccessible::Name), QStringLiteral("Bottom Right: Wind-Up Timer"));
    EXPECT_EQ(plate->text(QAccessible::Description), QStringLiteral("Edits this slice"));
    EXPECT_EQ(plate->role(), QAccessible::Button);
    const QRect box = plate->rect();
    EXPECT_TRUE(box.contains(bed.canvas->mapToGlobal(bed.plate(3).toPoint())));
    EXPECT_EQ(canvas->childAt(box.center().x(), box.center().y()), plate);
    EXPECT_EQ(canvas->indexOfChild(plate), 3);
    EXPECT_EQ(canvas->child(8)->text(QAccessible::Name), QStringLiteral("Center, pinned to Volume"));

    auto* actions = plate->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QStringLiteral("Move clockwise"));
    bed.canvas->model(); // the canvas is untouched until its owner answers
    QAccessibleInterface* top = canvas->child(0);
    top->actionInterface()->doAction(QStringLiteral("Move counterclockwise"));
    top->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bed.heard, (std::vector<std::string>{"swap 3 4", "swap 0 7", "select 0"}));
}

// The practice Ring with its Group (slot 5, four children) selected and its second child chosen.
TEST(EditorCanvas, RendersTheRingWithItsSelectionAndFan) {
    CanvasBed bed;
    bed.canvas->resize(560, 560);
    const auto pixel = [&](const QImage& image, Point at) {
        return image.pixelColor(bed.canvas->fromCanvas(at).toPoint());
    };
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const auto blueness = [](const QColor& c) { return c.blue() - c.red(); };
    // Each picture once the motion has come to rest: the fan fades in, even with motion reduced.
    const auto settled = [&] {
        bed.clock->advance(2);
        if (auto* frames = bed.canvas->findChild<QTimer*>(); frames && frames->isActive())
            QMetaObject::invokeMethod(frames, "timeout");
        return bed.canvas->grab().toImage();
    };
    const QImage before = atWidgetScale(settled());
    bed.canvas->setSelection(5, 1, false);
    const QImage picture = settled();
    const QByteArray folder = qgetenv("ORVANE_RENDER_DIR");
    if (!folder.isEmpty()) picture.save(QDir(QString::fromLocal8Bit(folder)).filePath("editor-canvas.png"));
    const QImage image = atWidgetScale(picture);

    // The Ring: the hub and every plate stand on the stage, which shows bare in the corner.
    const QColor stage = image.pixelColor(3, 3);
    EXPECT_GT(distance(pixel(image, {0, 0}), stage), 24) << "the hub";
    for (int k = 0; k < EditorCanvasGeometry::slotCount; ++k)
        EXPECT_GT(distance(pixel(image, EditorCanvasGeometry::plateCenter(k)), stage), 24) << "plate " << k;
    // The selection: the spotlight lights the selected sector in the accent (ice blue).
    const Point sector5 = EditorCanvasGeometry::at(5 * M_PI / 4, 80);
    EXPECT_GT(blueness(pixel(image, sector5)), blueness(pixel(before, sector5)) + 20);
    // The fan: the Group's four children, not there before it was selected, stand beyond its plate, the chosen
    // one ringed in the accent.
    ASSERT_EQ(bed.canvas->itemCount(), EditorCanvasPainter::firstOrbItem + 4);
    for (int child = 0; child < 4; ++child) {
        const QRect box = bed.canvas->itemRect(EditorCanvasPainter::firstOrbItem + child).toAlignedRect();
        int drawn = 0;
        int accent = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor now = image.pixelColor(x, y);
                drawn += distance(now, before.pixelColor(x, y)) > 24;
                accent += now.blue() > 170 && blueness(now) > 80;
            }
        }
        const int area = box.width() * box.height();
        EXPECT_GT(drawn, area / 5) << "child " << child;
        if (child == 1) {
            EXPECT_GT(accent, area / 20) << "the chosen child";
        } else {
            EXPECT_EQ(accent, 0) << "child " << child;
        }
    }
}

// A closed window's canvas lets its stage pictures go; shown again it draws the same stage.
TEST(EditorCanvas, ShownAgainAfterItsWindowClosedItDrawsTheSameStage) {
    CanvasBed bed;
    bed.clock->advance(2); // the Ring's scale settles and its glass joins the stage
    const QImage shown = bed.canvas->grab().toImage();
    bed.canvas->hide();
    bed.canvas->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bed.canvas->grab().toImage(), shown);
}

// The spotlight sweeping from sector to sector as the pointer hovers and the selection moves, as it follows a
// dragged plate: after each frame the window shows what drawing the whole canvas anew gives.
TEST(EditorCanvas, AsTheSpotlightSweepsTheWindowShowsWhatAWholeRepaintDraws) {
    ensureWidgetApp();
    auto clock = std::make_shared<ManualClock>();
    EditorCanvas canvas({}, clock, [] { return false; });
    canvas.resize(500, 500);
    canvas.setRing(Ring::practice(), true);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    auto* frames = canvas.findChild<QTimer*>();
    ASSERT_NE(frames, nullptr);
    const auto plate = [&](int k) { return canvas.fromCanvas(EditorCanvasGeometry::plateCenter(k)).toPoint(); };

    int worst = 0;
    const auto nextFrame = [&] {
        clock->advance(1.0 / 60);
        if (frames->isActive()) QMetaObject::invokeMethod(frames, "timeout");
        QCoreApplication::processEvents();
        QEvent flush(QEvent::UpdateRequest); // the window draws what is pending now
        QCoreApplication::sendEvent(&canvas, &flush);
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(canvas.winId()).toImage();
        const QImage whole = canvas.grab().toImage().convertToFormat(shown.format());
        ASSERT_EQ(shown.size(), whole.size());
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        }
    };
    for (const int k : {3, 4, 6, 7, 0}) {
        QTest::mouseMove(canvas.windowHandle(), plate(k));
        for (int i = 0; i < 8; ++i) nextFrame();
        canvas.setSelection(k, std::nullopt, false);
        for (int i = 0; i < 8; ++i) nextFrame();
    }
    EXPECT_EQ(canvas.model().activeSlot, 0);
    EXPECT_LE(worst, 3) << "a part of the Ring kept an earlier frame";
}

// The chip under a dragged plate is clear around its capsule; with no compositor to show its glass it is opaque
// inside, each pixel wholly in or out, as the window it is shown in is cut to every pixel it touches.
TEST(EditorCanvas, TheDragChipIsClearAroundItsCapsule) {
    ensureWidgetApp();
    const RingSlice& slice = Ring::practice().slots()[3];
    for (const bool seeThrough : {true, false}) {
        const QImage chip = EditorCanvasPainter::dragChip(slice, 2, seeThrough).toImage();
        for (const QPoint corner : {QPoint(0, 0), QPoint(chip.width() - 1, chip.height() - 1)})
            EXPECT_EQ(qAlpha(chip.pixel(corner)), 0) << seeThrough;
        if (seeThrough) continue;
        for (int y = 0; y < chip.height(); ++y)
            for (int x = 0; x < chip.width(); ++x) ASSERT_EQ(qAlpha(chip.pixel(x, y)) % 255, 0) << x << "," << y;
        EXPECT_EQ(qAlpha(chip.pixel(chip.width() / 2, chip.height() / 2)), 255);
    }
}

} // namespace
} // namespace orvane
