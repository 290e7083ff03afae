/*
 * Remembers the heights of the last four widths laid out and drops them when the text, font or
 * margins differ.
 */
#include "UI/Settings/Kit/WrappingLabel.hpp"

namespace orvane {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : PlainLabel(text, parent) { setWordWrap(true); }

int WrappingLabel::heightForWidth(int width) const {
    if (text() != measuredText_ || font() != measuredFont_ || contentsMargins() != measuredMargins_) {
        measuredText_ = text();
        measuredFont_ = font();
        measuredMargins_ = contentsMargins();
        heights_.fill({0, 0});
    }
    for (const auto& [measured, height] : heights_) {
        // The check for a positive width keeps a query for 0 from matching an empty place.
        if (measured == width && width > 0) return height;
    }
    const int height = QLabel::heightForWidth(width);
    heights_[nextPlace_] = {width, height};
    // A fifth width overwrites the oldest.
    nextPlace_ = (nextPlace_ + 1) % heights_.size();
    return height;
}

} // namespace orvane
