/*
 * Stacks a title label and, when a detail is given, a wrapping note under it. The labels are
 * created without a parent; adding them to the column's layout hands them to this widget.
 */
#include "UI/Settings/Kit/PaneHeading.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/HeadingLabel.hpp"
#include "UI/Settings/Kit/WrappingLabel.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

// Works on its own copy of the font and changes only the letter spacing and, if asked, the
// families, so size and weight pass through.
QFont PaneHeading::titleFont(QFont font, double tracking, bool rounded) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    if (rounded) {
        // Desktops ship no one rounded face: the first of the common ones installed, else the window's own.
        QStringList families{QStringLiteral("Nunito"), QStringLiteral("Quicksand"), QStringLiteral("Varela Round"),
                             QStringLiteral("M PLUS Rounded 1c"), QStringLiteral("Comfortaa")};
        // The font's own families go last, as the fallback when none of the rounded ones is
        // installed.
        families.append(font.families().isEmpty() ? QStringList{font.family()} : font.families());
        font.setFamilies(families);
    }
    return font;
}

PaneHeading::PaneHeading(const std::string& title, const std::optional<std::string>& detail, PaneHeadingSizes sizes,
                         QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* heading = new HeadingLabel(QString::fromStdString(title));
    heading->setObjectName(QStringLiteral("headingTitle"));
    TextStyle{sizes.title, sizes.titleWeight}.apply(*heading);
    // Must follow apply(): it starts from the label's font, which by then has the title's size and
    // weight.
    heading->setFont(titleFont(heading->font(), sizes.titleTracking, sizes.roundedTitle));
    column->addWidget(heading);
    if (detail) {
        auto* note = new WrappingLabel(QString::fromStdString(*detail));
        TextStyle{sizes.detail, QFont::Normal, true}.apply(*note);
        column->addWidget(note);
    }
}

} // namespace orvane
