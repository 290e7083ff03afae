#include "UI/Settings/Model/EdgeSlidersPaneModel.hpp"

#include <algorithm>

namespace orvane {

EdgeSlidersPaneModel EdgeSlidersPaneModel::make(const EdgeSliderSettings& settings,
                                                const std::optional<std::string>& summary) {
    EdgeSlidersPaneModel model;
    model.on = settings.enabled;
    model.menusEnabled = settings.enabled;
    if (settings.enabled) model.lastSlide = summary;
    model.rightDivider = model.lastSlide.has_value();
    model.left = badge(settings.left, settings.enabled);
    model.right = badge(settings.right, settings.enabled);
    return model;
}

EdgeSlidersPaneModel::Badge EdgeSlidersPaneModel::badge(EdgeAssignment assignment, bool active) {
    const bool live = active && assignment != EdgeAssignment::off;
    return {live ? std::string(title(assignment)) : "Off", live};
}

std::vector<std::string> EdgeSlidersPaneModel::assignmentTitles() {
    std::vector<std::string> titles;
    for (const EdgeAssignment assignment : allCases<EdgeAssignment>()) titles.emplace_back(title(assignment));
    return titles;
}

EdgeSliderSettings EdgeSlidersPaneModel::assigning(EdgeSliderSettings settings, EdgeSide side, int index) {
    const auto& cases = allCases<EdgeAssignment>();
    if (index < 0 || index >= static_cast<int>(cases.size())) return settings;
    (side == EdgeSide::left ? settings.left : settings.right) = cases[static_cast<std::size_t>(index)];
    return settings;
}

int EdgeSlidersPaneModel::menuIndex(EdgeAssignment assignment) {
    const auto& cases = allCases<EdgeAssignment>();
    return static_cast<int>(std::find(cases.begin(), cases.end(), assignment) - cases.begin());
}

} // namespace orvane
