#pragma once

#include "UI/Text/PlainText.hpp"

namespace orvane {

// The text of a title that a screen reader announces as a heading (a page's title, a card's), so the user can
// jump from section to section.
class HeadingLabel final : public PlainLabel {
public:
    explicit HeadingLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace orvane
