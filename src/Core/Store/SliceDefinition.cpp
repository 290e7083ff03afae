/*
 * Describes a slice of a Ring as it is stored: an ID, a title, a symbol, an optional tint and a
 * content that is one of five cases. Contents are made by the factories and read through accessors
 * that return nothing for a different case. A group holds slices again, so the JSON functions of
 * the two types call each other down the tree. The action and knob factories of SliceDefinition
 * fill in title and symbol from what the ID refers to.
 */
#include "Core/Store/SliceDefinition.hpp"

#include "Base/Support/Overloaded.hpp"
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/StoredList.hpp"

#include <array>

namespace orvane {
namespace {

// These names must match those written by toJson and tested in fromJson. One added here without a
// branch in fromJson would be read as empty.
constexpr std::array<const char*, 5> kCaseNames{"action", "knob", "group", "smart", "empty"};

// Without an ID of its own the slice takes the Knob's, so two slices made that way for one Knob
// share an ID. A caller that needs them distinct passes one.
SliceDefinition titled(std::string_view knobID, std::optional<std::string> id, std::string title,
                       std::string symbol) {
    SliceDefinition slice;
    slice.id = id.value_or(std::string(knobID));
    slice.title = std::move(title);
    slice.symbol = std::move(symbol);
    slice.content = SliceContent::knob(std::string(knobID));
    return slice;
}

} // namespace

bool SliceContent::Group::operator==(const Group& other) const {
    return children == other.children;
}

SliceContent::SliceContent(Value value) : value_(std::move(value)) {}

SliceContent SliceContent::action(RingAction action) {
    return SliceContent(Action{std::move(action)});
}

SliceContent SliceContent::knob(std::string id) {
    return SliceContent(Knob{std::move(id)});
}

SliceContent SliceContent::group(std::vector<SliceDefinition> children) {
    return SliceContent(Group{std::move(children)});
}

SliceContent SliceContent::smart(SmartGroup group) {
    return SliceContent(Smart{group});
}

SliceContent SliceContent::empty() {
    return SliceContent(Empty{});
}

// The pointer leads into this content and is good only until the content is replaced or destroyed.
// The same holds for asKnob and asGroup.
const RingAction* SliceContent::asAction() const {
    const auto* a = std::get_if<Action>(&value_);
    return a ? &a->action : nullptr;
}

const std::string* SliceContent::asKnob() const {
    const auto* k = std::get_if<Knob>(&value_);
    return k ? &k->id : nullptr;
}

const std::vector<SliceDefinition>* SliceContent::asGroup() const {
    const auto* g = std::get_if<Group>(&value_);
    return g ? &g->children : nullptr;
}

std::optional<SmartGroup> SliceContent::asSmart() const {
    const auto* s = std::get_if<Smart>(&value_);
    return s ? std::optional(s->group) : std::nullopt;
}

// Each case becomes its name with the value under "_0": a Knob "k1" is written as case "knob" with
// the payload {"_0": "k1"}. A new case without a lambda here doesn't compile.
json::Json SliceContent::toJson() const {
    return std::visit(
        Overloaded{
            [](const Action& c) { return json::unionValue("action", {{"_0", c.action.toJson()}}); },
            [](const Knob& c) { return json::unionValue("knob", {{"_0", c.id}}); },
            [](const Group& c) {
                return json::unionValue(
                    "group", {{"_0", stored::array(c.children, [](const SliceDefinition& s) { return s.toJson(); })}});
            },
            [](const Smart& c) { return json::unionValue("smart", {{"_0", std::string(rawValue(c.group))}}); },
            [](const Empty&) { return json::unionValue("empty"); },
        },
        value_);
}

SliceContent SliceContent::fromJson(const json::Json& value) {
    const auto [name, payload] = json::unionCase(value, kCaseNames);
    const auto& p = *payload;
    if (name == "action") return action(json::member(p, "_0", RingAction::fromJson));
    if (name == "knob") return knob(json::requiredString(p, "_0"));
    if (name == "group") return group(stored::list(json::required(p, "_0"), "_0", SliceDefinition::fromJson));
    if (name == "smart") return smart(json::asRawValue(json::required(p, "_0"), "smart", smartGroupFromRaw));
    // Of the names in kCaseNames only "empty" is left at this point, and its payload is not looked
    // at.
    return empty();
}

// Title, tint and content keep the defaults of the struct.
SliceDefinition SliceDefinition::empty(std::string id) {
    SliceDefinition slice;
    slice.id = std::move(id);
    slice.symbol = "circle.dotted";
    return slice;
}

// An ID the catalog doesn't have gives nullopt. Otherwise the catalog's title and symbol are
// stored in the slice, which takes the Action's ID when none is passed.
std::optional<SliceDefinition> SliceDefinition::action(std::string_view actionID, std::optional<std::string> id) {
    const auto* entry = ActionLibrary::entry(actionID);
    if (!entry) return std::nullopt;
    SliceDefinition slice;
    slice.id = id.value_or(entry->id);
    slice.title = entry->title;
    slice.symbol = entry->symbol;
    slice.content = SliceContent::action(RingAction::system(entry->id));
    return slice;
}

std::optional<SliceDefinition> SliceDefinition::knob(std::string_view knobID, std::optional<std::string> id,
                                                     const KnobsFile& knobs) {
    // The order decides which Knob wins: the catalog, then seek, then the user's Custom Knobs. A
    // Custom Knob that shares an ID with either of the first two is not reached. Moving `id` in
    // several places is fine because each move returns at once.
    if (const auto* entry = KnobLibrary::entry(knobID)) {
        return titled(knobID, std::move(id), entry->title, entry->symbol);
    }
    if (knobID == KnobLibrary::seek().id()) return titled(knobID, std::move(id), "Seek", "waveform.path");
    for (const auto& custom : knobs.custom) {
        if (custom.id == knobID) return titled(knobID, std::move(id), custom.title, custom.symbol);
    }
    return std::nullopt;
}

json::Json SliceDefinition::toJson() const {
    json::Json out{{"id", id}, {"title", title}, {"symbol", symbol}, {"content", content.toJson()}};
    // Written only when set, so a slice without a tint has no such key and reads back without one.
    if (tint) out["tint"] = std::string(rawValue(*tint));
    return out;
}

SliceDefinition SliceDefinition::fromJson(const json::Json& value) {
    json::requireObject(value);
    SliceDefinition out;
    out.id = json::requiredString(value, "id");
    out.title = json::requiredString(value, "title");
    out.symbol = json::requiredString(value, "symbol");
    // The tint is the one member that may be absent; the others are asked for as required.
    if (const auto* tint = json::optional(value, "tint")) {
        out.tint = json::asRawValue(*tint, "tint", ringPaletteFromRaw);
    }
    out.content = json::member(value, "content", SliceContent::fromJson);
    return out;
}

} // namespace orvane
