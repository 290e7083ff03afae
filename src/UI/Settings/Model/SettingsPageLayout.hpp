#pragma once

namespace orvane {

// Where a settings page puts its heading, its scrolling content and its accessory (a live preview, say): beside
// the content when it has a width and does not go on top, above the scrolling content (with the heading, which
// then stays put) when it goes on top, nowhere otherwise.
struct SettingsPageLayout {
    struct Insets {
        double left = 0, right = 0, top = 0, bottom = 0;
        friend bool operator==(const Insets&, const Insets&) = default;
    };

    // The page column never grows wider than this; wider windows centre it.
    static constexpr double maxColumnWidth = 780;

    bool accessoryBeside = false;
    bool accessoryOnTop = false;
    // The heading scrolls with the content unless the accessory is on top.
    bool headingScrolls = true;
    Insets topBlock;      // around the heading and the accessory on top
    Insets scrolling;     // around the scrolling content
    Insets accessoryColumn; // around the accessory beside the content

    static SettingsPageLayout make(double accessoryWidth, bool accessoryOnTop);
    friend bool operator==(const SettingsPageLayout&, const SettingsPageLayout&) = default;
};

} // namespace orvane
