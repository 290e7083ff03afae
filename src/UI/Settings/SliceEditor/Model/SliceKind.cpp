/*
 * Links three views of a slice's type: the kind, its title and the content that a stored slice
 * holds. Titles are turned back into kinds by searching the same title function, so there is one
 * list of names to maintain. kindOf works out the kind from the content, and sliceTemplate goes
 * the other way and builds starting content for a kind. The two must agree, because changeKind
 * compares kindOf's result with the picked kind to decide whether anything changes.
 */
#include "UI/Settings/SliceEditor/Model/SliceKind.hpp"

#include "Core/Store/KnobsFile.hpp"

#include <algorithm>
#include <variant>

namespace orvane {

namespace {

// Sets these four fields and leaves the rest at their defaults; changeKind relies on that when it
// puts the old tint back.
SliceDefinition kindTemplate(std::string id, std::string title, std::string symbol, SliceContent content) {
    SliceDefinition slice;
    slice.id = std::move(id);
    slice.title = std::move(title);
    slice.symbol = std::move(symbol);
    slice.content = std::move(content);
    return slice;
}

} // namespace

// The switch has no default case, so a compiler that warns about unhandled enumerators can point
// out a newly added kind. The return after it covers a value outside the enumeration.
std::string_view title(SliceKind kind) {
    switch (kind) {
    case SliceKind::action: return "Action";
    case SliceKind::knob: return "Knob";
    case SliceKind::keystroke: return "Keystroke";
    case SliceKind::app: return "App";
    // The Linux desktop has no shortcuts app of its own; the kind keeps the name the stored slice has.
    case SliceKind::shortcut: return "Shortcut";
    case SliceKind::folder: return "Folder";
    case SliceKind::link: return "Link";
    case SliceKind::group: return "Group";
    case SliceKind::smart: return "Smart Group";
    case SliceKind::scene: return "Scene";
    case SliceKind::menu: return "App Menu Command";
    case SliceKind::empty: return "Empty";
    }
    return "Empty";
}

std::optional<SliceKind> sliceKindFromTitle(std::string_view text) {
    // The comparison is exact and case-sensitive: "Smart Group" gives smart, "smart group" gives
    // nothing. The titles must stay distinct, since the first match wins.
    for (const SliceKind kind : allCases<SliceKind>()) {
        if (title(kind) == text) return kind;
    }
    return std::nullopt;
}

std::vector<SliceKind> offeredKinds(bool allowsGroup) {
    std::vector<SliceKind> kinds;
    // Follows the order of EnumCases, which is therefore the picker's order. Without groups, ten
    // of the twelve kinds remain.
    for (const SliceKind kind : allCases<SliceKind>()) {
        if (allowsGroup || (kind != SliceKind::group && kind != SliceKind::smart)) kinds.push_back(kind);
    }
    return kinds;
}

SliceKind kindOf(const SliceDefinition& slice) {
    const SliceContent& content = slice.content;
    // Knob, Group and Smart Group are kinds of content in their own right. What is left is either
    // an action, whose type decides the kind, or no action at all, which counts as empty.
    if (content.asKnob()) return SliceKind::knob;
    if (content.asGroup()) return SliceKind::group;
    if (content.asSmart()) return SliceKind::smart;
    const RingAction* action = content.asAction();
    if (!action) return SliceKind::empty;
    // The branch is chosen at compile time for each alternative of the action. The last one is a
    // catch-all, so a new alternative without a branch of its own would be reported as menu.
    return std::visit(
        [](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, RingAction::System>) return SliceKind::action;
            else if constexpr (std::is_same_v<T, RingAction::Keystroke>) return SliceKind::keystroke;
            else if constexpr (std::is_same_v<T, RingAction::App>) return SliceKind::app;
            else if constexpr (std::is_same_v<T, RingAction::Shortcut>) return SliceKind::shortcut;
            else if constexpr (std::is_same_v<T, RingAction::Folder>) return SliceKind::folder;
            else if constexpr (std::is_same_v<T, RingAction::Link>) return SliceKind::link;
            else if constexpr (std::is_same_v<T, RingAction::Scene>) return SliceKind::scene;
            else return SliceKind::menu;
        },
        action->value());
}

SliceDefinition sliceTemplate(SliceKind kind, const std::string& id, const std::string& homeFolder) {
    switch (kind) {
    // The result is dereferenced unchecked here and in the knob case, so both identifiers must
    // stay ones for which the factory returns a value.
    case SliceKind::action: return *SliceDefinition::action("darkMode", id);
    case SliceKind::knob: return *SliceDefinition::knob("volume", id, KnobsFile{});
    case SliceKind::keystroke:
        return kindTemplate(id, "Shortcut", "command",
                            SliceContent::action(RingAction::keystroke({8, KeyChord::Modifiers::command})));
    case SliceKind::app:
        return kindTemplate(id, "Files", "app", SliceContent::action(RingAction::app("org.gnome.Nautilus")));
    case SliceKind::shortcut:
        return kindTemplate(id, "Shortcut", "square.2.layers.3d",
                            SliceContent::action(RingAction::shortcut("My Shortcut")));
    case SliceKind::folder: {
        // Trailing slashes are removed so the joined path has a single one: "/home/user/" becomes
        // "/home/user/Downloads". An empty home and "/" both give "/Downloads".
        std::string home = homeFolder;
        while (home.size() > 1 && home.back() == '/') home.pop_back();
        const std::string path = (home.empty() || home == "/" ? std::string() : home) + "/Downloads";
        return kindTemplate(id, "Downloads", "folder", SliceContent::action(RingAction::folder(path)));
    }
    case SliceKind::link: return kindTemplate(id, "Link", "link", SliceContent::action(RingAction::link(kDefaultLink)));
    // A new Group starts without children.
    case SliceKind::group: return kindTemplate(id, "Group", "square.grid.2x2", SliceContent::group({}));
    case SliceKind::smart:
        return kindTemplate(id, "Sound Outputs", "hifispeaker.2", SliceContent::smart(SmartGroup::outputs));
    case SliceKind::scene:
        // Four steps, which is the most a scene may hold, so the scene editor offers no further
        // step until one is removed.
        return kindTemplate(id, "Deep Focus", "square.3.layers.3d",
                            SliceContent::action(RingAction::scene(
                                {SceneStep::level("dimmer", 55), SceneStep::level("timer", 25),
                                 SceneStep::action("hideOthers"), SceneStep::level("volume", 30)})));
    case SliceKind::menu:
        return kindTemplate(id, "New Window", "menubar.rectangle",
                            SliceContent::action(RingAction::menu("org.gnome.Nautilus", {"File", "New Window"})));
    case SliceKind::empty: return kindTemplate(id, "", "circle.dotted", SliceContent::empty());
    }
    return SliceDefinition::empty(id);
}

} // namespace orvane
