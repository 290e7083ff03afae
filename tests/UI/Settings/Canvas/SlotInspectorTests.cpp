/*
 * Drives the inspector's toolbar by clicking buttons found by accessible name, then reads the
 * outcome from the bed's slots and selected slot. The steps share one bed, so order counts: the
 * renders of slot 2 come before the move that takes its slice away.
 */
#include "UI/Settings/Canvas/SlotInspector.hpp"

#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Model/SelectionBed.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>

namespace orvane {
namespace {

QAbstractButton* buttonNamed(QWidget& widget, const QString& name) {
    for (auto* button : widget.findChildren<QAbstractButton*>())
        if (button->accessibleName() == name) return button;
    return nullptr;
}

void saveRender(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("ORVANE_RENDER_DIR");
    // With ORVANE_RENDER_DIR unset nothing is drawn or written; no expectation depends on the
    // picture.
    if (!folder.isEmpty()) widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
}

TEST(SlotInspector, ItsToolbarMovesClearsAndGoesBack) {
    ensureWidgetApp();
    testing::SelectionBed bed;
    bed.nav.setSlot(2);
    bool back = false;
    for (const bool dark : {false, true}) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        SlotInspector group(bed.work(), 2, bed.inspector, [] {});
        group.resize(292, 400);
        saveRender(group, dark ? "slot-inspector-dark.png" : "slot-inspector-light.png");
    }
    SlotInspector empty(bed.work(), 0, bed.inspector, [&] { back = true; });
    // A name that matches no button gives null, so this stops the test before the next line
    // dereferences it.
    ASSERT_NE(buttonNamed(empty, QStringLiteral("Clear slice")), nullptr);
    EXPECT_FALSE(buttonNamed(empty, QStringLiteral("Clear slice"))->isEnabled()) << "nothing to clear";
    buttonNamed(empty, QStringLiteral("Back to Ring settings"))->click();
    EXPECT_TRUE(back);

    SlotInspector inspector(bed.work(), 2, bed.inspector, [] {});
    EXPECT_EQ(buttonNamed(inspector, QStringLiteral("Move clockwise"))->toolTip(),
              QStringLiteral("Move clockwise (⌥→)"));
    // One step clockwise adds one to the index: "tools" goes from slot 2 to slot 3, and the
    // selection set at the start follows it.
    buttonNamed(inspector, QStringLiteral("Move clockwise"))->click();
    EXPECT_EQ(bed.work().slots[3].id, "tools");
    EXPECT_EQ(bed.nav.slot().get(), 3);
    buttonNamed(inspector, QStringLiteral("Clear slice"))->click(); // still the inspector of slot 2, now empty
    EXPECT_TRUE(bed.work().slots[2].isEmpty());
}

} // namespace
} // namespace orvane
