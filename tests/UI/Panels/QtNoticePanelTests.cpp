/*
 * Checks the notice panel both as an X window and as pixels. Window state is read with Xlib on the
 * test clients' own connection and not through Qt, so those assertions cover what the server
 * holds. The bubble painter is also called directly on transparent images, which lets its computed
 * size be compared with its drawing without a window in between.
 */
#include "UI/Panels/QtNoticePanel.hpp"

#include "UI/Panels/NoticeBubblePainter.hpp"

#include "UI/Panels/QtDesktopTest.hpp"

#include <X11/extensions/shape.h>

#include <gtest/gtest.h>

#include <QPainter>

namespace orvane::ui {
namespace {

class QtNoticePanelTest : public orvane::testing::QtDesktopTest {
protected:
    // The struct starts zeroed and 0 is IsUnmapped, so a query that fills nothing in reads as not
    // viewable.
    XWindowAttributes attributes(Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(clients_->display(), window, &a);
        return a;
    }
};

TEST_F(QtNoticePanelTest, ShowsCentredAboveTheMiddleWithoutTakingFocusOrClicks) {
    const Window target = clients_->open({clients_->spawnProcess(), "target", "Target"});
    ASSERT_TRUE(eventually([&] { return clients_->active() == target; }));

    QtNoticePanel notice;
    notice.show("Couldn't open the link", std::nullopt);
    ASSERT_TRUE(eventually([&] { return notice.isVisible(); }));
    // The top-level X window Qt made for it.
    const auto widgets = QApplication::topLevelWidgets();
    ASSERT_EQ(widgets.size(), 1);
    const Window id = Window(widgets.front()->winId());
    // Qt can call the widget visible before the server has mapped its window, so the map state is
    // awaited before the geometry is read.
    ASSERT_TRUE(eventually([&] { return attributes(id).map_state == IsViewable; }));
    const auto a = attributes(id);
    EXPECT_TRUE(a.override_redirect) << "a window the window manager never manages or focuses";
    // Halving an odd width drops half a pixel, hence the tolerance of 1.
    EXPECT_NEAR(a.x + a.width / 2, 640, 1);
    EXPECT_LT(a.y + a.height / 2, 400);
    int count = -1, ordering = 0;
    // An unshaped window reports one rectangle covering it; none at all means that clicks fall
    // through to whatever lies beneath. The count starts at -1 so that a call that never sets it
    // can't pass for an empty region.
    XRectangle* rectangles = XShapeGetRectangles(clients_->display(), id, ShapeInput, &count, &ordering);
    if (rectangles) XFree(rectangles);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(clients_->active(), target);

    // A second notice takes the place of the first; hiding takes it off screen.
    const int narrow = notice.geometry().width();
    notice.show("Copied #3366FF", Rgb{0.2, 0.4, 1.0});
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1);
    EXPECT_NE(notice.geometry().width(), narrow);
    const QImage image = notice.render();
    const char* folder = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR");
    image.save(QString::fromStdString(std::string(folder ? folder : "/tmp") + "/orvane-notice.png"));
    // The swatch is drawn left of the text, in its colour.
    EXPECT_EQ(image.pixelColor(16 + 10, image.height() / 2), QColor::fromRgbF(0.2f, 0.4f, 1.0f));
    notice.hide();
    // The id dates from the first notice, so this relies on the panel keeping one native window
    // from one show to the next.
    EXPECT_TRUE(eventually([&] { return attributes(id).map_state != IsViewable; }));
}

// A bubble sized for its text shows all of it: drawn in that size it matches the text drawn with room to spare, and
// a long text wraps within the width it was given.
TEST_F(QtNoticePanelTest, BubblesAreSizedToShowTheirWholeText) {
    const QFont font = NoticeBubblePainter::font(QApplication::font());
    // Both images are drawn from the origin, so the same coordinates mean the same place in
    // bubbles of different widths.
    const auto draw = [&](const QString& text, QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        NoticeBubblePainter::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), text, std::nullopt, font);
        return image;
    };
    for (const QString& text : {QString("Screenshot isn't on this computer"), QString("Scene stopped at step 2: Wiii"),
                               QString("fi ff ll iii WWW mmm ...")}) {
        SCOPED_TRACE(text.toStdString());
        const QSize fitted = NoticeBubblePainter::size(text, false, font);
        const QImage snug = draw(text, fitted);
        // Only the width grows, so a text that is cut off or wrapped in the snug bubble shows up
        // as differing pixels.
        const QImage roomy = draw(text, fitted + QSize(200, 0));
        // The columns after this hold the snug bubble's right inset and edge, where the roomy one
        // still has its middle, so they can't be compared.
        const int textEnd = fitted.width() - NoticeBubblePainter::insetX;
        for (int x = NoticeBubblePainter::insetX; x < textEnd; ++x) {
            for (int y = NoticeBubblePainter::insetY; y < fitted.height() - NoticeBubblePainter::insetY; ++y) {
                ASSERT_EQ(snug.pixel(x, y), roomy.pixel(x, y)) << "at " << x << ", " << y;
            }
        }
    }

    const QString longText = "Scene stopped at step 7: Night Light isn't available on this computer, and neither is "
                             "the other thing this scene was about to change";
    const QSize oneLine = NoticeBubblePainter::size("Scene", false, font);
    const QSize wrapped = NoticeBubblePainter::size(longText, false, font, 300);
    EXPECT_LE(wrapped.width(), 300 + 2 * NoticeBubblePainter::insetX);
    // Taking both vertical insets off leaves the height of the text alone, and the wrapped text
    // must stand at least three lines high.
    EXPECT_GE(wrapped.height() - 2 * NoticeBubblePainter::insetY,
              3 * (oneLine.height() - 2 * NoticeBubblePainter::insetY));

    QtNoticePanel notice;
    notice.show(longText.toStdString(), std::nullopt);
    // No width is passed here, so the panel's own limit applies: 480 for the text and an inset on
    // each side.
    EXPECT_LE(notice.geometry().width(), 480 + 2 * NoticeBubblePainter::insetX);
    EXPECT_GT(notice.geometry().height(), oneLine.height());
}

} // namespace
} // namespace orvane::ui
