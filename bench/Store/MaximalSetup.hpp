/*
 * Builds in memory the Knobs file and the Rings file that the benchmarks encode, load and check.
 * The Rings name Custom Knobs by id, so the two files belong together and their ids must change
 * together. One shared instance is handed out as const, so a benchmark that edits a Ring works on
 * its own copy.
 */
#pragma once

#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingsFile.hpp"

#include <string>
#include <vector>

namespace orvane::bench {

// The largest setup the store accepts: 64 Custom Knobs, quick levels for every absolute catalog Knob, and 64 Custom
// Rings of eight slots, each with a full Group of Knob and Action slices and a Smart Group.
struct MaximalSetup {
    KnobsFile knobs;
    RingsFile rings;

    MaximalSetup() {
        for (int k = 0; k < 64; ++k) {
            // The ids run from custom0 to custom63, and the Ring slices below refer to Knobs by
            // them.
            const auto id = "custom" + std::to_string(k);
            knobs.custom.push_back({id, "Knob " + std::to_string(k), "dial.medium", {123, {}}, {124, {}},
                                    KeyChord{49, {}}, "Play", DetentSensitivity::fine});
        }
        for (const char* id : {"volume", "micGain", "brightness", "dimmer", "timer", "warmth", "backlight"}) {
            // Gives each Knob an entry with no levels; the lines after the loop then replace those
            // of volume with eight levels and of brightness with four.
            knobs.levels[id] = {};
        }
        knobs.levels["volume"] = {0, 10, 20, 30, 40, 60, 80, 100};
        knobs.levels["brightness"] = {-40, 0, 50, 100};
        for (int r = 0; r < 64; ++r) {
            const auto ringID = "ring" + std::to_string(r);
            auto ring = RingDefinition::blank(ringID, "Ring " + std::to_string(r));
            ring.center = "volume";
            ring.apps = {"com.example.app" + std::to_string(r)};
            std::vector<SliceDefinition> children;
            for (int c = 0; c < 8; ++c) {
                // The Ring's id in front keeps child ids apart across Rings, as in ring5.child3.
                auto child = SliceDefinition::empty(ringID + ".child" + std::to_string(c));
                child.title = "Child";
                const auto link = "https://example.com/" + std::to_string(c);
                // Odd children are Knobs, and the remainder keeps the number within the 64 that
                // exist: Ring 63 with child 1 gives 64, which wraps to custom0.
                child.content = c % 2 ? SliceContent::knob("custom" + std::to_string((r + c) % 64))
                                      : SliceContent::action(RingAction::link(link));
                children.push_back(std::move(child));
            }
            // The list is moved away here, which is fine because each Ring starts a new one.
            ring.slots[0].content = SliceContent::group(std::move(children));
            ring.slots[1].content = SliceContent::knob("volume");
            ring.slots[2].content = SliceContent::knob("brightness");
            ring.slots[3].content = SliceContent::knob("custom" + std::to_string(r));
            ring.slots[4].content = SliceContent::smart(SmartGroup::apps);
            ring.slots[5].content = SliceContent::action(RingAction::system("darkMode"));
            ring.slots[6].content = SliceContent::action(RingAction::app("com.apple.Safari"));
            ring.slots[7].content = SliceContent::knob("timer");
            rings.custom.push_back(std::move(ring));
        }
    }
};

// Built on the first call and kept until the program ends, so later calls cost no building.
inline const MaximalSetup& setup() {
    static const MaximalSetup instance;
    return instance;
}

} // namespace orvane::bench
