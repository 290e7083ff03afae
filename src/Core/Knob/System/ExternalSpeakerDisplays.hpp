/*
 * Adapts the external-display registry and the screen service to the interface the audio code uses
 * for display speakers, keeping no levels of its own.
 */
#pragma once

#include "Core/Audio/SpeakerDisplays.hpp"
#include "Core/Knob/Display/ExternalDisplays.hpp"
#include "Platform/ScreenService.hpp"

#include <memory>

namespace orvane {

// The speakers of external displays, turned over DDC/CI through the external-display registry.
class ExternalSpeakerDisplays final : public SpeakerDisplays {
public:
    // Both pointers are used without a null check, so they must be set; sharing them keeps both
    // services alive as long as this object.
    ExternalSpeakerDisplays(std::shared_ptr<ExternalDisplays> displays, std::shared_ptr<ScreenService> screens)
        : displays_(std::move(displays)), screens_(std::move(screens)) {}

    std::vector<std::uint32_t> speakerDisplays() const override;
    std::optional<Level> speakerLevel(std::uint32_t display) const override;
    std::vector<Screen> screens() const override;
    bool writeSpeakerVolume(double percent, std::uint32_t display) override;

private:
    std::shared_ptr<ExternalDisplays> displays_;
    std::shared_ptr<ScreenService> screens_;
};

} // namespace orvane
