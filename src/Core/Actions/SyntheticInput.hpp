#pragma once

#include "Core/Ring/KeyChord.hpp"
#include "Platform/SyntheticInputPoster.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace orvane {

// Input events the program posts itself: key chords and media keys, each marked as the program's own.
class SyntheticInput {
public:
    static constexpr std::int64_t marker = syntheticInputMarker;

    // Whether an event with this source user data is one the program posted.
    static constexpr bool isOrvane(std::int64_t sourceUserData) { return sourceUserData == marker; }
    // Media keys by their stored numbers: play/pause 16, next 17, previous 18.
    static std::int32_t rawValue(MediaKey key);
    static std::optional<MediaKey> mediaKeyFromRaw(std::int32_t raw);

    explicit SyntheticInput(std::shared_ptr<SyntheticInputPoster> poster) : poster_(std::move(poster)) {}

    // Presses and releases the chord in whatever app is in front, with exactly its modifiers held. False for an
    // invalid chord (nothing is posted) or when the events could not be posted.
    bool post(const KeyChord& chord) const;
    bool post(MediaKey key) const;

private:
    std::shared_ptr<SyntheticInputPoster> poster_;
};

} // namespace orvane
