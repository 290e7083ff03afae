/*
 * Builds the Rings for an app's family and puts them ahead of the Everyday Ring. rings() asks the
 * settings for a family, and ring() then picks the preset, using the app identifier where the
 * preset depends on it. List order is the position on the Ring, slot 0 first. Ring's constructor
 * checks each preset, so an edit must keep eight slots with distinct slice IDs.
 */
#include "Core/Ring/AppRings.hpp"

#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"

#include <string>
#include <utility>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

RingSlice action(std::string_view id) {
    return ActionLibrary::slice(id);
}

RingSlice knob(std::string_view id, std::optional<std::string> title = std::nullopt) {
    return KnobLibrary::slice(id, std::move(title));
}

RingSlice snap() {
    return ActionLibrary::windowSnapGroup("snap");
}

// Makes a slice from parts given here instead of a catalog entry; fields that are not passed in,
// such as badge and tint, keep their defaults.
RingSlice custom(std::string id, std::string title, std::string symbol, RingSlice::Kind kind) {
    RingSlice slice;
    slice.id = std::move(id);
    slice.title = std::move(title);
    slice.symbol = std::move(symbol);
    slice.kind = std::move(kind);
    return slice;
}

// Holding both keystrokes together means an editor has either both or neither, so code() swaps its
// two slots as a pair.
struct EditorChords {
    KeyChord run;
    KeyChord build;
};

// Exact identifiers first, the JetBrains prefix last.
std::optional<EditorChords> editorChords(std::string_view bundleID) {
    // These identifiers are also listed in AppRingFamily's code set. An editor added only there
    // still gets the Code & Docs preset, but with the general actions in place of Run and Build.
    constexpr std::string_view vsCodeLike[] = {"com.microsoft.VSCode", "com.microsoft.VSCodeInsiders",
                                               "com.todesktop.230313mzl4w4u92", "com.google.antigravity",
                                               "com.google.antigravity-ide"};
    if (bundleID == "com.apple.dt.Xcode") return EditorChords{{15, M::command}, {11, M::command}};
    for (const auto id : vsCodeLike) {
        // Key 96 is F5 in KeyChord's name table, so Run is plain F5 for these editors.
        if (bundleID == id) return EditorChords{{96, M{}}, {11, M::command | M::shift}};
    }
    // Repeats the prefix that covers() accepts for code; the two must change together. Key 101 is
    // F9 in KeyChord's name table.
    if (bundleID.starts_with("com.jetbrains.")) return EditorChords{{15, M::control}, {101, M::command}};
    return std::nullopt;
}

} // namespace

const Ring& AppRings::browser() {
    // Built and checked on the first call, then shared by reference. A hub Knob whose ID also
    // appears in a slot must equal that slot's Knob, which is why both are taken from KnobLibrary.
    static const Ring ring("Browser",
                           {action("newTab"), action("reopenTab"), knob("tabs"), knob("zoom"), action("closeTab"),
                            knob("scrub"), knob("volume"), snap()},
                           KnobLibrary::knob("tabs"));
    return ring;
}

const Ring& AppRings::design() {
    // The lambda lets the Knob be put together in steps while the whole still runs only once, as
    // the static's initializer.
    static const Ring ring = [] {
        // The order is decrease, increase, press: key 33 steps down, key 30 steps up, both without
        // modifiers, and there is no press keystroke.
        const KnobShortcuts brackets{{33, M{}}, {30, M{}}, std::nullopt};
        const RingKnob brush("brush", "steps", 0, {-1000, 1000}, 1, {}, brackets, std::nullopt);
        return Ring("Design",
                    {knob("undo", "Time Travel"), knob("zoom"),
                     custom("brush", "Brush Size", "paintbrush.pointed", RingSlice::Kind::knob(brush)),
                     action("screenshot"), snap(), action("hideOthers"), knob("volume"), action("darkMode")},
                    KnobLibrary::knob("undo"));
    }();
    return ring;
}

Ring AppRings::media(std::string_view bundleID) {
    // The identifier comes from the frontmost app or a hand-edited settings file; one that could not be opened
    // leaves the slot empty instead of failing the whole preset.
    const auto bringForward = RingAction::app(std::string(bundleID));
    // Validity has to be tested before the Ring is built, because its constructor throws
    // invalidPayload for an invalid Action. Both branches use the ID "player".
    RingSlice player = bringForward.isValid()
                           ? custom("player", "Show Player", "macwindow", RingSlice::Kind::action(bringForward))
                           : RingSlice::empty("player");
    return Ring("Media",
                {action("playPause"), knob("volume"), action("nextTrack"), action("outputMute"),
                 custom("seek", "Seek", "waveform.path", RingSlice::Kind::knob(KnobLibrary::seek())),
                 std::move(player), action("previousTrack"), knob("brightness")},
                KnobLibrary::knob("volume"));
}

Ring AppRings::code(std::string_view bundleID) {
    const auto chords = editorChords(bundleID);
    // An app without known chords, such as com.apple.TextEdit, gets missionControl here and
    // hideOthers in the build slot. A replacement fallback must not repeat another slot's slice
    // ID, or the constructor throws duplicateSliceID.
    RingSlice run = chords ? custom("run", "Run", "play", RingSlice::Kind::action(RingAction::keystroke(chords->run)))
                           : action("missionControl");
    RingSlice build = chords ? custom("build", "Build", "hammer",
                                      RingSlice::Kind::action(RingAction::keystroke(chords->build)))
                             : action("hideOthers");
    return Ring("Code & Docs",
                {knob("undo"), knob("zoom", "Editor Zoom"), std::move(run), snap(), std::move(build),
                 action("darkMode"), knob("volume"), action("screenshot")},
                KnobLibrary::knob("undo"));
}

// Returns by value, so the shared browser and design Rings are copied and the caller owns the
// result.
Ring AppRings::ring(AppRingFamily family, std::string_view bundleID) {
    switch (family) {
    case AppRingFamily::browser: return browser();
    case AppRingFamily::media: return media(bundleID);
    case AppRingFamily::design: return design();
    case AppRingFamily::code: return code(bundleID);
    }
    return browser();
}

std::vector<Ring> AppRings::rings(std::optional<std::string_view> bundleID, const AppRingSettings& settings) {
    // The check guards the dereference below. With media enabled and no choice of its own,
    // "com.spotify.client" gives [Media, Everyday]; no identifier gives [Everyday].
    if (bundleID) {
        if (const auto family = settings.family(bundleID)) return {ring(*family, *bundleID), Ring::everyday()};
    }
    return {Ring::everyday()};
}

} // namespace orvane
