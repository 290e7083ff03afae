/*
 * Pins down the preset rings for app families slot by slot, and the rule that picks them for an
 * app. The browser and design presets are fixed, while media and code are built for a bundle
 * identifier, because some of their slots depend on the app. AppRings::rings ties this together:
 * it gets the family from the settings and returns that family's preset followed by the everyday
 * ring, or the everyday ring alone when there is no family. Slots are compared by position, so
 * their order is part of the contract.
 */
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/AppRings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

// Reduces a ring to its slot identifiers in ring order, so a failed comparison prints readable
// names.
std::vector<std::string> slotIDs(const Ring& ring) {
    std::vector<std::string> ids;
    for (const auto& slot : ring.slots()) ids.push_back(slot.id);
    return ids;
}

TEST(AppRings, FixedPresetsSlotBySlot) {
    const Ring& browser = AppRings::browser();
    EXPECT_EQ(browser.name(), "Browser");
    EXPECT_EQ(slotIDs(browser), (std::vector<std::string>{"newTab", "reopenTab", "tabs", "zoom", "closeTab", "scrub",
                                                          "volume", "snap"}));
    EXPECT_EQ(browser.centerKnob(), KnobLibrary::knob("tabs"));
    // The list above compares identifiers only. Whole-slice checks like this one also cover title,
    // symbol and what the slot does.
    EXPECT_EQ(browser.slots()[7], ActionLibrary::windowSnapGroup("snap"));

    const Ring& design = AppRings::design();
    EXPECT_EQ(design.name(), "Design");
    EXPECT_EQ(slotIDs(design), (std::vector<std::string>{"undo", "zoom", "brush", "screenshot", "snap", "hideOthers",
                                                         "volume", "darkMode"}));
    EXPECT_EQ(design.centerKnob(), KnobLibrary::knob("undo"));
    // The slot gets its own title while its identifier stays undo, as the list above expects.
    EXPECT_EQ(design.slots()[0], KnobLibrary::slice("undo", "Time Travel"));
    const RingSlice& brush = design.slots()[2];
    EXPECT_EQ(brush.title, "Brush Size");
    EXPECT_EQ(brush.symbol, "paintbrush.pointed");
    // This knob is spelled out in full instead of being looked up by name. Its 0 lies midway
    // between -1000 and 1000, which leaves equal room both ways. Two keystrokes without modifiers
    // are set, and the third place stays empty.
    EXPECT_EQ(brush.kind, RingSlice::Kind::knob(RingKnob("brush", "steps", 0, {-1000, 1000}, 1, {},
                                                         KnobShortcuts{{33, M{}}, {30, M{}}, std::nullopt})));
}

TEST(AppRings, MediaPresetBringsThePlayerForward) {
    const Ring media = AppRings::media("com.apple.Music");
    EXPECT_EQ(media.name(), "Media");
    EXPECT_EQ(slotIDs(media), (std::vector<std::string>{"playPause", "volume", "nextTrack", "outputMute", "seek",
                                                        "player", "previousTrack", "brightness"}));
    EXPECT_EQ(media.centerKnob(), KnobLibrary::knob("volume"));
    EXPECT_EQ(media.slots()[4].kind, RingSlice::Kind::knob(KnobLibrary::seek()));
    EXPECT_EQ(media.slots()[4].symbol, "waveform.path");
    const RingSlice& player = media.slots()[5];
    EXPECT_EQ(player.title, "Show Player");
    EXPECT_EQ(player.symbol, "macwindow");
    // The action targets the identifier passed to media, so a ring built for one player cannot
    // serve another.
    EXPECT_EQ(player.kind, RingSlice::Kind::action(RingAction::app("com.apple.Music")));
}

TEST(AppRings, MediaPresetLeavesThePlayerSlotEmptyForAnAppItCannotOpen) {
    // Such identifiers reach the preset from a hand-edited settings file's per-app choices.
    for (const char* bundleID : {"", "nodots", ".com.example", "com.example.", "com.exämple.player", "com example.a"}) {
        SCOPED_TRACE(bundleID);
        const Ring media = AppRings::media(bundleID);
        // The slot keeps its place and its identifier when it is empty, so the slots around it do
        // not shift.
        EXPECT_EQ(media.slots()[5], RingSlice::empty("player"));
        EXPECT_EQ(media.slots()[0], ActionLibrary::slice("playPause"));
    }
    AppRingSettings settings;
    // A custom choice selects a family without judging the identifier, so a malformed one gets as
    // far as the preset. The fallback therefore has to hold on the whole path through rings, not
    // just in a direct call to media.
    settings.custom.emplace("not a bundle id", AppRingChoice::media);
    const auto rings = AppRings::rings("not a bundle id", settings);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].slots()[5], RingSlice::empty("player"));
}

TEST(AppRings, CodePresetAdaptsRunAndBuildToTheEditor) {
    // In each row run and build are either both set or both empty. The checks below rely on that:
    // they test run and then dereference build as well.
    struct Case {
        const char* bundleID;
        std::optional<KeyChord> run;
        std::optional<KeyChord> build;
    } cases[] = {
        {"com.apple.dt.Xcode", KeyChord{15, M::command}, KeyChord{11, M::command}},
        {"com.microsoft.VSCode", KeyChord{96, M{}}, KeyChord{11, M::command | M::shift}},
        {"com.todesktop.230313mzl4w4u92", KeyChord{96, M{}}, KeyChord{11, M::command | M::shift}},
        {"com.google.antigravity-ide", KeyChord{96, M{}}, KeyChord{11, M::command | M::shift}},
        {"com.jetbrains.pycharm", KeyChord{15, M::control}, KeyChord{101, M::command}},
        {"com.apple.Notes", std::nullopt, std::nullopt},
        {"com.microsoft.vscode", std::nullopt, std::nullopt}, // identifiers compare case-sensitively
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundleID);
        const Ring code = AppRings::code(c.bundleID);
        EXPECT_EQ(code.name(), "Code & Docs");
        EXPECT_EQ(code.centerKnob(), KnobLibrary::knob("undo"));
        EXPECT_EQ(code.slots()[1], KnobLibrary::slice("zoom", "Editor Zoom"));
        const RingSlice& run = code.slots()[2];
        const RingSlice& build = code.slots()[4];
        if (c.run) {
            EXPECT_EQ(slotIDs(code), (std::vector<std::string>{"undo", "zoom", "run", "snap", "build", "darkMode",
                                                               "volume", "screenshot"}));
            EXPECT_EQ(run.title, "Run");
            EXPECT_EQ(run.symbol, "play");
            EXPECT_EQ(run.kind, RingSlice::Kind::action(RingAction::keystroke(*c.run)));
            EXPECT_EQ(build.title, "Build");
            EXPECT_EQ(build.symbol, "hammer");
            EXPECT_EQ(build.kind, RingSlice::Kind::action(RingAction::keystroke(*c.build)));
        } else {
            // Without known shortcuts for the app, slots 2 and 4 hold system actions that do not
            // depend on its key bindings.
            EXPECT_EQ(run, ActionLibrary::slice("missionControl"));
            EXPECT_EQ(build, ActionLibrary::slice("hideOthers"));
        }
    }
}

TEST(AppRings, RingsForAnApp) {
    AppRingSettings media;
    media.enabled = {AppRingFamily::media};
    AppRingSettings code;
    code.enabled = {AppRingFamily::code};
    AppRingSettings everything;
    everything.enabled = {AppRingFamily::browser, AppRingFamily::media, AppRingFamily::design, AppRingFamily::code};

    // Default settings enable nothing, so even a listed browser gets no preset.
    EXPECT_EQ(AppRings::rings("com.apple.Safari", {}), std::vector<Ring>{Ring::everyday()});
    // Without an app there is nothing to look up, whatever is enabled.
    EXPECT_EQ(AppRings::rings(std::nullopt, everything), std::vector<Ring>{Ring::everyday()});
    EXPECT_EQ(AppRings::rings("com.apple.Music", media),
              (std::vector<Ring>{AppRings::media("com.apple.Music"), Ring::everyday()}));
    EXPECT_EQ(AppRings::rings("com.jetbrains.pycharm", code),
              (std::vector<Ring>{AppRings::code("com.jetbrains.pycharm"), Ring::everyday()}));
    // Enabling several families still adds a single preset, since an app resolves to one family at
    // most.
    EXPECT_EQ(AppRings::rings("com.figma.Desktop", everything),
              (std::vector<Ring>{AppRings::design(), Ring::everyday()}));

    // Here the family argument decides, not the app: a music player's identifier passed along with
    // browser still gives the Browser ring.
    for (const AppRingFamily family : allCases<AppRingFamily>()) {
        EXPECT_EQ(AppRings::ring(family, "com.apple.Music").name(), title(family));
    }
}

} // namespace
} // namespace orvane
