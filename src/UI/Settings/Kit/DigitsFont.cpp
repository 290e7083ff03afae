#include "UI/Settings/Kit/DigitsFont.hpp"

#include <QFontDatabase>

namespace orvane {

QFont monospacedDigits(const QFont& font) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels has no point size (it reads -1), and the other way round.
    if (font.pixelSize() > 0) {
        fixed.setPixelSize(font.pixelSize());
    } else {
        fixed.setPointSizeF(font.pointSizeF());
    }
    return fixed;
}

} // namespace orvane
