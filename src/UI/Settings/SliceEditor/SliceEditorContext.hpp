#pragma once

#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/SliceDefinition.hpp"
#include "Platform/Platform.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// What every part of the slice editor works from: the slice as stored, the stored Custom Knobs and quick levels,
// the two ways a change leaves, and the problem line the answers go to. No part writes the store or keeps a copy of
// the slice: each edit builds a whole new value from `slice` (or `knobs`) and hands it on; the caller stores it
// and builds the editor anew from what was stored.
struct SliceEditorContext {
    // A problem sentence for the user, or nothing when the change was taken.
    using Answer = std::optional<std::string>;

    SliceDefinition slice;
    bool allowsGroup = true;
    KnobsFile knobs;
    std::function<Answer(const SliceDefinition&)> onChange;
    std::function<Answer(const KnobsFile&)> onKnobs;
    // Shows an answer in the editor's problem line (nothing clears it).
    std::function<void(const Answer&)> setProblem;
    const Platform* platform = nullptr;
    KitDetent detent;
    // The Action picker's search text: shared by the copies of one editor's context, so it stays while the editor
    // shows the stored slice again after a pick.
    std::shared_ptr<std::string> query = std::make_shared<std::string>();

    // Hands a changed slice on and shows the answer in the problem line.
    Answer change(const SliceDefinition& changed) const {
        Answer answer = onChange ? onChange(changed) : Answer{};
        if (setProblem) setProblem(answer);
        return answer;
    }
    Answer changeKnobs(const KnobsFile& changed) const {
        Answer answer = onKnobs ? onKnobs(changed) : Answer{};
        if (setProblem) setProblem(answer);
        return answer;
    }
};

} // namespace orvane
