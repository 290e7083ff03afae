#pragma once

#include "UI/Text/PlainText.hpp"

#include <QFont>
#include <QMargins>

#include <array>
#include <utility>

namespace orvane {

// A label whose text wraps to its width. A layout asks a wrapping label its height for each width it tries, and
// every answer lays the whole text out anew; the settings panes ask dozens of them at once each time a pane is
// laid out, so the last few answers are kept until the text, the font or the margins change.
class WrappingLabel final : public PlainLabel {
public:
    explicit WrappingLabel(const QString& text = {}, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

private:
    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable QMargins measuredMargins_;
    mutable std::array<std::pair<int, int>, 4> heights_{}; // width, height; a width of 0 is an empty place
    mutable std::size_t nextPlace_ = 0;
};

} // namespace orvane
