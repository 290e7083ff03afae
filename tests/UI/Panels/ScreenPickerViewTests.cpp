/*
 * Tests the colour loupe and the region selection in two layers. The Look classes work out plain
 * geometry from the pointer and the desktop's size, and are tested without a Qt application. The
 * painters draw a finished look over a desktop picture, so their tests use a fixture that keeps
 * one offscreen QApplication for the whole suite. Those tests paint on a copy and compare single
 * pixels with the untouched picture.
 */
#include "UI/Panels/ColorLoupeLook.hpp"
#include "UI/Panels/ColorLoupePainter.hpp"
#include "UI/Panels/RegionSelectionLook.hpp"
#include "UI/Panels/RegionSelectionPainter.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

namespace orvane::ui {
namespace {

TEST(ColorLoupeLook, MagnifiesAroundThePointerAndStaysOnTheDesktop) {
    struct Case {
        int x, y;
        int loupeX, loupeY; // the block's side of the pointer follows the room there is
    };
    constexpr int gap = ColorLoupeLook::gap;
    // The loupe stands in the middle of a wider block, so its left edge lies this far in from the
    // block's.
    constexpr int offset = (ColorLoupeLook::blockWidth - ColorLoupeLook::loupeSize) / 2;
    // The block goes to the right of the pointer and below it where it fits, and to the other side
    // where it doesn't, each axis for itself. At 1270, 300 only 10 pixels are left to the right,
    // so the block moves left but stays below.
    const Case cases[] = {
        {400, 300, 400 + gap + offset, 300 + gap},
        {1270, 300, 1270 - gap - ColorLoupeLook::blockWidth + offset, 300 + gap},
        {400, 790, 400 + gap + offset, 790 - gap - ColorLoupeLook::blockHeight},
        {1279, 799, 1279 - gap - ColorLoupeLook::blockWidth + offset, 799 - gap - ColorLoupeLook::blockHeight},
    };
    for (const Case& c : cases) {
        const auto look = ColorLoupeLook::make(c.x, c.y, 1280, 800);
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(look.loupe, (DesktopArea{c.loupeX, c.loupeY, ColorLoupeLook::loupeSize, ColorLoupeLook::loupeSize}));
        // Five pixels on each side of the pointer and its own make 11. The source isn't clipped:
        // at 1279, 799 it starts at 1274, 794 and runs 5 pixels past the desktop both ways.
        EXPECT_EQ(look.source, (DesktopArea{c.x - 5, c.y - 5, 11, 11}));
        // The pointer's pixel is the middle cell, framed in the middle of the loupe.
        EXPECT_EQ(look.centreCell, look.cell(5, 5));
        EXPECT_EQ(look.centreCell.x + look.centreCell.width / 2, look.loupe.x + look.loupe.width / 2);
        EXPECT_EQ(look.label.y, look.loupe.y + look.loupe.height + ColorLoupeLook::spacing);
        EXPECT_GE(look.label.x, 0);
        EXPECT_LE(look.label.x + look.label.width, 1280);
    }
    // A pointer reported past the desktop's edge picks the edge's pixel.
    const auto outside = ColorLoupeLook::make(-3, 900, 1280, 800);
    EXPECT_EQ(outside.pointerX, 0);
    EXPECT_EQ(outside.pointerY, 799);
}

TEST(ColorLoupeLook, TurnsADesktopPixelIntoItsColour) {
    // Each channel is divided by 255: 0x33 is 51, which gives 0.2, and 0x66 and 0x99 give 0.4 and
    // 0.6. The top byte plays no part in the colour.
    EXPECT_EQ(ColorLoupeLook::color(0xFF336699u), (SampledColor{0.2, 0.4, 0.6}));
    EXPECT_EQ(ColorLoupeLook::color(0xFFFFFFFFu), (SampledColor{1, 1, 1}));
    EXPECT_EQ(ColorLoupeLook::color(0x00000000u), (SampledColor{0, 0, 0}));
}

TEST(RegionSelectionLook, ADragInAnyDirectionSelectsTheSameClippedRectangle) {
    struct Case {
        int ax, ay, cx, cy;
        DesktopArea expected;
    };
    // The first three drag one rectangle from different corners. Then come the edges: 1200 to 1400
    // stops at 1280 and leaves a width of 80, 700 to 900 stops at 800 and leaves 100, and -20 to
    // 30 starts at 0 and leaves 30. A drag with no width keeps its height.
    const Case cases[] = {
        {100, 50, 420, 98, {100, 50, 320, 48}},
        {420, 98, 100, 50, {100, 50, 320, 48}},
        {420, 50, 100, 98, {100, 50, 320, 48}},
        {1200, 700, 1400, 900, {1200, 700, 80, 100}},
        {-20, 10, 30, 20, {0, 10, 30, 10}},
        {60, 60, 60, 90, {60, 60, 0, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegionSelectionLook::normalized(c.ax, c.ay, c.cx, c.cy, 1280, 800), c.expected)
            << c.ax << "," << c.ay << " → " << c.cx << "," << c.cy;
    }
}

TEST(RegionSelectionLook, AShortDragIsAClick) {
    const DesktopArea screen{0, 0, 1280, 800};
    struct Case {
        int cx, cy;
        bool isDrag;
    };
    // The press is at 500, 500. Moving 4 across and 3 down is still a click, while 4 both ways is
    // a drag, and 496, 496 shows that the direction doesn't matter.
    for (const Case& c : {Case{503, 500, false}, Case{504, 503, false}, Case{504, 504, true}, Case{496, 496, true}}) {
        const auto look = RegionSelectionLook::make(std::pair{500, 500}, c.cx, c.cy, 1280, 800, screen);
        EXPECT_EQ(look.isDrag, c.isDrag) << c.cx << "," << c.cy;
    }
    // Without a press there is nothing to measure from, so there is neither a selection nor a
    // drag.
    const auto before = RegionSelectionLook::make(std::nullopt, 500, 500, 1280, 800, screen);
    EXPECT_FALSE(before.selection);
    EXPECT_FALSE(before.isDrag);
}

TEST(RegionSelectionLook, LabelsKeepOutOfTheWay) {
    const DesktopArea screen{0, 0, 1280, 800};
    const auto look = RegionSelectionLook::make(std::pair{100, 50}, 420, 98, 1280, 800, screen);
    // 420 - 100 by 98 - 50. The label starts a gap below the selection's bottom edge at 98 and
    // ends flush with its right edge at 420.
    EXPECT_EQ(look.sizeText, "320 × 48");
    EXPECT_EQ(look.sizeLabel.y, 98 + RegionSelectionLook::sizeLabelGap);
    EXPECT_EQ(look.sizeLabel.x + look.sizeLabel.width, 420);
    // The hint stands at the top of the main screen, centred, unless the selection or the pointer comes near it.
    EXPECT_EQ(look.hintFrame.x, (1280 - RegionSelectionLook::hintWidth) / 2);
    EXPECT_EQ(look.hintFrame.y, RegionSelectionLook::hintMargin);
    // The pointer at y 40 is too near the hint's usual place, so the hint goes to the bottom, with
    // the same margin.
    const auto atTop = RegionSelectionLook::make(std::nullopt, 640, 40, 1280, 800, screen);
    EXPECT_EQ(atTop.hintFrame.y, 800 - RegionSelectionLook::hintMargin - RegionSelectionLook::hintHeight);
    // Here the pointer is far away at y 300, but the selection starts at y 20 and runs across the
    // hint's place, which moves it just the same.
    const auto across = RegionSelectionLook::make(std::pair{600, 20}, 700, 300, 1280, 800, screen);
    EXPECT_EQ(across.hintFrame.y, atTop.hintFrame.y);
    // At the bottom of the desktop the size goes above the selection.
    const auto bottom = RegionSelectionLook::make(std::pair{100, 700}, 300, 795, 1280, 800, screen);
    // Below 795 there are 5 pixels left, too few for the label, so it ends a gap above the
    // selection's top edge at 700.
    EXPECT_EQ(bottom.sizeLabel.y + bottom.sizeLabel.height + RegionSelectionLook::sizeLabelGap, 700);
    // The hint is centred on the main screen, wherever that lies in the desktop.
    const auto second = RegionSelectionLook::make(std::nullopt, 10, 700, 2560, 800, {1280, 0, 1280, 800});
    EXPECT_EQ(second.hintFrame.x, 1280 + (1280 - RegionSelectionLook::hintWidth) / 2);
}

// The painters, drawn over a made-up desktop under Qt's offscreen platform and saved for looking at.
class ScreenPickerPainterTest : public ::testing::Test {
protected:
    // Qt reads the platform variable when the application is made, so it has to be set first.
    static void SetUpTestSuite() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static and outlast this function.
        static int argc = 1;
        static char name[] = "ui_panels_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    // Ends the application with the suite; left to the static pointer, it would be destroyed only
    // after main has returned.
    static void TearDownTestSuite() { app_.reset(); }

    // Coloured bands with a small black-and-white checkerboard in the middle, and a line of text.
    static QImage desktop() {
        QImage image(640, 400, QImage::Format_RGB32);
        QPainter painter(&image);
        const QColor bands[] = {QColor(240, 120, 40), QColor(40, 80, 240), QColor(250, 250, 250), QColor(30, 160, 90)};
        for (int i = 0; i < 4; ++i) painter.fillRect(i * 160, 0, 160, 400, bands[i]);
        // Neighbouring pixels alternate, white where x + y is even, so a loupe that is one pixel
        // off shows the opposite colour.
        for (int y = 190; y < 210; ++y) {
            for (int x = 310; x < 330; ++x) image.setPixel(x, y, (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
        }
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(22);
        painter.setFont(font);
        painter.drawText(340, 120, "Text to grab");
        return image;
    }
    static void save(const QImage& image, const char* name) {
        const char* folder = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR");
        image.save(QString::fromStdString(std::string(folder ? folder : "/tmp") + "/" + name));
    }

    static inline std::unique_ptr<QApplication> app_;
};

TEST_F(ScreenPickerPainterTest, TheLoupeShowsEachPixelAroundThePointerLarge) {
    const QImage picture = desktop();
    // The source starts at 307, 190, so columns 0 to 2 show the blue band and the checkerboard
    // begins at column 3, x 310. Of the cells probed below, 5, 2 is pixel 312, 192, white because
    // 504 is even, and 8, 8 is pixel 315, 198, black because 513 is odd.
    const auto look = ColorLoupeLook::make(312, 195, picture.width(), picture.height());
    QImage image = picture.copy();
    QPainter painter(&image);
    ColorLoupePainter::paint(painter, picture, look);
    // The painter has to finish with the image before it is saved and read.
    painter.end();
    save(image, "orvane-color-loupe.png");

    // Each magnified cell inside the round loupe has its pixel's colour (probed off the grid lines).
    for (const auto& [column, row] : {std::pair{1, 5}, std::pair{2, 5}, std::pair{5, 2}, std::pair{8, 8}}) {
        const DesktopArea cell = look.cell(column, row);
        EXPECT_EQ(image.pixel(cell.x + cell.width / 2, cell.y + cell.height / 2),
                  picture.pixel(look.source.x + column, look.source.y + row))
            << column << "," << row;
    }
    // Away from the loupe and its label the desktop shows as it is.
    EXPECT_EQ(image.pixel(40, 40), picture.pixel(40, 40));
    EXPECT_EQ(image.pixel(100, 380), picture.pixel(100, 380));
    EXPECT_EQ(image.pixel(630, 20), picture.pixel(630, 20));
}

TEST_F(ScreenPickerPainterTest, TheSelectionShowsTheDesktopAsItIsAndDimsTheRest) {
    const QImage picture = desktop();
    const auto look = RegionSelectionLook::make(std::pair{330, 90}, 500, 130, picture.width(), picture.height(),
                                                {0, 0, picture.width(), picture.height()});
    QImage image = picture.copy();
    QPainter painter(&image);
    RegionSelectionPainter::paint(painter, picture, look);
    painter.end();
    save(image, "orvane-region-selection.png");

    // Both probes lie 5 pixels in from opposite corners of the selection, 330, 90 and 500, 130.
    EXPECT_EQ(image.pixel(335, 95), picture.pixel(335, 95));
    EXPECT_EQ(image.pixel(495, 125), picture.pixel(495, 125));
    // This point is in the orange band, whose red of 240 and green of 120 leave room for the
    // dimming to show.
    const QColor outside(image.pixel(100, 300));
    const QColor original(picture.pixel(100, 300));
    EXPECT_LT(outside.red(), original.red());
    EXPECT_LT(outside.green(), original.green());
    // The frame is white.
    EXPECT_EQ(QColor(image.pixel(400, 89)), QColor(Qt::white));
    // The selection covers columns 330 to 499, so 500 is the first one outside it, just as row 89
    // is the last above its top at 90. The picture isn't pure white at either point, so the white
    // comes from the painter.
    EXPECT_EQ(QColor(image.pixel(500, 100)), QColor(Qt::white));
}

} // namespace
} // namespace orvane::ui
