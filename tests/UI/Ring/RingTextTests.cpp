/*
 * Checks how a reason is fitted into the hub's small space. Each text in a table is wrapped with
 * the same limits; line count, font size and line width are checked for all of them, then either
 * the full text or its shortened form.
 */
#include "Support/WidgetTestApp.hpp"
#include "UI/Ring/RingText.hpp"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace orvane {
namespace {

// The hub's reason line: 9 points, two lines of 96, down to 0.65 of its size.
constexpr double kWidth = 96;
constexpr int kLines = 2;
// From 9 points this allows shrinking to 5.85.
constexpr double kLeast = 0.65;

TEST(RingText, AReasonTooLongForTheHubIsWrappedShrunkAndElseEndedWithAnEllipsis) {
    // Qt needs an application object before fonts can be measured.
    ensureWidgetApp();
    const QFont font = RingText::font(9, false, false);
    struct Case {
        QString text;
        bool whole; // every word is shown
    };
    const Case cases[] = {
        {QStringLiteral("No dark mode here"), true},
        {QStringLiteral("Night Light isn't available on this computer"), true},
        {QStringLiteral("Night Light isn't available on this computer because the desktop in use offers no way to "
                        "change the colour temperature of the screens"),
         false},
        {QStringLiteral("Averyveryverylongwordwithoutanyspacesthatcannotbewrappedatwordboundariesanywhere"), false},
    };
    for (const Case& c : cases) {
        const RingText::Wrapped wrapped = RingText::wrap(c.text, font, kWidth, kLines, kLeast);
        ASSERT_FALSE(wrapped.lines.isEmpty()) << c.text.toStdString();
        EXPECT_LE(wrapped.lines.size(), kLines) << c.text.toStdString();
        EXPECT_GE(wrapped.font.pointSizeF(), font.pointSizeF() * kLeast - 1e-9);
        EXPECT_LE(wrapped.font.pointSizeF(), font.pointSizeF());
        // Measured with the returned font, since the lines were fitted at that size and not at the
        // requested one.
        const QFontMetricsF metrics(wrapped.font);
        for (const QString& line : wrapped.lines)
            EXPECT_LE(metrics.horizontalAdvance(line), kWidth + 0.5) << line.toStdString();
        const QString shown = wrapped.lines.join(QLatin1Char(' '));
        if (c.whole) {
            EXPECT_EQ(shown, c.text);
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // The text itself holds no ellipsis, so an unaltered first line means the cut falls on
            // the second.
            EXPECT_TRUE(c.text.startsWith(wrapped.lines.front())) << shown.toStdString();
            EXPECT_NEAR(wrapped.font.pointSizeF(), font.pointSizeF() * kLeast, 1e-9) << "shrunk as far as it may first";
        }
    }
}

} // namespace
} // namespace orvane
