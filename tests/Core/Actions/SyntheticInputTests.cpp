/*
 * Checks which keyboard and media-key events are let through to the platform, using a simulated
 * poster that records events instead of sending them. The first three tests hand SyntheticInput a
 * poster of their own and read back what it recorded. The last one puts SystemKeyPoster on top, so
 * a chord must also pass a check of which app is in front before it reaches the same kind of
 * recorder.
 */
#include "Core/Actions/SystemKeyPoster.hpp"
#include "Core/Actions/TestApps.hpp"
#include "Platform/EventTap.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using sim::SimSyntheticInputPoster;
using Posted = SimSyntheticInputPoster::Posted;

// Takes modifiers as raw bits so that tests can build values outside the valid set; 1 | 2 comes
// out as command plus shift below.
KeyChord chord(std::uint16_t key, std::int64_t modifiers) { return KeyChord{key, KeyChord::Modifiers{modifiers}}; }

TEST(SyntheticInputTests, InvalidChordsPostNothing) {
    auto poster = std::make_shared<SimSyntheticInputPoster>();
    const SyntheticInput input(poster);
    // Key 0 with modifiers 1 is accepted in the last test, so 63 fails here on its key, and the
    // two chords with key 0 fail on modifiers 16 and -1.
    for (const auto& bad : {chord(128, 0), chord(54, 0), chord(63, 1), chord(0, 16), chord(0, -1)}) {
        EXPECT_FALSE(input.post(bad)) << bad.keyCode << " " << bad.modifiers.rawValue;
    }
    EXPECT_TRUE(poster->posted().empty());
}

TEST(SyntheticInputTests, ChordCarriesExactlyItsModifiers) {
    auto poster = std::make_shared<SimSyntheticInputPoster>();
    const SyntheticInput input(poster);
    EXPECT_TRUE(input.post(chord(17, 1 | 2))); // command-shift-T
    ASSERT_EQ(poster->posted().size(), 1u);
    EXPECT_EQ(poster->posted()[0],
              (Posted{Posted::Kind::keyChord, 17, event_flags::command | event_flags::shift, true}));

    // Key 17 was accepted above, so this false comes from the poster's failure being passed back,
    // not from validation.
    poster->failPosting();
    EXPECT_FALSE(input.post(chord(17, 0)));
}

TEST(SyntheticInputTests, MediaKeysByRawValue) {
    // Raw values on both sides of the known keys give nothing instead of the nearest key.
    EXPECT_EQ(SyntheticInput::mediaKeyFromRaw(15), std::nullopt);
    EXPECT_EQ(SyntheticInput::mediaKeyFromRaw(19), std::nullopt);
    EXPECT_EQ(SyntheticInput::mediaKeyFromRaw(17), MediaKey::next);
    for (const auto key : {MediaKey::playPause, MediaKey::next, MediaKey::previous}) {
        EXPECT_EQ(SyntheticInput::mediaKeyFromRaw(SyntheticInput::rawValue(key)), key);
    }
    auto poster = std::make_shared<SimSyntheticInputPoster>();
    EXPECT_TRUE(SyntheticInput(poster).post(MediaKey::previous));
    EXPECT_EQ(poster->posted().at(0).kind, Posted::Kind::mediaKey);
    EXPECT_TRUE(SyntheticInput::isOrvane(SyntheticInput::marker));
    // The marker must match exactly; a value one higher does not count as Orvane's own.
    EXPECT_FALSE(SyntheticInput::isOrvane(SyntheticInput::marker + 1));
}

TEST(SyntheticInputTests, KeyPosterSendsOnlyToTheAppInFront) {
    sim::SimPlatform sim;
    sim.workspace->addApp(runningApp(7, "org.example.editor"));
    sim.workspace->addApp(runningApp(8, "org.example.other"));
    SystemKeyPoster keys(sim.workspace, SyntheticInput(sim.syntheticInput));

    EXPECT_EQ(keys.frontmostPID(), std::nullopt);
    EXPECT_FALSE(keys.post(chord(0, 1), 7)); // nothing in front

    sim.workspace->bringToFront(8);
    EXPECT_EQ(keys.frontmostPID(), 8);
    EXPECT_FALSE(keys.post(chord(0, 1), 7)); // another app came forward
    EXPECT_TRUE(sim.syntheticInput->posted().empty());

    sim.workspace->bringToFront(7);
    // Same chord and pid as the two refused calls; just the app in front has changed.
    EXPECT_TRUE(keys.post(chord(0, 1), 7));
    EXPECT_FALSE(keys.post(chord(60, 0), 7)); // a modifier as the key
    EXPECT_EQ(sim.syntheticInput->posted().size(), 1u);
}

} // namespace
} // namespace orvane
