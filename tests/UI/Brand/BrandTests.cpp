/*
 * Checks the mascot, wordmark and menu bar icon mostly by sampling single pixels of the images
 * they render, with no stored pictures to compare against. The look's numbers are tested apart
 * from drawing, so that case needs no application object; the others call ensureWidgetApp first,
 * which makes one and reuses it. Sample points are in image pixels, so a picture made at scale 2
 * has twice its point size each way. Parsed artwork outlives a single call, so the last case drops
 * it itself before it compares.
 */
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/BrandArtwork.hpp"
#include "UI/Brand/Wordmark.hpp"
#include "UI/Brand/Wubbet.hpp"
#include "UI/Brand/WubbetLook.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPainter>

#include <cstdlib>
#include <string>

namespace orvane {
namespace {

// The radius is 0.07 of the size but at least 2, and the light scheme's offset 0.03 of it but at
// least 1. Size 36 gives 2.52 and 1.08; at size 20 the products 1.4 and 0.6 give way to the
// floors. On dark the offset is 0 and the shadow is white.
TEST(WubbetLook, TheShadowGrowsWithTheSizeAboveItsFloorsAndFollowsTheScheme) {
    const struct {
        double size;
        bool asleep;
        bool dark;
        WubbetLook look;
    } cases[] = {
        {36, false, false, {2.52, 1.08, 0, 0.16, 1, 1}},
        {36, false, true, {2.52, 0, 1, 0.14, 1, 1}},
        {36, true, false, {2.52, 1.08, 0, 0.06, 0, 0.5}},
        {36, true, true, {2.52, 0, 1, 0.05, 0, 0.5}},
        {20, false, false, {2, 1, 0, 0.16, 1, 1}},
    };
    for (const auto& c : cases) {
        const WubbetLook look = WubbetLook::make(c.size, c.asleep, c.dark);
        // Radius and offset are scaled from the size, so rounding may touch them; the other four
        // values must match exactly.
        EXPECT_NEAR(look.shadowRadius, c.look.shadowRadius, 1e-12) << c.size;
        EXPECT_NEAR(look.shadowOffsetY, c.look.shadowOffsetY, 1e-12) << c.size;
        EXPECT_EQ(look.shadowWhite, c.look.shadowWhite);
        EXPECT_EQ(look.shadowOpacity, c.look.shadowOpacity);
        EXPECT_EQ(look.saturation, c.look.saturation);
        EXPECT_EQ(look.opacity, c.look.opacity);
    }
}

TEST(Wubbet, AsleepItIsGreyAndFaint) {
    ensureWidgetApp();
    const QImage awake = Wubbet::image(36, false, false, 2);
    const QImage asleep = Wubbet::image(36, true, false, 2);
    ASSERT_EQ(awake.size(), QSize(72, 72));
    // At scale 2 this is just below the centre of the 72-pixel picture, on the knob.
    const QColor face = awake.pixelColor(36, 40);
    EXPECT_GT(face.redF() - face.blueF(), 0.3) << "awake, the knob is coral";
    const QColor grey = asleep.pixelColor(36, 40);
    EXPECT_NEAR(grey.redF(), grey.blueF(), 0.02);
    // The sleeping look's opacity is 0.5, so 0.6 leaves a little room above it.
    EXPECT_LT(grey.alphaF(), 0.6);
}

TEST(Wubbet, ScreenReadersPassOverTheMascotButReadTheWordmark) {
    ensureWidgetApp();
    QWidget window;
    auto* mascot = new Wubbet(36, false, &window);
    auto* wordmark = new Wordmark(20, std::nullopt, &window);
    // Qt reports a widget that isn't shown as invisible. Without this the mascot would pass for
    // the wrong reason and the wordmark would fail.
    window.show();
    QAccessibleInterface* decoration = QAccessible::queryAccessibleInterface(mascot);
    ASSERT_NE(decoration, nullptr);
    EXPECT_TRUE(decoration->state().invisible);
    QAccessibleInterface* name = QAccessible::queryAccessibleInterface(wordmark);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->state().invisible);
    EXPECT_EQ(name->text(QAccessible::Name), QStringLiteral("Orvane"));
}

TEST(Wordmark, InkColoursTheLettersButNeverTheMark) {
    ensureWidgetApp();
    const QImage red = Wordmark::image(30, Qt::red, 1);
    const QImage blue = Wordmark::image(30, Qt::blue, 1);
    // The left stroke of the "v" is a letter; the mark is the dial's tick inside the "o".
    const QColor letterRed = red.pixelColor(51, 10);
    const QColor letterBlue = blue.pixelColor(51, 10);
    EXPECT_GT(letterRed.alpha(), 200);
    EXPECT_GT(letterRed.red(), 200);
    EXPECT_GT(letterBlue.blue(), 200);
    EXPECT_EQ(red.pixelColor(16, 12), blue.pixelColor(16, 12));
    // Two transparent pixels would also compare equal, so the mark must really be drawn at this
    // point.
    EXPECT_GT(red.pixelColor(16, 12).alpha(), 200);
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// The artwork at the sizes it is used at, on a light and a dark ground. The sheet is saved when ORVANE_RENDER_DIR is
// set, to be looked at; every piece must draw something at the smallest size.
TEST(BrandArtwork, EveryPieceDrawsAtSixteenToThirtySixPointsInBothSchemes) {
    ensureWidgetApp();
    // The pixels start uninitialised; the two grounds of 200 rows filled below cover all 400.
    QImage sheet(560, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    for (const bool dark : {false, true}) {
        const int top = dark ? 200 : 0;
        painter.fillRect(0, top, sheet.width(), 200, dark ? QColor(0x1F, 0x1F, 0x22) : QColor(0xEC, 0xEC, 0xEE));
        const QColor ink = dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1A, 0x1A, 0x1A);
        int x = 8;
        int markY = top + 56;
        for (const double size : {16.0, 20.0, 28.0, 36.0}) {
            for (const bool asleep : {false, true}) {
                const QImage mascot = Wubbet::image(size, asleep, dark, 2);
                // A sleeping mascot is drawn at half opacity, about 127 of 255, so a bound of 100
                // suits both states.
                EXPECT_GT(mascot.pixelColor(mascot.width() / 2, mascot.height() / 2).alpha(), 100) << size;
                painter.drawImage(QPointF(x, top + 8), mascot);
                x += static_cast<int>(size) + 8;
            }
            const QImage mark = Wordmark::image(size, ink, 2);
            painter.drawImage(QPointF(8, markY), mark);
            markY += static_cast<int>(size) + 6;
            const QImage icon = BrandArtwork::render("MenuBarIcon", {static_cast<int>(size) * 2, static_cast<int>(size) * 2});
            // Multiplying before dividing keeps the row from collapsing to 0 in integers: at size
            // 16 the icon is 32 pixels high, and 32 * 3 / 22 gives row 4.
            EXPECT_GT(icon.pixelColor(icon.width() / 2, icon.height() * 3 / 22).alpha(), 100) << "the dial's rim at " << size;
        }
        // The mascots' row leaves x at 272 (8, twice the sizes' sum of 100, and eight gaps of 8),
        // so icons from 300 on clear it.
        int iconX = 300;
        for (const int size : {16, 22, 36}) {
            QImage icon = BrandArtwork::render("MenuBarIcon", {size * 2, size * 2});
            QPainter tint(&icon);
            // SourceIn keeps the icon's alpha and replaces its colour, so the fill tints the shape
            // and leaves its surroundings clear.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(icon.rect(), ink);
            tint.end();
            icon.setDevicePixelRatio(2);
            painter.drawImage(QPointF(iconX, top + 60), icon);
            iconX += size + 12;
        }
    }
    painter.end();
    if (const char* folder = std::getenv("ORVANE_RENDER_DIR"))
        sheet.save(QString::fromStdString(std::string(folder) + "/brand-sheet.png"));
}

// A closed window lets go of the parsed artwork; the next picture parses it again and draws the same.
TEST(BrandArtwork, DrawsTheSameOnceTheKeptArtworkIsForgotten) {
    ensureWidgetApp();
    for (const char* name : {"MenuBarIcon", "Wubbet", "WordmarkInk"}) {
        const QImage first = BrandArtwork::render(name, {44, 44});
        const QSizeF natural = BrandArtwork::naturalSize(name);
        BrandArtwork::forget();
        EXPECT_EQ(BrandArtwork::render(name, {44, 44}), first) << name;
        // Forgotten again, as the render just above parsed the artwork anew and naturalSize must
        // manage without that.
        BrandArtwork::forget();
        EXPECT_EQ(BrandArtwork::naturalSize(name), natural) << name;
        EXPECT_FALSE(natural.isEmpty()) << name;
    }
}

} // namespace
} // namespace orvane
