#pragma once

#include "Platform/NightLight.hpp"

#include <optional>
#include <string>

using GSettings = struct _GSettings;

namespace orvane::linux_platform {

// GNOME's night light, read and written through its GSettings keys: on/off is "night-light-enabled"; the strength
// maps the colour temperature "night-light-temperature" over the range the schema declares, its warmest end
// being strength 1. Without the schema (another desktop) it reports no night light.
class GnomeNightLight final : public NightLight {
public:
    static constexpr const char* kSchema = "org.gnome.settings-daemon.plugins.color";

    explicit GnomeNightLight(const std::string& schemaID = kSchema);
    ~GnomeNightLight() override;
    GnomeNightLight(const GnomeNightLight&) = delete;
    GnomeNightLight& operator=(const GnomeNightLight&) = delete;

    std::optional<bool> isEnabled() override;
    bool setEnabled(bool enabled) override;
    std::optional<double> strength() override;
    bool setStrength(double strength) override;

private:
    GSettings* settings_ = nullptr;
    // The temperature key's range in kelvin, when the schema declares one.
    std::optional<unsigned> coolest_;
    std::optional<unsigned> warmest_;
};

} // namespace orvane::linux_platform
