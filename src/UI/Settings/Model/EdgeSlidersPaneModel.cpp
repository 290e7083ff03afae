/*
 * Turns the stored settings and the last slide's summary into the pane's state, and a menu index
 * back into settings. Both directions work on values and keep nothing between calls.
 */
#include "UI/Settings/Model/EdgeSlidersPaneModel.hpp"

namespace orvane {

EdgeSlidersPaneModel EdgeSlidersPaneModel::make(const EdgeSliderSettings& settings,
                                                const std::optional<std::string>& summary) {
    EdgeSlidersPaneModel model;
    model.on = settings.enabled;
    model.menusEnabled = settings.enabled;
    if (settings.enabled) model.lastSlide = summary;
    // Must follow the line above: a summary handed in while the sliders are off is dropped there,
    // and the divider goes with it.
    model.rightDivider = model.lastSlide.has_value();
    model.left = badge(settings.left, settings.enabled);
    model.right = badge(settings.right, settings.enabled);
    return model;
}

EdgeSlidersPaneModel::Badge EdgeSlidersPaneModel::badge(EdgeAssignment assignment, bool active) {
    const bool live = active && assignment != EdgeAssignment::off;
    return {live ? std::string(title(assignment)) : "Off", live};
}

EdgeSliderSettings EdgeSlidersPaneModel::assigning(EdgeSliderSettings settings, EdgeSide side, int index) {
    // An index without an assignment leaves both rims as they were.
    if (const auto assignment = caseAt<EdgeAssignment>(index))
        (side == EdgeSide::left ? settings.left : settings.right) = *assignment;
    return settings;
}

} // namespace orvane
