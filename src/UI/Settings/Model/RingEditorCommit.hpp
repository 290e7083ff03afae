#pragma once

#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingDefinition.hpp"
#include "Core/Store/RingsFile.hpp"

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// What the canvas and the slot inspector need of the Ring editor's commit path: the selected Ring's stored
// definition as it is now, and the two ways into the store, each returning the problem or nothing.
struct RingEditorCommit {
    std::function<std::optional<RingDefinition>()> definition;
    std::function<const RingsFile&()> rings;
    std::function<const KnobsFile&()> knobs;
    std::function<std::optional<std::string>(RingsFile)> save;
    std::function<std::optional<std::string>(KnobsFile)> saveKnobs;
    // Why a Ring would not build against the Knobs: empty when it builds.
    std::function<std::string(const RingDefinition&, const KnobsFile&)> buildError;

    // The outcome of changing the selected Ring: whether there was a Ring to change, and what `save` said.
    struct Outcome {
        bool hadRing = false;
        std::optional<std::string> problem;
    };
    // Reads the definition again, changes a copy and commits it in a copy of the stored Rings; nothing happens
    // when the Ring is gone.
    Outcome change(const std::function<void(RingDefinition&)>& edit) const {
        auto ring = definition();
        if (!ring) return {};
        edit(*ring);
        RingsFile file = rings();
        file.replace(*ring);
        return {true, save(std::move(file))};
    }
};

} // namespace orvane
