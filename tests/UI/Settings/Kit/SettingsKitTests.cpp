#include "Core/Support/Clock.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsPage.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"

#include <gtest/gtest.h>

#include <QLabel>

#include <vector>

namespace orvane {
namespace {

struct Feel {
    Feel() { ensureWidgetApp(); }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(5);
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(std::make_shared<sim::SimHaptics>(clock));
    KitDetent detent() const { return {haptics, clock}; }
};

TEST(SettingsKit, AToggleShowsWhatIsStoredAndTicksForEveryChangeOfItWhileShown) {
    Feel feel;
    bool stored = false;
    std::vector<bool> asked;
    SettingsToggle toggle("Edge Sliders", {}, stored, [&](bool on) { asked.push_back(on); }, feel.detent());
    toggle.setAttribute(Qt::WA_DontShowOnScreen);
    toggle.setOn(true); // not shown yet: no tick
    toggle.setOn(false);
    EXPECT_EQ(feel.haptics->totalTicksFired(), 0);
    toggle.show();

    // The user flips it; the switch waits for the stored value.
    toggle.toggle()->click();
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(toggle.toggle()->isChecked());
    toggle.setOn(true);
    EXPECT_TRUE(toggle.toggle()->isChecked());
    EXPECT_EQ(feel.haptics->totalTicksFired(), 1);
    // Changed elsewhere: one tick too; the same value again: none.
    feel.clock->advance(1);
    toggle.setOn(false);
    toggle.setOn(false);
    EXPECT_EQ(feel.haptics->totalTicksFired(), 2);
    EXPECT_EQ(toggle.toggle()->accessibleName(), "Edge Sliders");

    toggle.setRowEnabled(false);
    toggle.toggle()->click();
    EXPECT_EQ(asked.size(), 1U) << "a disabled switch does not move";
}

TEST(SettingsKit, APageCentresItsColumnAndPlacesTheAccessoryBeside) {
    Feel feel;
    auto* card = new SettingsCard(std::string("Feel"), std::string("A note under the card."));
    card->addRow(new SettingsToggle("Sound", {}, true, {}, feel.detent()));
    auto* accessory = new QLabel("preview");
    SettingsPage page("Appearance", std::string("How the Ring looks."), card, {accessory, 300, false});
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(1400, 700);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(accessory->width(), 300);
    EXPECT_EQ(accessory->mapTo(&page, QPoint(0, 0)).y(), 76);
    EXPECT_EQ(page.width() - accessory->mapTo(&page, QPoint(0, 0)).x() - 300, 28);
    // The page column is at most 780 points wide: the card, inset 28 and 20, is at most 732.
    EXPECT_LE(card->width(), 732);
    EXPECT_GT(card->mapTo(&page, QPoint(0, 0)).x(), 28) << "a wide window centres the column";

    SettingsPage plain("General", std::nullopt, nullptr, {new QLabel("hidden"), 0, false});
    EXPECT_EQ(plain.findChild<QLabel*>("headingTitle")->text(), "General");
}

} // namespace
} // namespace orvane
