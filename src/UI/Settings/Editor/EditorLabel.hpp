#pragma once

#include "UI/Brand/TextStyle.hpp"

#include <QLabel>

#include <string>

namespace orvane {

// A line of an inspector in one of the window's text styles; a note wraps onto as many lines as it needs.
inline QLabel* editorLabel(const std::string& text, TextStyle style, bool wraps = false) {
    auto* label = new QLabel(QString::fromStdString(text));
    style.apply(*label);
    label->setWordWrap(wraps);
    return label;
}

} // namespace orvane
