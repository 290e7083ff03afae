#include "UI/Settings/Model/SettingsPageLayout.hpp"

namespace orvane {

SettingsPageLayout SettingsPageLayout::make(double accessoryWidth, bool accessoryOnTop) {
    SettingsPageLayout layout;
    layout.accessoryOnTop = accessoryOnTop;
    layout.accessoryBeside = accessoryWidth > 0 && !accessoryOnTop;
    layout.headingScrolls = !accessoryOnTop;
    if (accessoryOnTop) layout.topBlock = {28, 28, 28, 6};
    layout.scrolling = {28, layout.accessoryBeside ? 20.0 : 28.0, accessoryOnTop ? 14.0 : 28.0, 28};
    // The content's scroll bar takes room of its own here, at the content's right edge: the accessory keeps 12
    // from it.
    if (layout.accessoryBeside) layout.accessoryColumn = {12, 28, 76, 0};
    return layout;
}

} // namespace orvane
