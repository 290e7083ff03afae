/*
 * Paints a tinted card holding a capsule badge, a note and, if an exit callback was given, a
 * button to leave. The badge and the card each take the accent for the palette's light or dark
 * scheme at paint time, with stronger tints in the dark. The badge measures and draws its text
 * with the same font, so its fixed size matches its content.
 */
#include "UI/Ring/Practice/PracticeBanner.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"
#include "UI/Text/PlainText.hpp"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <cmath>

namespace orvane {

namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The capsule badge: a mortarboard and "PRACTICE" in the accent colour.
class PracticeBadge final : public QWidget {
public:
    explicit PracticeBadge(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

    QSize sizeHint() const override {
        // Left padding, symbol, gap, text and right padding: a text 60.4 wide gives 93.4, rounded
        // up to 94.
        const double width = 8 + 12 + 5 + QFontMetricsF(label()).horizontalAdvance(QStringLiteral("PRACTICE")) + 8;
        return {static_cast<int>(std::ceil(width)), 19};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = OrvaneAccent::isDark(palette());
        const QColor accent = OrvaneAccent::color(dark);
        QPainterPath capsule;
        // A radius of half the height makes the ends full half circles.
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, withAlpha(accent, dark ? 0.2 : 0.14));
        painter.setPen(accent);
        QFont symbol(QString::fromUtf8(SymbolGlyphs::fontFamily.data(), static_cast<int>(SymbolGlyphs::fontFamily.size())));
        symbol.setPixelSize(12);
        painter.setFont(symbol);
        const std::string_view glyph = SymbolGlyphs::glyph("graduationcap.fill");
        // The glyph is a view, so its length is passed along rather than relying on a terminating
        // zero.
        painter.drawText(QRectF(8, 0, 12, height()), Qt::AlignCenter, QString::fromUtf8(glyph.data(), static_cast<int>(glyph.size())));
        painter.setFont(label());
        // The text starts at 25, the sum of the padding 8, the symbol 12 and the gap 5 in
        // `sizeHint()`. These numbers must change together.
        painter.drawText(QRectF(25, 0, width() - 25, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("PRACTICE"));
    }

private:
    static QFont label() {
        QFont font(QStringLiteral("monospace"));
        font.setPixelSize(10);
        font.setBold(true);
        return font;
    }
};

} // namespace

PracticeBanner::PracticeBanner(std::function<void()> onExit, QWidget* parent) : QWidget(parent) {
    setAccessibleName(QString::fromUtf8(accessibilityLabel));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(new PracticeBadge(this));

    auto* note = new PlainLabel(QStringLiteral("Simulated values · nothing on your computer changes."), this);
    TextStyle{11.5, QFont::Normal, true}.apply(*note);
    row->addWidget(note);
    row->addStretch(1);
    row->addSpacing(4);

    // The button and the shortcut exist only with a callback. An empty `std::function` would throw
    // when called, and Escape stays free for others when there is nothing to exit to.
    if (onExit) {
        row->addWidget(new PillButton("Exit Practice", {}, onExit, this));
        // A shortcut works while the banner's window is active, so the banner itself needs no
        // keyboard focus.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        QObject::connect(escape, &QShortcut::activated, this, [onExit] { onExit(); });
    }
}

void PracticeBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    const QColor accent = OrvaneAccent::color(dark);
    QPainterPath card;
    // The inset is half the pen's width of 0.5, so the outline lies wholly inside the widget
    // instead of being cut at its edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);
    painter.fillPath(card, withAlpha(accent, dark ? 0.1 : 0.06));
    painter.strokePath(card, QPen(withAlpha(accent, dark ? 0.22 : 0.16), 0.5));
}

} // namespace orvane
