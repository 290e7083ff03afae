#pragma once

#include "Core/Ring/KeyChord.hpp"

#include <functional>
#include <optional>
#include <string>

namespace orvane {

class KeyboardLayout;

// The rules of the one shortcut recorder: a click starts recording, the next key press with its modifiers is the
// candidate, the host's rule decides whether it is taken, and the result goes back to the host, which stores the
// chord and hands it back. Escape only stops; Delete clears when the host allows it; a modifier or an unknown key
// is refused with a sentence, and so is a chord the host refuses, while recording goes on. Main thread only.
class KeyChordRecorderModel {
public:
    struct Host {
        // Shown while nothing is stored and nothing is recorded.
        std::string placeholder;
        bool allowsClear = false;
        // Asked only with a key below 128 that is no modifier, and modifier bits of the four.
        std::function<bool(const KeyChord&)> accept;
        // The taken chord, or none when the user cleared it.
        std::function<void(const std::optional<KeyChord>&)> onChange;
        // The keyboard the key names come from; may be null.
        const KeyboardLayout* layout = nullptr;
    };

    static constexpr std::uint16_t kEscape = 53;
    static constexpr std::uint16_t kDelete = 51;
    static constexpr const char* kNotAShortcut = "That key can't be a shortcut";
    static constexpr const char* kAddModifier = "Add Ctrl or Alt";

    explicit KeyChordRecorderModel(Host host) : host_(std::move(host)) {}

    // The chord the host stores now.
    void setChord(std::optional<KeyChord> chord) { chord_ = std::move(chord); }
    const std::optional<KeyChord>& chord() const { return chord_; }

    bool recording() const { return recording_; }
    const std::optional<std::string>& rejected() const { return rejected_; }

    // The recorder button: starts or stops recording and forgets the last refusal.
    void click();
    // The clear button: asks the host to drop the chord; recording and a refusal stay.
    void clear();
    // The keyboard went elsewhere: recording stops, nothing changes.
    void focusLost() { recording_ = false; }
    // A key pressed while recording, its code and modifiers in the model's terms. Returns false when the recorder
    // is not recording, so the key takes its ordinary path.
    bool keyDown(std::uint16_t keyCode, KeyChord::Modifiers modifiers);

    // The button's text: "Type a shortcut…", the chord, or the placeholder.
    std::string label() const;
    // A chord is shown (not the prompt or the placeholder), in fixed-width type.
    bool showsChord() const { return !recording_ && chord_.has_value(); }
    bool showsClear() const { return chord_.has_value() && host_.allowsClear && !recording_; }
    // The chord's text, or "None" whatever the placeholder.
    std::string accessibilityValue() const;

private:
    Host host_;
    std::optional<KeyChord> chord_;
    bool recording_ = false;
    std::optional<std::string> rejected_;
};

} // namespace orvane
