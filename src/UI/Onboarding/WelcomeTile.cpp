/*
 * Builds one card in a single pass: the Look passed in gives sizes, padding and alignment, and the
 * symbol and texts become an icon, a heading and a detail line stacked on a card surface. No child
 * is kept in a member, since Qt's parent links own them all.
 */
#include "UI/Onboarding/WelcomeTile.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/CardSurface.hpp"
#include "UI/Settings/Kit/SettingsIcon.hpp"
#include "UI/Text/PlainText.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

// Centred, and at most 168 wide.
const WelcomeTile::Look WelcomeTile::support{true, 30, 12.5, 11, 6, QMargins(10, 12, 10, 12), 168};
const WelcomeTile::Look WelcomeTile::tour{false, 28, 13.5, 12, 8, QMargins(14, 14, 14, 14), 0};

WelcomeTile::WelcomeTile(const std::string& symbol, const std::string& title, const std::string& text,
                         const Look& look, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(QString::fromStdString(title + ". " + text));
    // A limit of 0 must skip the call: passed on, it would squeeze the tile to no width at all.
    if (look.maximumWidth > 0) setMaximumWidth(look.maximumWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new CardSurface(12);
    outer->addWidget(surface);
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(look.padding);
    column->setSpacing(look.spacing);
    const Qt::Alignment alignment = look.centred ? Qt::AlignHCenter : Qt::AlignLeft;
    column->addWidget(new SettingsIcon(symbol, OrvaneAccent::color(palette()), look.iconSize, false), 0, alignment);
    auto* heading = new PlainLabel(QString::fromStdString(title));
    TextStyle{look.titleSize, QFont::DemiBold}.apply(*heading);
    heading->setAlignment(alignment);
    column->addWidget(heading);
    auto* detail = new PlainLabel(QString::fromStdString(text));
    TextStyle{look.textSize, QFont::Normal, true}.apply(*detail);
    detail->setWordWrap(true);
    detail->setAlignment(alignment | Qt::AlignTop);
    column->addWidget(detail);
    // When a neighbour makes the grid row taller than this tile needs, the stretch takes the spare
    // height at the bottom, so icon and title stay at the top.
    if (!look.centred) column->addStretch(1);
}

} // namespace orvane
