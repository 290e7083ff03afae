/*
 * Turns the environment into fills and opacities, with reduced transparency or the solid material
 * overruling frost and the offscreen gradient.
 */
#include "UI/Ring/RingGlassLook.hpp"

namespace orvane {

namespace {

bool isSolid(const RingGlassLook::Environment& environment) {
    return environment.reduceTransparency || environment.material == RingMaterial::solid;
}

} // namespace

bool RingGlassLook::Environment::isDark() const {
    // The system's scheme counts only under automatic; an explicit light stays light on a dark
    // desktop.
    return scheme == AppearanceScheme::dark ||
           (scheme == AppearanceScheme::automatic && systemScheme == ColorScheme::dark);
}

RingGlassLook RingGlassLook::surface(bool isAnnulus, bool smoked, const Environment& environment) {
    RingGlassLook look;
    look.rimStroke = !isAnnulus;
    if (isSolid(environment)) {
        look.fill = Fill::solid;
        // Only an unsmoked surface in a light scheme gets 0.85. Returning here leaves the black
        // overlay at 0.
        look.solidWhite = !smoked && !environment.isDark() ? 0.85 : 0.12;
        return look;
    }
    look.overlayBlack = isAnnulus ? 0.025 : 0.08;
    look.fill = environment.offscreen || !environment.backdropAvailable ? Fill::offscreen : Fill::frost;
    return look;
}

RingGlassLook RingGlassLook::hubWell(const Environment& environment) {
    RingGlassLook look;
    look.overlayBlack = 0.35;
    // The well has no gradient of its own: without frost it turns the same dark grey in either
    // scheme, still under the 0.35 overlay.
    if (!environment.offscreen && !isSolid(environment) && environment.backdropAvailable) {
        look.fill = Fill::frost;
    } else {
        look.fill = Fill::solid;
        look.solidWhite = 0.08;
    }
    return look;
}

} // namespace orvane
