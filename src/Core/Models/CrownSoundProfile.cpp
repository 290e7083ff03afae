/*
 * Supplies the texts of each detent sound: a raw string that identifies it, a title and a one-line
 * subtitle. Parsing goes through enumFromRaw, which calls rawValue for each listed case, so
 * changing a raw string changes what is accepted as well.
 */
#include "Core/Models/CrownSoundProfile.hpp"

namespace orvane {

std::string_view rawValue(CrownSoundProfile value) {
    switch (value) {
    case CrownSoundProfile::watchCrown: return "watchCrown";
    case CrownSoundProfile::studioEncoder: return "studioEncoder";
    case CrownSoundProfile::cameraAperture: return "cameraAperture";
    case CrownSoundProfile::woodenRatchet: return "woodenRatchet";
    case CrownSoundProfile::softBubble: return "softBubble";
    case CrownSoundProfile::silent: return "silent";
    }
    // The switch has no default, so a compiler that warns about unhandled cases can point out a
    // new one; only a value outside the cases above gets here.
    return {};
}

std::optional<CrownSoundProfile> crownSoundProfileFromRaw(std::string_view raw) {
    // "watchCrown" gives the case, while "Watch Crown" or "watchcrown" gives nullopt.
    return enumFromRaw<CrownSoundProfile>(raw);
}

std::string_view title(CrownSoundProfile value) {
    switch (value) {
    case CrownSoundProfile::watchCrown: return "Watch Crown";
    case CrownSoundProfile::studioEncoder: return "Studio Encoder";
    case CrownSoundProfile::cameraAperture: return "Camera Aperture";
    case CrownSoundProfile::woodenRatchet: return "Wooden Ratchet";
    case CrownSoundProfile::softBubble: return "Soft Bubble";
    case CrownSoundProfile::silent: return "Silent (Haptics Only)";
    }
    return {};
}

// The view points at a string literal, so it stays valid for the whole run and the caller need not
// copy it.
std::string_view subtitle(CrownSoundProfile value) {
    switch (value) {
    case CrownSoundProfile::watchCrown: return "Swiss mechanical micro-detent";
    case CrownSoundProfile::studioEncoder: return "Buttery dampened synth pot";
    case CrownSoundProfile::cameraAperture: return "Crisp metal lens-ring click";
    case CrownSoundProfile::woodenRatchet: return "Warm beechwood wind-up tick";
    case CrownSoundProfile::softBubble: return "Rounded water-drop pop";
    case CrownSoundProfile::silent: return "Pure Taptic Engine bumps";
    }
    return {};
}

} // namespace orvane
