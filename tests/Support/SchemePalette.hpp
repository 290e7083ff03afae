#pragma once

#include <QPalette>

namespace orvane {

// A window palette of the light or the dark desktop scheme, for rendering a view in both.
inline QPalette schemePalette(bool dark) {
    QPalette palette;
    const QColor window = dark ? QColor(0x1F, 0x1F, 0x22) : QColor(0xEC, 0xEC, 0xEE);
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1A, 0x1A, 0x1A);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) palette.setColor(role, window);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(role, text);
    return palette;
}

} // namespace orvane
