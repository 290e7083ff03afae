#pragma once

#include <QWidget>

#include <string>

namespace orvane {

// A small card of the welcome flow: an accent icon tile, a title and a line or two of text on the kit's card
// surface, read by assistive technology as one element. The welcome page's support cards are centred and narrow;
// the tour's tiles sit on the leading edge and fill their cell.
class WelcomeTile final : public QWidget {
public:
    struct Look {
        bool centred;
        double iconSize;
        double titleSize;
        double textSize;
        int spacing;
        QMargins padding;
        // 0 for no limit.
        int maximumWidth;
    };
    static const Look support;
    static const Look tour;

    WelcomeTile(const std::string& symbol, const std::string& title, const std::string& text, const Look& look,
                QWidget* parent = nullptr);
};

} // namespace orvane
