#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <string_view>

namespace orvane {

// The inks and fonts of the popover, read from the palette at paint time so they follow the colour scheme.
struct PopoverInk {
    enum class Role { primary, secondary, tertiary, accent, warning };

    static QColor color(Role role, const QPalette& palette);
    // A font of the widget's family at `pixels`, of `weight`.
    static QFont font(const QFont& base, double pixels, QFont::Weight weight = QFont::Normal);
    // The icon font at `pixels`, and the glyph it draws for a symbol name.
    static QFont symbolFont(double pixels);
    static QString glyph(std::string_view symbol);
    // A model's text (UTF-8) as Qt text.
    static QString text(std::string_view utf8);
};

} // namespace orvane
