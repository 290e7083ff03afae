/*
 * Hands key chords and media keys to the platform's poster, and maps media keys to stored numbers
 * and back. Without a poster, both post methods return false.
 */
#include "Core/Actions/SyntheticInput.hpp"

namespace orvane {

std::int32_t SyntheticInput::rawValue(MediaKey key) {
    switch (key) {
    case MediaKey::playPause:
        return 16;
    case MediaKey::next:
        return 17;
    case MediaKey::previous:
        return 18;
    }
    // Reached only by a value outside the enumerators; it then counts as play/pause.
    return 16;
}

std::optional<MediaKey> SyntheticInput::mediaKeyFromRaw(std::int32_t raw) {
    switch (raw) {
    case 16:
        return MediaKey::playPause;
    case 17:
        return MediaKey::next;
    case 18:
        return MediaKey::previous;
    default:
        return std::nullopt;
    }
}

bool SyntheticInput::post(const KeyChord& chord) const {
    // Validity is checked first, so an invalid chord never reaches the poster.
    if (!chord.isValid() || !poster_) return false;
    return poster_->postKeyChord(chord.keyCode, chord.cgFlags());
}

bool SyntheticInput::post(MediaKey key) const { return poster_ && poster_->postMediaKey(key); }

} // namespace orvane
