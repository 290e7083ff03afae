/*
 * Converts the settings to and from JSON and repairs values that decode but can't be used.
 * fromJson starts from a default record and overwrites it key by key; the first bad value ends the
 * whole read. It leaves number ranges alone: validated handles those on a copy, and drops a hot
 * key that isUsableHotkey refuses. A new field needs a line in both toJson and fromJson under the
 * same key, or it is lost between a save and the next load.
 */
#include "Core/Store/OrvaneSettings.hpp"

#include "Core/Store/SettingsSanitizing.hpp"
#include "Core/Store/StoredField.hpp"

#include <string>

namespace orvane {

json::Json OrvaneSettings::toJson() const {
    // The free toJson for the dead zone needs its orvane:: prefix, because inside this method the
    // member toJson hides it.
    json::Json out{
        {"masterEnabled", masterEnabled},
        {"crownSound", rawValue(crownSound)},
        {"soundVolume", json::number(soundVolume)},
        {"hapticStrength", rawValue(hapticStrength)},
        {"sensitivity", rawValue(sensitivity)},
        {"triggerModifier", rawValue(triggerModifier)},
        {"cornerZone", rawValue(cornerZone)},
        {"modifierSpinEnabled", modifierSpinEnabled},
        {"cornerThumbSpinEnabled", cornerThumbSpinEnabled},
        {"modifierScrollEnabled", modifierScrollEnabled},
        {"ringMouseButton", rawValue(ringMouseButton)},
        {"appRings", appRings.toJson()},
        {"edgeSliders", edgeSliders.toJson()},
        {"globeKeyNoticeDismissed", globeKeyNoticeDismissed},
        {"deadZone", orvane::toJson(deadZone)},
        {"firesOnClick", firesOnClick},
        {"knobDwell", json::number(knobDwell)},
        {"numberKeys", numberKeys},
        {"focusSounds", focusSounds},
        {"fireSounds", fireSounds},
        {"appearance", appearance.toJson()},
        {"onboardingCompleted", onboardingCompleted},
        {"crashReportsOptIn", crashReportsOptIn},
        {"keepBuiltInMic", keepBuiltInMic},
        {"recentClips", recentClips},
        {"verticalScrub", verticalScrub},
        {"scrubSensitivity", rawValue(scrubSensitivity)},
        {"colorFormat", rawValue(colorFormat)},
    };
    // An unset hot key leaves no key at all rather than a null; both read back as unset.
    if (hotkey) out["hotkey"] = hotkey->toJson();
    return out;
}

OrvaneSettings OrvaneSettings::fromJson(const json::Json& value) {
    using stored::read;
    using stored::readRaw;
    json::requireObject(value);
    // The defaults must be in place before the reads, since a missing key leaves its field
    // untouched.
    OrvaneSettings s;
    read(value, "masterEnabled", s.masterEnabled, json::asBool);
    readRaw(value, "crownSound", s.crownSound, crownSoundProfileFromRaw);
    // A volume of 5 is kept as 5 here; bringing it into 0…1 is left to validated.
    read(value, "soundVolume", s.soundVolume, json::asDouble);
    readRaw(value, "hapticStrength", s.hapticStrength, hapticStrengthFromRaw);
    readRaw(value, "sensitivity", s.sensitivity, detentSensitivityFromRaw);
    readRaw(value, "triggerModifier", s.triggerModifier, triggerModifierFromRaw);
    readRaw(value, "cornerZone", s.cornerZone, cornerThumbZoneFromRaw);
    read(value, "modifierSpinEnabled", s.modifierSpinEnabled, json::asBool);
    read(value, "cornerThumbSpinEnabled", s.cornerThumbSpinEnabled, json::asBool);
    read(value, "modifierScrollEnabled", s.modifierScrollEnabled, json::asBool);
    // The button is stored as a whole number, not as text. One that matches no button fails the
    // record instead of falling back to off. throwUnlisted must not return, because the next line
    // dereferences the empty optional.
    read(value, "ringMouseButton", s.ringMouseButton, [](const json::Json& v, std::string_view key) {
        const auto raw = json::asInt(v, key);
        const auto button = ringMouseButtonFromRaw(raw);
        if (!button) json::throwUnlisted(std::to_string(raw), key);
        return *button;
    });
    // Parsers are called with the value and its key; the nested records have no use for the key,
    // so small lambdas drop it.
    read(value, "appRings", s.appRings, [](const json::Json& v, auto) { return AppRingSettings::fromJson(v); });
    read(value, "edgeSliders", s.edgeSliders,
         [](const json::Json& v, auto) { return EdgeSliderSettings::fromJson(v); });
    read(value, "globeKeyNoticeDismissed", s.globeKeyNoticeDismissed, json::asBool);
    // A chord that decodes but isn't usable, such as Shift with a letter, gets through here and is
    // removed by validated.
    read(value, "hotkey", s.hotkey, [](const json::Json& v, auto) { return KeyChord::fromJson(v); });
    read(value, "deadZone", s.deadZone, [](const json::Json& v, auto) { return ringDeadZoneFromJson(v); });
    read(value, "firesOnClick", s.firesOnClick, json::asBool);
    read(value, "knobDwell", s.knobDwell, json::asDouble);
    read(value, "numberKeys", s.numberKeys, json::asBool);
    read(value, "focusSounds", s.focusSounds, json::asBool);
    read(value, "fireSounds", s.fireSounds, json::asBool);
    read(value, "appearance", s.appearance, [](const json::Json& v, auto) { return RingAppearance::fromJson(v); });
    read(value, "onboardingCompleted", s.onboardingCompleted, json::asBool);
    read(value, "crashReportsOptIn", s.crashReportsOptIn, json::asBool);
    read(value, "keepBuiltInMic", s.keepBuiltInMic, json::asBool);
    read(value, "recentClips", s.recentClips, json::asBool);
    read(value, "verticalScrub", s.verticalScrub, json::asBool);
    readRaw(value, "scrubSensitivity", s.scrubSensitivity, detentSensitivityFromRaw);
    readRaw(value, "colorFormat", s.colorFormat, colorCopyFormatFromRaw);
    return s;
}

OrvaneSettings OrvaneSettings::validated() const {
    OrvaneSettings s = *this;
    s.soundVolume = sanitizing::soundVolume(soundVolume);
    // Size is the one plain number in the appearance. The other fields are enums, whose unlisted
    // values fromJson has already refused. A size of 3.0 becomes 2.0, the top of sizeRange.
    s.appearance.size = sanitizing::ringSize(appearance.size);
    s.knobDwell = sanitizing::knobDwell(knobDwell);
    // The hot key is removed, not replaced, so the Ring then has no hot key until the user sets
    // another.
    if (s.hotkey && !isUsableHotkey(*s.hotkey)) s.hotkey.reset();
    return s;
}

bool OrvaneSettings::isUsableHotkey(const KeyChord& chord) {
    // Shift alone would steal ordinary typing.
    const KeyChord::Modifiers anyOf[] = {KeyChord::Modifiers::command, KeyChord::Modifiers::option,
                                         KeyChord::Modifiers::control};
    // isValid judges the chord's own form; the loop then asks for one strong modifier. Shift+K is
    // refused, while Shift+Command+K passes because one match is enough.
    if (!chord.isValid()) return false;
    for (const auto modifier : anyOf) {
        if (chord.modifiers.contains(modifier)) return true;
    }
    return false;
}

} // namespace orvane
