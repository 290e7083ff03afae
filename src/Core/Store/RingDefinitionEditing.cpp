#include "Core/Store/RingDefinition.hpp"

#include <utility>

namespace orvane {
namespace {

// The children of a plain Group (a Smart Group's are not stored), or null.
const std::vector<SliceDefinition>* groupChildren(const std::vector<SliceDefinition>& slots, int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return nullptr;
    return slots[static_cast<std::size_t>(slot)].content.asGroup();
}

bool isIndex(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

} // namespace

bool SliceContent::isGroup() const {
    return std::holds_alternative<Group>(value_) || std::holds_alternative<Smart>(value_);
}

std::set<std::string> RingDefinition::allIDs(std::optional<int> excludingSlot) const {
    std::set<std::string> ids;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (excludingSlot && *excludingSlot == static_cast<int>(i)) continue;
        ids.insert(slots[i].id);
        if (const auto* children = slots[i].content.asGroup()) {
            for (const auto& child : *children) ids.insert(child.id);
        }
    }
    return ids;
}

std::string RingDefinition::unique(const std::string& wanted, const std::set<std::string>& taken) {
    const std::string base = wanted.empty() ? "slice" : wanted;
    if (!taken.count(base)) return base;
    for (std::size_t n = 2;; ++n) {
        auto candidate = base + "-" + std::to_string(n);
        if (!taken.count(candidate)) return candidate;
    }
}

void RingDefinition::swapSlots(int first, int second) {
    if (!isIndex(first, slots.size()) || !isIndex(second, slots.size()) || first == second) return;
    std::swap(slots[static_cast<std::size_t>(first)], slots[static_cast<std::size_t>(second)]);
}

int RingDefinition::moveSlot(int index, int offset) {
    if (!isIndex(index, slots.size())) return index;
    const int target = ((index + offset % 8) % 8 + 8) % 8;
    swapSlots(index, target);
    return target;
}

void RingDefinition::place(SliceDefinition slice, int index) {
    if (!isIndex(index, slots.size())) return;
    const auto taken = allIDs(index);
    slice.id = unique(slice.id, taken);
    if (const auto* children = slice.content.asGroup()) {
        auto inUse = taken;
        inUse.insert(slice.id);
        auto renamed = *children;
        for (auto& child : renamed) {
            child.id = unique(child.id, inUse);
            inUse.insert(child.id);
        }
        slice.content = SliceContent::group(std::move(renamed));
    }
    slots[static_cast<std::size_t>(index)] = std::move(slice);
}

void RingDefinition::clearSlot(int index) {
    if (!isIndex(index, slots.size())) return;
    slots[static_cast<std::size_t>(index)] =
        SliceDefinition::empty(unique(id + ".slot" + std::to_string(index), allIDs(index)));
}

void RingDefinition::addChild(SliceDefinition child, int slot) {
    const auto* children = groupChildren(slots, slot);
    if (!children || children->size() > 7 || child.content.isGroup()) return;
    child.id = unique(child.id, allIDs());
    auto grown = *children;
    grown.push_back(std::move(child));
    slots[static_cast<std::size_t>(slot)].content = SliceContent::group(std::move(grown));
}

void RingDefinition::removeChild(int child, int slot) {
    const auto* children = groupChildren(slots, slot);
    if (!children || !isIndex(child, children->size())) return;
    auto shrunk = *children;
    shrunk.erase(shrunk.begin() + child);
    slots[static_cast<std::size_t>(slot)].content = SliceContent::group(std::move(shrunk));
}

void RingDefinition::moveChild(int child, int offset, int slot) {
    const auto* children = groupChildren(slots, slot);
    if (!children || !isIndex(child, children->size())) return;
    const long long target = static_cast<long long>(child) + offset;
    if (target < 0 || target >= static_cast<long long>(children->size()) || target == child) return;
    auto moved = *children;
    std::swap(moved[static_cast<std::size_t>(child)], moved[static_cast<std::size_t>(target)]);
    slots[static_cast<std::size_t>(slot)].content = SliceContent::group(std::move(moved));
}

void RingDefinition::replaceChild(int child, int slot, SliceDefinition slice) {
    const auto* children = groupChildren(slots, slot);
    if (!children || !isIndex(child, children->size()) || slice.content.isGroup()) return;
    auto replaced = *children;
    replaced[static_cast<std::size_t>(child)] = std::move(slice);
    slots[static_cast<std::size_t>(slot)].content = SliceContent::group(std::move(replaced));
}

} // namespace orvane
