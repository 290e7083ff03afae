#pragma once

#include "Core/Store/KnobsFile.hpp"

#include <string_view>
#include <unordered_map>

namespace orvane {

// Looks up the Knobs of one file by identifier without walking its Custom Knobs each time, for work that looks up
// many: checking every Ring and quick-level entry of a file that may hold a great many Custom Knobs. The file must
// outlive the finder and stay unchanged while it is used.
class KnobFinder {
public:
    explicit KnobFinder(const KnobsFile& file);

    // As KnobsFile::knob(id).
    RingKnob knob(std::string_view id) const;

private:
    const KnobsFile& file_;
    std::unordered_map<std::string_view, const CustomKnobDefinition*> custom_;
};

} // namespace orvane
