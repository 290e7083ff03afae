/*
 * Picks the Rings to offer over an app and orders them. resolve gathers the enabled custom Rings
 * bound to no app, then looks for one Ring of the app's own, and answer puts that before Everyday
 * and the general ones. The result is never empty, because Everyday is added in every case.
 */
#include "Core/Store/RingCatalog.hpp"

#include "Core/Ring/AppRings.hpp"

#include <algorithm>

namespace orvane {

RingCatalog::Resolution RingCatalog::resolve(std::optional<std::string_view> bundleID,
                                             const AppRingSettings& appRings, const Ring& everyday,
                                             const std::vector<CompiledRing>& custom) {
    std::vector<Ring> general;
    for (const auto& compiled : custom) {
        if (compiled.definition.enabled && compiled.definition.apps.empty()) general.push_back(compiled.ring);
    }
    const auto answer = [&](std::optional<Ring> first, std::optional<AppRingFamily> family) {
        Resolution resolution;
        if (first) resolution.rings.push_back(std::move(*first));
        resolution.rings.push_back(everyday);
        resolution.rings.insert(resolution.rings.end(), general.begin(), general.end());
        resolution.family = family;
        resolution.isAppRing = first.has_value();
        return resolution;
    };
    if (bundleID) {
        for (const auto& compiled : custom) {
            const auto& apps = compiled.definition.apps;
            if (compiled.definition.enabled && std::find(apps.begin(), apps.end(), *bundleID) != apps.end()) {
                // The first match in list order wins. The family stays empty although isAppRing is
                // true, which tells a custom Ring from a preset.
                return answer(compiled.ring, std::nullopt);
            }
        }
        if (const auto family = appRings.family(bundleID)) return answer(AppRings::ring(*family, *bundleID), family);
    }
    return answer(std::nullopt, std::nullopt);
}

} // namespace orvane
