#pragma once

#include "Core/Audio/AppAudio.hpp"
#include "Core/Knob/KnobTarget.hpp"

#include <memory>

namespace orvane {

// The per-app volume Knob: "appVolume" turns the app in front (the one found at reading, and only while it is
// still in front), "appVolume.<pid>" a fixed app. Pressing mutes the app, or gives it full volume when muted.
class AppVolumeTarget final : public KnobTarget {
public:
    static constexpr const char* kID = "appVolume";
    static constexpr const char* kFixedPrefix = "appVolume.";

    // Without `fixed`, the target follows the app in front.
    AppVolumeTarget(std::shared_ptr<AppAudio> audio, std::optional<std::int32_t> fixed);

    std::string id() const override;
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override;
    bool hasPress() const override { return true; }
    void press() override;
    void restore(double value) override;
    std::optional<std::string> pressTitle() const override;

private:
    // The app found at the last read, when writes may still go to it.
    std::optional<std::int32_t> writableApp() const;

    std::shared_ptr<AppAudio> audio_;
    std::optional<std::int32_t> fixed_;
    std::optional<std::int32_t> app_;
};

} // namespace orvane
