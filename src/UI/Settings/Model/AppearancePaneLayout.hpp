#pragma once

#include <string>

namespace orvane {

// Where the Appearance pane puts its live preview and how large it draws the Ring: beside the settings while the
// pane leaves room for it, else on top; the Ring grows with the user's size but never past the stage.
struct AppearancePaneLayout {
    // The page's margins beside a preview, and the width its settings column needs at the least.
    static constexpr double marginWidth = 76;
    static constexpr double contentWidth = 410;
    static constexpr double minimumBesideSide = 250;
    static constexpr double maximumBesideSide = 350;
    static constexpr double onTopSide = 220;

    double previewSide = onTopSide;
    bool onTop = true;

    // `neededWidth` is what the settings column's controls take when that is more than `contentWidth` (wider
    // fonts): the preview then goes on top sooner rather than cutting the controls off.
    static AppearancePaneLayout make(double paneWidth, double neededWidth = contentWidth);
    // The Ring's scale on a stage of `side` points at the user's Ring size.
    static double previewScale(double side, double size);
    // "65% live": how large the preview shows the Ring compared with the live one.
    static std::string liveText(double scale, double size);
    // "100%": the user's Ring size.
    static std::string sizeText(double size);

    friend bool operator==(const AppearancePaneLayout&, const AppearancePaneLayout&) = default;
};

} // namespace orvane
