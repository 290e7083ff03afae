/*
 * Compiles a stored Ring into a Ring or throws a RingStoreError with a sentence for the user.
 * build checks the outer fields first, then turns the slots into slices through compileSlice,
 * which calls itself for Groups and asks the KnobFinder for Knobs. A RingValidationError thrown
 * during that last stage is worded by reason and prefixed with the Ring's name.
 */
#include "Core/Store/RingBuilder.hpp"

#include "Base/Support/Text.hpp"
#include "Core/Ring/SmartGroup.hpp"
#include "Core/Store/KnobFinder.hpp"
#include "Core/Store/RingDefinition.hpp"
#include "Core/Store/RingStoreError.hpp"

namespace orvane {
namespace {

constexpr std::size_t kMaxRingIDLength = 64;
constexpr std::size_t kMaxSliceIDLength = 96;
constexpr std::size_t kMaxTitleLength = 40;
constexpr std::size_t kMaxSymbolLength = 64;

std::string quoted(const std::string& name) {
    return "“" + name + "”";
}

bool hasLength(const std::string& text, std::size_t min, std::size_t max) {
    // Fewer bytes than min can't hold min characters. Longer text is counted in characters: twenty
    // emoji of four bytes are 80 bytes but fit a limit of 40.
    if (text.size() < min) return false;
    // A character takes at least one byte, so short text needs no counting.
    if (text.size() <= max) return true;
    const auto count = text::graphemeCount(text);
    return count >= min && count <= max;
}

// Compiles one slice and, for a Group, its children. The Ring's name serves the error sentences
// only. Depth isn't checked here: a Group inside a Group compiles like any other, and refusing it
// is left to the compiled form's own checks.
RingSlice compileSlice(const SliceDefinition& stored, const std::string& ringName, const KnobFinder& knobs) {
    if (!hasLength(stored.id, 1, kMaxSliceIDLength) || !hasLength(stored.title, 0, kMaxTitleLength) ||
        !hasLength(stored.symbol, 1, kMaxSymbolLength)) {
        throw RingStoreError::invalid("A slice in " + quoted(ringName) +
                                      " has an empty or too-long ID, title or symbol");
    }
    // A smart slice is built whole by preview, so the code below handles just actions, Knobs and
    // Groups.
    if (const auto smart = stored.content.asSmart()) {
        return preview(*smart, stored.id, stored.title, stored.symbol, stored.tint);
    }
    RingSlice slice;
    slice.id = stored.id;
    slice.title = stored.title;
    slice.symbol = stored.symbol;
    slice.tint = stored.tint;
    if (const auto* action = stored.content.asAction()) {
        slice.kind = RingSlice::Kind::action(*action);
    } else if (const auto* knobID = stored.content.asKnob()) {
        slice.kind = RingSlice::Kind::knob(knobs.knob(*knobID));
    } else if (const auto* children = stored.content.asGroup()) {
        std::vector<RingSlice> compiled;
        compiled.reserve(children->size());
        for (const auto& child : *children) compiled.push_back(compileSlice(child, ringName, knobs));
        slice.kind = RingSlice::Kind::group(std::move(compiled));
    }
    return slice;
}

} // namespace

Ring RingBuilder::build(const RingDefinition& definition, const KnobsFile& knobs) {
    return build(definition, KnobFinder(knobs));
}

Ring RingBuilder::build(const RingDefinition& definition, const KnobFinder& knobs) {
    // Tested apart from the length check below, which would otherwise tell the user that an empty
    // ID is too long.
    if (definition.id.empty()) throw RingStoreError::invalid("A Ring has no ID");
    if (!hasLength(definition.id, 1, kMaxRingIDLength)) {
        throw RingStoreError::invalid("A Ring ID can have at most 64 characters");
    }
    // The trimmed name is used for the length check, the messages and the finished Ring, so " Work
    // " compiles as "Work".
    const auto name = text::trimmed(definition.name);
    if (!hasLength(name, 1, kMaxNameLength)) throw RingStoreError::invalid("Ring names need 1–40 characters");
    if (definition.slots.size() != Ring::kSlotCount) {
        throw RingStoreError::invalid(quoted(name) + " needs exactly eight slots");
    }
    for (const auto& app : definition.apps) {
        // Wrapping the bundle ID in an app action applies the same validity rule that such an
        // action has.
        if (!RingAction::app(app).isValid()) {
            throw RingStoreError::invalid(quoted(name) + " lists an app that isn't a bundle ID");
        }
    }
    // A RingStoreError from compileSlice already carries its sentence and passes through; only the
    // validation error needs the Ring's name added.
    try {
        std::vector<RingSlice> slots;
        slots.reserve(definition.slots.size());
        for (const auto& stored : definition.slots) slots.push_back(compileSlice(stored, name, knobs));
        std::optional<RingKnob> center;
        if (definition.center) center = knobs.knob(*definition.center);
        return Ring(name, std::move(slots), std::move(center));
    } catch (const RingValidationError& error) {
        throw RingStoreError::invalid(quoted(name) + ": " + std::string(reason(error.reason())));
    }
}

std::string_view RingBuilder::reason(RingValidationError::Reason reason) {
    using Reason = RingValidationError::Reason;
    // With no default case, a compiler can warn when a new reason lacks its sentence.
    switch (reason) {
    case Reason::invalidKnob: return "a Knob has values outside its range";
    case Reason::slotCount: return "a Ring needs exactly eight slots";
    case Reason::groupSize: return "a Group holds at most eight slices";
    case Reason::nestedGroup: return "a Group can't hold another Group";
    case Reason::duplicateSliceID: return "two slices share an ID";
    case Reason::conflictingKnob: return "one Knob appears with two different setups";
    case Reason::invalidPayload: return "a slice's shortcut, app, folder or link isn't valid or safe";
    }
    // Reached only by a value outside the cases; the message would then end after the name and
    // colon.
    return {};
}

} // namespace orvane
