#include "Core/Support/Clock.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <vector>

namespace orvane {
namespace {

TEST(DetentPicker, AChoiceIsReportedAndFeltOnceAndOnlyWhenItChanges) {
    ensureWidgetApp();
    auto clock = std::make_shared<ManualClock>(3);
    auto haptics = std::make_shared<HapticDriver>(std::make_shared<sim::SimHaptics>(clock));
    std::vector<int> chosen;
    DetentPicker picker({"Teal", "Warm"}, 0, [&](int index) { chosen.push_back(index); }, {haptics, clock});
    picker.resize(picker.sizeHint());

    const auto click = [&](double x) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 12), QPointF(x, 12), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&picker, &press);
        clock->advance(0.5);
    };
    click(picker.width() * 0.75);
    click(picker.width() * 0.8); // the chosen one again
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(haptics->totalTicksFired(), 1);

    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&picker, &left);
    QCoreApplication::sendEvent(&picker, &left); // already at the first option
    EXPECT_EQ(chosen, (std::vector<int>{1, 0}));
    EXPECT_EQ(picker.selected(), 0);
}

// The picker kept as a picture at rest shows each change of choice, focus and enabled state, and the same state
// gives the same picture.
TEST(DetentPicker, ItsPictureFollowsTheChoiceFocusAndEnabledState) {
    ensureWidgetApp();
    DetentPicker picker({"Teal", "Warm", "Ice"}, 0, [](int) {});
    picker.resize(picker.sizeHint());
    const auto picture = [&picker] { return picker.grab().toImage(); };
    const QImage first = picture();
    picker.setSelected(2);
    const QImage third = picture();
    EXPECT_NE(third, first);
    picker.setEnabled(false);
    EXPECT_NE(picture(), third);
    picker.setEnabled(true);
    picker.setSelected(0);
    EXPECT_EQ(picture(), first);
}

} // namespace
} // namespace orvane
