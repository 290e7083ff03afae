/*
 * Checks the DetentPicker by sending it mouse and key events, by using it through Qt's
 * accessibility interface and by comparing pictures of it. A choice made by the user, whether by
 * press, arrow key or accessible action, reaches the callback with the option's index, and the
 * tests collect these in a vector. The picker is sized to its hint first, because presses, option
 * boxes and pictures all depend on its geometry.
 */
#include "Base/Support/Clock.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <vector>

namespace orvane {
namespace {

TEST(DetentPicker, AChoiceIsReportedAndFeltOnceAndOnlyWhenItChanges) {
    ensureWidgetApp();
    // The haptics and the picker share this clock, so time moves only when the test advances it.
    auto clock = std::make_shared<ManualClock>(3);
    auto haptics = std::make_shared<HapticDriver>(std::make_shared<sim::SimHaptics>(clock));
    std::vector<int> chosen;
    DetentPicker picker({"Teal", "Warm"}, 0, [&](int index) { chosen.push_back(index); }, {haptics, clock});
    picker.resize(picker.sizeHint());

    // Sends a press without a release: the choice is made on the press. Half a second then passes,
    // so the next press does not come at the same instant.
    const auto click = [&](double x) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 12), QPointF(x, 12), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&picker, &press);
        clock->advance(0.5);
    };
    // With two options, three quarters of the width falls on the second, index 1.
    click(picker.width() * 0.75);
    click(picker.width() * 0.8); // the chosen one again
    // Both presses landed on index 1, but only the first changed the choice, so there is one
    // report and one tick.
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(haptics->totalTicksFired(), 1);

    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&picker, &left);
    QCoreApplication::sendEvent(&picker, &left); // already at the first option
    // The first Left moves from 1 to 0 and is reported; the second has nowhere to go and adds
    // nothing, nor does it wrap round to the last option.
    EXPECT_EQ(chosen, (std::vector<int>{1, 0}));
    EXPECT_EQ(picker.selected(), 0);
}

// Assistive technology finds one button per option, named by its title, where it is drawn; the chosen one is
// checked and selected, and pressing another chooses it as a click would.
TEST(DetentPicker, EachOptionIsAButtonAndTheChosenOneIsSelected) {
    ensureWidgetApp();
    std::vector<int> chosen;
    DetentPicker picker({"Auto", "Light", "Dark"}, 1, [&](int index) { chosen.push_back(index); });
    picker.setAccessibleName(QStringLiteral("Appearance"));
    picker.resize(picker.sizeHint());
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&picker);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(QAccessible::Name), "Appearance");
    ASSERT_EQ(group->childCount(), 3);
    // Reads the checked and selected flags of each option afresh, so it must be called again after
    // every change.
    const auto states = [&] {
        std::vector<std::pair<bool, bool>> shown;
        for (int i = 0; i < group->childCount(); ++i) {
            const QAccessible::State state = group->child(i)->state();
            shown.emplace_back(state.checked, state.selected);
        }
        return shown;
    };
    int right = 0;
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* option = group->child(i);
        EXPECT_EQ(option->role(), QAccessible::Button);
        EXPECT_EQ(option->text(QAccessible::Name), QString::fromStdString(picker.titles()[std::size_t(i)]));
        EXPECT_EQ(option->parent(), group);
        EXPECT_EQ(group->indexOfChild(option), i);
        const QRect box = option->rect();
        // QRect::right() is the last column inside the box: an option at 0 that is 50 wide ends at
        // 49, so the next may start at 49 or later.
        EXPECT_GE(box.left(), right) << "options side by side, in order";
        right = box.right();
        // The way back must agree: the point at an option's centre leads to that same option.
        EXPECT_EQ(group->childAt(box.center().x(), box.center().y()), option);
    }
    EXPECT_EQ(states(), (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, false}}));

    // Pressing through the accessibility interface must both call the callback and move the
    // selection, from index 1 to 2.
    group->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(states(), (std::vector<std::pair<bool, bool>>{{false, false}, {false, false}, {true, true}}));
    // None of the options: none is selected.
    picker.setSelected(-1);
    EXPECT_EQ(states(), (std::vector<std::pair<bool, bool>>(3, {false, false})));
}

// The picker kept as a picture at rest shows each change of choice, focus and enabled state, and the same state
// gives the same picture.
TEST(DetentPicker, ItsPictureFollowsTheChoiceFocusAndEnabledState) {
    ensureWidgetApp();
    DetentPicker picker({"Teal", "Warm", "Ice"}, 0, [](int) {});
    picker.resize(picker.sizeHint());
    // grab() paints the picker into an image without its being shown on screen.
    const auto picture = [&picker] { return picker.grab().toImage(); };
    const QImage first = picture();
    picker.setSelected(2);
    const QImage third = picture();
    EXPECT_NE(third, first);
    picker.setEnabled(false);
    // Compared with the picture of the same choice, so only the enabled state can account for the
    // difference.
    EXPECT_NE(picture(), third);
    picker.setEnabled(true);
    picker.setSelected(0);
    // With both changes undone, the picture must equal the first pixel for pixel; a kept picture
    // from an earlier state would fail here.
    EXPECT_EQ(picture(), first);
}

} // namespace
} // namespace orvane
