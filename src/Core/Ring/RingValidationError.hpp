#pragma once

#include <stdexcept>
#include <string_view>

namespace orvane {

// Why a Ring or a Knob could not be built. It carries no user text: the Ring builder words the reason.
class RingValidationError : public std::runtime_error {
public:
    enum class Reason { invalidKnob, slotCount, groupSize, nestedGroup, duplicateSliceID, conflictingKnob, invalidPayload };

    explicit RingValidationError(Reason reason);

    Reason reason() const { return reason_; }
    static std::string_view name(Reason reason);

private:
    Reason reason_;
};

} // namespace orvane
