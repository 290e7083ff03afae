#pragma once

#include "Core/Ring/AppRingFamily.hpp"
#include "Core/Store/RingDefinition.hpp"

#include <string>
#include <variant>

namespace orvane {

// Which Ring the editor shows: a stored definition by its identifier ("everyday" or a custom Ring's UUID), or the
// read-only preset of an App Ring family. A stored Ring called "browser" is not the browser preset.
class EditorRingID {
public:
    static EditorRingID stored(std::string id) { return EditorRingID(Stored{std::move(id)}); }
    static EditorRingID preset(AppRingFamily family) { return EditorRingID(Preset{family}); }
    static EditorRingID everyday() { return stored(RingDefinition::everydayID); }

    // The stored identifier, or nullptr for a preset.
    const std::string* storedID() const {
        const auto* stored = std::get_if<Stored>(&value_);
        return stored ? &stored->id : nullptr;
    }
    // The family, or nullptr for a stored Ring.
    const AppRingFamily* presetFamily() const {
        const auto* preset = std::get_if<Preset>(&value_);
        return preset ? &preset->family : nullptr;
    }

    friend bool operator==(const EditorRingID&, const EditorRingID&) = default;

private:
    struct Stored {
        std::string id;
        friend bool operator==(const Stored&, const Stored&) = default;
    };
    struct Preset {
        AppRingFamily family;
        friend bool operator==(const Preset&, const Preset&) = default;
    };
    explicit EditorRingID(std::variant<Stored, Preset> value) : value_(std::move(value)) {}

    std::variant<Stored, Preset> value_;
};

} // namespace orvane
