/*
 * Takes the application's palette through the schemes in one case and checks that an open window
 * follows and that the starting look comes back. Palette and style belong to the whole
 * application, so the desktop's are captured before the first switch, and ending on automatic
 * restores them for whatever runs next.
 */
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/WindowAppearance.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace orvane {
namespace {

TEST(WindowAppearance, TheSchemeRecoloursEveryWindowAndAutomaticBringsBackTheDesktopsLook) {
    ensureWidgetApp();
    const QPalette desktop = QApplication::palette();
    const QString desktopStyle = QApplication::style()->name();
    QWidget window;
    window.show();

    // Windows take the application's new palette on the next turn of the event loop.
    const auto apply = [](AppearanceScheme scheme) {
        WindowAppearance::apply(scheme);
        QApplication::processEvents();
    };
    apply(AppearanceScheme::dark);
    EXPECT_TRUE(OrvaneAccent::isDark(QApplication::palette()));
    EXPECT_TRUE(OrvaneAccent::isDark(window.palette()));
    EXPECT_LT(QApplication::palette().color(QPalette::Base).lightnessF(), 0.5);

    apply(AppearanceScheme::light);
    EXPECT_FALSE(OrvaneAccent::isDark(window.palette()));
    EXPECT_LT(QApplication::palette().color(QPalette::WindowText).lightnessF(), 0.5);

    // Automatic follows a desktop that turned dark, and back.
    WindowAppearance::apply(AppearanceScheme::automatic, ColorScheme::dark);
    // The apply lambda passes no desktop scheme, so these calls run the events themselves; before
    // that the window may still hold its former palette.
    QApplication::processEvents();
    EXPECT_TRUE(OrvaneAccent::isDark(window.palette()));
    WindowAppearance::apply(AppearanceScheme::light, ColorScheme::dark);
    QApplication::processEvents();
    EXPECT_FALSE(OrvaneAccent::isDark(window.palette())) << "the user's own choice wins";

    // Going dark first gives automatic something to undo, or a light desktop could match without
    // any change.
    apply(AppearanceScheme::dark);
    apply(AppearanceScheme::automatic);
    EXPECT_EQ(QApplication::style()->name(), desktopStyle);
    for (const auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Button,
                            QPalette::Highlight}) {
        EXPECT_EQ(QApplication::palette().color(role), desktop.color(role)) << role;
        // The window is checked besides the application, since it could keep colours of the dark
        // scheme after the application's palette is back.
        EXPECT_EQ(window.palette().color(role), desktop.color(role)) << role;
    }
}

} // namespace
} // namespace orvane
