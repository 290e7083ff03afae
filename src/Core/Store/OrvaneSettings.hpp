#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Actions/ColorCopyFormat.hpp"
#include "Core/Models/CornerThumbZone.hpp"
#include "Core/Models/CrownSoundProfile.hpp"
#include "Core/Models/DetentSensitivity.hpp"
#include "Core/Models/HapticStrength.hpp"
#include "Core/Models/TriggerModifier.hpp"
#include "Core/Ring/AppRingSettings.hpp"
#include "Core/Ring/KeyChord.hpp"
#include "Core/Ring/RingDeadZone.hpp"
#include "Core/Ring/RingMouseButton.hpp"
#include "Core/Store/EdgeSliderSettings.hpp"
#include "Core/Store/RingAppearance.hpp"

#include <array>
#include <optional>

namespace orvane {

class Preferences;

// Every user preference, stored as "settings.json". A default-constructed record holds every default.
struct OrvaneSettings {
    // The Knob dwell times the sanitizer snaps to, in seconds.
    static constexpr std::array<double, 3> dwellChoices{0.12, 0.18, 0.3};

    bool masterEnabled = true; // false pauses every global trigger
    CrownSoundProfile crownSound = CrownSoundProfile::watchCrown;
    double soundVolume = 0.72; // 0…1
    HapticStrength hapticStrength = HapticStrength::medium;
    DetentSensitivity sensitivity = DetentSensitivity::medium;
    TriggerModifier triggerModifier = TriggerModifier::fn;
    CornerThumbZone cornerZone = CornerThumbZone::eitherLeft;
    bool modifierSpinEnabled = true;
    bool cornerThumbSpinEnabled = false;
    bool modifierScrollEnabled = true;
    RingMouseButton ringMouseButton = RingMouseButton::off;
    AppRingSettings appRings;
    EdgeSliderSettings edgeSliders;
    bool globeKeyNoticeDismissed = false;
    std::optional<KeyChord> hotkey; // toggles the Ring
    RingDeadZone deadZone = RingDeadZone::standard;
    bool firesOnClick = false;
    double knobDwell = 0.18; // seconds the pointer rests on a Knob slice before it engages
    bool numberKeys = true;
    bool focusSounds = true;
    bool fireSounds = true;
    RingAppearance appearance;
    bool onboardingCompleted = false;
    bool crashReportsOptIn = false;
    bool keepBuiltInMic = false;
    bool recentClips = false;
    bool verticalScrub = false;
    DetentSensitivity scrubSensitivity = DetentSensitivity::medium;
    ColorCopyFormat colorFormat = ColorCopyFormat::hex;

    // Every key named after its field; "hotkey" only when set. Throws json::EncodeError for a number that is not
    // finite (sanitized records have none).
    json::Json toJson() const;
    // Missing or null keys take their defaults and unknown keys are ignored; a wrong type, an unlisted value, a
    // dead zone other than 8, 16, 24 or 32, or a malformed hot key fails the whole record with json::DecodeError.
    static OrvaneSettings fromJson(const json::Json& value);

    // A copy with the sound volume and Ring size brought into range, the dwell snapped to a choice and an unusable
    // hot key removed.
    OrvaneSettings validated() const;
    // A key below 128 that is no modifier key, modifier bits 0…15, and at least one of command, option or control.
    static bool isUsableHotkey(const KeyChord& chord);

    // The record made from the per-setting preference keys of earlier versions ("orvane." + field name). Reads
    // only; every missing or unusable value takes its default.
    static OrvaneSettings migrated(const Preferences& preferences);

    bool operator==(const OrvaneSettings&) const = default;
};

} // namespace orvane
