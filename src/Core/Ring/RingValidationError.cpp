/*
 * Gives a validation reason a short identifier and uses it as the exception's what() text. The
 * string_view goes through a std::string because runtime_error takes no view.
 */
#include "Core/Ring/RingValidationError.hpp"

#include <string>

namespace orvane {

RingValidationError::RingValidationError(Reason reason) : std::runtime_error(std::string(name(reason))), reason_(reason) {}

std::string_view RingValidationError::name(Reason reason) {
    switch (reason) {
    case Reason::invalidKnob: return "invalidKnob";
    case Reason::slotCount: return "slotCount";
    case Reason::groupSize: return "groupSize";
    case Reason::nestedGroup: return "nestedGroup";
    case Reason::duplicateSliceID: return "duplicateSliceID";
    case Reason::conflictingKnob: return "conflictingKnob";
    case Reason::invalidPayload: return "invalidPayload";
    }
    // Reached only by a value outside the enum; what() is then empty.
    return {};
}

} // namespace orvane
