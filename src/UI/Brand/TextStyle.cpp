#include "UI/Brand/TextStyle.hpp"

namespace orvane {

void TextStyle::apply(QLabel& label) const {
    QFont font = label.font();
    font.setPixelSize(static_cast<int>(size + 0.5));
    font.setWeight(weight);
    label.setFont(font);
    if (secondary) {
        QPalette palette = label.palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            QColor ink = palette.color(group, QPalette::WindowText);
            ink.setAlphaF(0.6f);
            palette.setColor(group, QPalette::WindowText, ink);
        }
        label.setPalette(palette);
    }
}

} // namespace orvane
