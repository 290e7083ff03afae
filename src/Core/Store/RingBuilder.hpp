#pragma once

#include "Core/Ring/Ring.hpp"
#include "Core/Ring/RingValidationError.hpp"

#include <cstddef>
#include <string_view>

namespace orvane {

class KnobFinder;
struct KnobsFile;
struct RingDefinition;

// The one road from a stored Ring to the compiled Ring: every check a stored Ring can fail, each failure one
// sentence that names the Ring.
class RingBuilder {
public:
    // The longest Ring name, in user-perceived characters.
    static constexpr std::size_t kMaxNameLength = 40;

    // The compiled Ring of `definition` against the Custom Knobs and quick levels of `knobs`. Throws
    // RingStoreError(invalid) with the user's sentence, checking in order: the identifier, the trimmed name, the
    // slot count, the apps, the slices in slot order, the centre Knob, then the compiled Ring's own checks. Pure.
    static Ring build(const RingDefinition& definition, const KnobsFile& knobs);
    // The same, for building many Rings against one file.
    static Ring build(const RingDefinition& definition, const KnobFinder& knobs);

    // The reason that follows a Ring's name when its compiled form fails a check.
    static std::string_view reason(RingValidationError::Reason reason);
};

} // namespace orvane
