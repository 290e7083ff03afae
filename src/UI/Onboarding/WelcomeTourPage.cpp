/*
 * Turns a constant table of texts into a two-column grid of tiles and gives that grid as content
 * to a WelcomeStepFrame, which fills the page. Key names are put into the texts while the tiles
 * are built, so nothing is updated afterwards.
 */
#include "UI/Onboarding/WelcomeTourPage.hpp"

#include "Core/Ring/KeyChord.hpp"
#include "UI/Onboarding/WelcomeTile.hpp"

#include <QGridLayout>
#include <QVBoxLayout>

#include <array>

namespace orvane {

namespace {

struct TourTile {
    // Symbol and title reach the tile unchanged; the text is read as UTF-8 and may hold %1 and %2
    // for the two nudge keys.
    const char* symbol;
    const char* title;
    const char* text;
};

constexpr std::array<TourTile, 4> kTourTiles{{
    {"plus.circle", "Add Anything",
     "Click any empty \u201c+\u201d sector to assign an Action, Knob, shortcut, app, folder, or link."},
    {"arrow.triangle.swap", "Drag to Swap",
     "Drag one sector onto another to trade places, or nudge with %1 and %2."},
    {"pin", "Pin the Center", "Click the hub to pin a Knob there so scrolling or spinning turns it immediately."},
    {"externaldrive", "Practice & Back Up",
     "Test any Ring safely in Practice, and export your full setup as JSON in General."},
}};

// The Ring editor's nudge keys, written as every other chord is.
QString nudge(std::uint16_t arrow) {
    return QString::fromStdString(KeyChord{arrow, KeyChord::Modifiers::option}.displayText(nullptr));
}

} // namespace

WelcomeTourPage::WelcomeTourPage(QWidget* parent) : QWidget(parent) {
    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setHorizontalSpacing(12);
    cells->setVerticalSpacing(12);
    for (std::size_t i = 0; i < kTourTiles.size(); ++i) {
        const TourTile& tile = kTourTiles[i];
        QString text = QString::fromUtf8(tile.text);
        // QString::arg warns when a text has no placeholder, so only texts with %1 go through it.
        // Passing both keys in one call fills both places at once.
        if (text.contains(QLatin1String("%1"))) text = text.arg(nudge(123), nudge(124));
        // The table fills the grid row by row: index 2 lands in row 1, column 0, and index 3 in
        // row 1, column 1.
        cells->addWidget(new WelcomeTile(tile.symbol, tile.title, text.toStdString(), WelcomeTile::tour), int(i / 2),
                         int(i % 2));
    }
    // Equal stretch and equal minimums keep both columns the same width as long as the tiles' own
    // minimums allow it.
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    cells->setColumnMinimumWidth(0, 10);
    cells->setColumnMinimumWidth(1, 10);
    setAccessibleName(QStringLiteral("Make the Ring yours"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WelcomeStepFrame(
        "circle.hexagongrid", "Make the Ring yours",
        "Everything is customizable in Settings \u2014 and your spatial directions never shift on their own.", grid));
}

} // namespace orvane
