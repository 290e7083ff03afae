#include "App/Shell/QtTestApplication.hpp"
#include "App/Shell/TrayIcon.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(TrayIconTests, TheTooltipCarriesTheTimerAndKeepAwakeInWords) {
    testing::ensureQtApplication();
    TrayIcon tray;
    EXPECT_FALSE(tray.item().icon().isNull());
    EXPECT_EQ(tray.item().toolTip(), "Orvane");
    tray.show(StatusItemText::make("❙❙ 5m", true));
    EXPECT_EQ(tray.item().toolTip(), "Orvane, ❙❙ 5m, Keep Awake on");
    tray.show(StatusItemText::make(std::nullopt, false));
    EXPECT_EQ(tray.item().toolTip(), "Orvane");
}

} // namespace
} // namespace orvane
