/*
 * Builds slice kinds and reads them back, and derives changed copies of slices. Each factory wraps
 * its payload in one variant alternative, and the matching accessor returns a pointer into the
 * kind, or null when another alternative is held. The copying methods leave the original slice
 * untouched.
 */
#include "Core/Ring/RingSlice.hpp"

namespace orvane {

// Comparing the vectors needs the complete RingSlice; child order counts, and nested groups
// compare recursively.
bool RingSliceKind::Group::operator==(const Group& other) const {
    return children == other.children;
}

RingSliceKind::RingSliceKind(Value value) : value_(std::move(value)) {}

RingSliceKind RingSliceKind::action(RingAction action) {
    return RingSliceKind(Action{std::move(action)});
}

RingSliceKind RingSliceKind::knob(RingKnob knob) {
    return RingSliceKind(Knob{std::move(knob)});
}

RingSliceKind RingSliceKind::group(std::vector<RingSlice> children) {
    return RingSliceKind(Group{std::move(children)});
}

RingSliceKind RingSliceKind::level(RingKnob knob) {
    return RingSliceKind(Level{std::move(knob)});
}

RingSliceKind RingSliceKind::empty() {
    return RingSliceKind(Empty{});
}

const RingAction* RingSliceKind::asAction() const {
    const auto* c = std::get_if<Action>(&value_);
    return c ? &c->action : nullptr;
}

const RingKnob* RingSliceKind::asKnob() const {
    const auto* c = std::get_if<Knob>(&value_);
    return c ? &c->knob : nullptr;
}

const std::vector<RingSlice>* RingSliceKind::asGroup() const {
    const auto* c = std::get_if<Group>(&value_);
    return c ? &c->children : nullptr;
}

const RingKnob* RingSliceKind::asLevel() const {
    const auto* c = std::get_if<Level>(&value_);
    return c ? &c->knob : nullptr;
}

// The kind is left at its default, which is already Empty.
RingSlice RingSlice::empty(std::string id) {
    RingSlice slice;
    slice.id = std::move(id);
    slice.symbol = "circle.dotted";
    return slice;
}

// Passing no reason clears the old one, making the copy available.
RingSlice RingSlice::withKind(Kind newKind, std::optional<std::string> newUnavailable) const {
    RingSlice copy = *this;
    copy.kind = std::move(newKind);
    copy.unavailable = std::move(newUnavailable);
    return copy;
}

RingSlice RingSlice::withTitle(std::optional<std::string> newTitle, std::optional<std::string> newUnavailable,
                               std::optional<std::string> newDetail) const {
    RingSlice copy = *this;
    // A missing title keeps the old one, whereas a missing reason or detail erases it, so a caller
    // must pass those again to keep them.
    if (newTitle) copy.title = std::move(*newTitle);
    copy.unavailable = std::move(newUnavailable);
    copy.detail = std::move(newDetail);
    return copy;
}

} // namespace orvane
