#include "App/Shell/QtTestApplication.hpp"
#include "App/Shell/TrayIcon.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPixmap>

#include <link.h>

#include <string>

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

// The icon stands out from the panel it sits in: white ink on a dark panel, black on a light one, and it changes
// when the panel does.
TEST(TrayIconTests, TheIconsInkFollowsThePanelsScheme) {
    testing::ensureQtApplication();
    const auto ink = [](const QIcon& icon) {
        const QImage image = icon.pixmap(32, 32).toImage();
        double lightness = 0, weight = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                lightness += c.lightnessF() * c.alphaF();
                weight += c.alphaF();
            }
        }
        EXPECT_GT(weight, 20) << "the icon draws something";
        return weight > 0 ? lightness / weight : -1;
    };
    EXPECT_GT(ink(TrayIcon::icon(ColorScheme::dark)), 0.9);
    EXPECT_LT(ink(TrayIcon::icon(ColorScheme::light)), 0.1);

    TrayIcon tray(ColorScheme::light);
    EXPECT_LT(ink(tray.item().icon()), 0.1);
    tray.setPanelScheme(ColorScheme::dark);
    EXPECT_GT(ink(tray.item().icon()), 0.9);
}

// The artwork is drawn by the program's own renderer: the program rests without Qt's SVG icon plugin loaded.
TEST(TrayIconTests, TheArtworkIsDrawnWithoutQtsIconPlugin) {
    testing::ensureQtApplication();
    ASSERT_TRUE(QFile::exists(":/brand/MenuBarIcon.svg"));
    const auto pluginLoaded = [] {
        bool found = false;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                if (std::string(info->dlpi_name).find("qsvgicon") != std::string::npos) *static_cast<bool*>(data) = true;
                return 0;
            },
            &found);
        return found;
    };
    if (pluginLoaded()) GTEST_SKIP() << "an earlier test loaded the plugin";
    const QImage image = TrayIcon::icon(ColorScheme::dark).pixmap(64, 64).toImage();
    EXPECT_FALSE(pluginLoaded());
    EXPECT_GT(image.pixelColor(32, 8).alphaF(), 0.5) << "the ring's top";
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0) << "a corner outside it";
}

} // namespace
} // namespace orvane
