/*
 * Builds a settings record from separate preference values, one per setting. migrated starts from
 * the defaults and asks OldPreferences for the fields; a value that is missing, of another kind or
 * not decodable comes back as nothing, and value_or keeps the default. One damaged value therefore
 * costs its own setting alone, whereas in OrvaneSettings::fromJson it would fail the whole record.
 * Fields without a line in migrated, such as the hot key, keep their defaults.
 */
#include "Core/Store/OrvaneSettings.hpp"

#include "Core/Store/SettingsSanitizing.hpp"
#include "Platform/Preferences.hpp"

#include <string>

namespace orvane {
namespace {

// One old per-setting key, read only when its stored value is of the expected kind.
class OldPreferences {
public:
    // Keeps a reference, so the Preferences must outlive this object; migrated uses it as a local.
    explicit OldPreferences(const Preferences& preferences) : preferences_(preferences) {}

    std::optional<json::Json> value(std::string_view field) const {
        return preferences_.value("orvane." + std::string(field));
    }

    std::optional<bool> boolean(std::string_view field) const {
        const auto v = value(field);
        // The kind must match exactly: a stored number 1 doesn't count as true.
        if (!v || !v->is_boolean()) return std::nullopt;
        return v->get<bool>();
    }

    std::optional<double> number(std::string_view field) const {
        const auto v = value(field);
        if (!v || !v->is_number()) return std::nullopt;
        return v->get<double>();
    }

    // A whole number; anything else reads as nothing.
    std::optional<std::int64_t> integer(std::string_view field) const {
        const auto v = value(field);
        if (!v || !v->is_number()) return std::nullopt;
        try {
            // asInt throws for a number it can't take as whole, and the catch turns that into
            // nothing.
            return json::asInt(*v, field);
        } catch (const json::DecodeError&) {
            return std::nullopt;
        }
    }

    // The return type is that of fromRaw, which has to be an optional for the nullopt return to
    // compile. The string passed in is a temporary, so the result must not point into it.
    template <class FromRaw>
    auto raw(std::string_view field, FromRaw fromRaw) const -> decltype(fromRaw(std::string_view{})) {
        const auto v = value(field);
        if (!v || !v->is_string()) return std::nullopt;
        return fromRaw(v->get<std::string>());
    }

    // A nested record kept as JSON text; a value that does not decode reads as nothing.
    template <class Record>
    std::optional<Record> record(std::string_view field) const {
        const auto v = value(field);
        if (!v || !v->is_string()) return std::nullopt;
        try {
            // Parsing the text and decoding the record are both inside the try. Only
            // json::DecodeError becomes nothing; other exceptions reach the caller.
            return Record::fromJson(json::parse(v->get<std::string>()));
        } catch (const json::DecodeError&) {
            return std::nullopt;
        }
    }

private:
    const Preferences& preferences_;
};

} // namespace

OrvaneSettings OrvaneSettings::migrated(const Preferences& preferences) {
    const OldPreferences old(preferences);
    OrvaneSettings s;
    // Kept as an optional because both its value and its presence matter: a stored false turns the
    // triggers off and still marks onboarding as completed.
    const auto master = old.boolean("masterEnabled");
    s.masterEnabled = master.value_or(s.masterEnabled);
    // Someone who used the per-key preferences has been through the welcome flow.
    s.onboardingCompleted = master.has_value();
    s.crownSound = old.raw("crownSound", crownSoundProfileFromRaw).value_or(s.crownSound);
    // Old values may lie outside the range, so the volume is sanitized here without waiting for
    // validated.
    s.soundVolume = sanitizing::soundVolume(old.number("soundVolume").value_or(s.soundVolume));
    s.hapticStrength = old.raw("hapticStrength", hapticStrengthFromRaw).value_or(s.hapticStrength);
    s.sensitivity = old.raw("sensitivity", detentSensitivityFromRaw).value_or(s.sensitivity);
    s.triggerModifier = old.raw("triggerModifier", triggerModifierFromRaw).value_or(s.triggerModifier);
    s.cornerZone = old.raw("cornerZone", cornerThumbZoneFromRaw).value_or(s.cornerZone);
    s.modifierSpinEnabled = old.boolean("modifierSpinEnabled").value_or(s.modifierSpinEnabled);
    s.cornerThumbSpinEnabled = old.boolean("cornerThumbSpinEnabled").value_or(s.cornerThumbSpinEnabled);
    s.modifierScrollEnabled = old.boolean("modifierScrollEnabled").value_or(s.modifierScrollEnabled);
    // Two things can fail: the value may not be a whole number, or it may match no button. Either
    // way the default stays.
    if (const auto button = old.integer("ringMouseButton")) {
        s.ringMouseButton = ringMouseButtonFromRaw(*button).value_or(s.ringMouseButton);
    }
    s.appRings = old.record<AppRingSettings>("appRings").value_or(s.appRings);
    s.edgeSliders = old.record<EdgeSliderSettings>("edgeSliders").value_or(s.edgeSliders);
    s.globeKeyNoticeDismissed = old.boolean("globeKeyNoticeDismissed").value_or(s.globeKeyNoticeDismissed);
    return s;
}

} // namespace orvane
