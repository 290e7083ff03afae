#include "Core/Store/KnobFinder.hpp"

namespace orvane {

KnobFinder::KnobFinder(const KnobsFile& file) : file_(file) {
    custom_.reserve(file.custom.size());
    // The first Custom Knob with an identifier is the one it names.
    for (const auto& custom : file.custom) custom_.emplace(custom.id, &custom);
}

RingKnob KnobFinder::knob(std::string_view id) const {
    const auto custom = custom_.find(id);
    return file_.knob(id, custom == custom_.end() ? nullptr : custom->second);
}

} // namespace orvane
