#pragma once

#include <QFont>
#include <QString>

#include <string_view>

namespace orvane {

// A model symbol drawn as text: its glyph through the one symbol table, in the icon font at a pixel size.
struct KitSymbol {
    static QString text(std::string_view symbol);
    static QFont font(int pixels);
};

} // namespace orvane
