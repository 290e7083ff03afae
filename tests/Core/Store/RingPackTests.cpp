/*
 * Checks Ring packs: a Ring together with the Custom Knobs it uses, made from a definition and a
 * KnobsFile, written as JSON, read back from a path or file URL, and validated. File access goes
 * through a simulated file system that can be told to fail, so no real disk is involved. The
 * refusals tested for read concern the location, size and JSON shape; those for
 * RingStore::validate concern the version, the Ring and its Knobs. Most are compared by their
 * text, which messageOf extracts.
 */
#include "Core/Store/RingPack.hpp"
#include "Core/Store/RingStore.hpp"
#include "Core/Store/RingStoreError.hpp"
#include "Platform/Sim/SimFileSystem.hpp"

#include "ArrowsKnob.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

const std::filesystem::path kFile = "/home/u/Arrows.orvanering";

// A Ring using the Custom Knob "arrows" in a Group and "other" in its hub.
RingDefinition ringUsingCustomKnobs() {
    auto ring = RingDefinition::blank("R-1", "Arrows");
    ring.slots[0] = {"g", "Group", "folder", std::nullopt,
                     SliceContent::group({{"a", "Arrows", "arrow.left", std::nullopt, SliceContent::knob("arrows")}})};
    ring.center = "other";
    return ring;
}

// An empty result means that nothing was thrown, so a refusal that fails to happen shows up as a
// mismatch. Catching std::exception lets file system errors and pack refusals go through the same
// comparison.
std::string messageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(RingPack, MakeKeepsOnlyTheCustomKnobsTheRingUses) {
    // The Ring reaches arrows in slot 0 before other in the hub, while this list has them the
    // other way round, so the test can tell whose order is kept. The volume level is here to show
    // that levels don't travel with a pack.
    const KnobsFile knobs{{testing::arrowsKnob("other"), testing::arrowsKnob("unused"), testing::arrowsKnob("arrows")}, {{"volume", {10}}}};
    const auto pack = RingPack::make(ringUsingCustomKnobs(), knobs);
    EXPECT_EQ(pack.version, 1);
    ASSERT_EQ(pack.custom.size(), 2u);
    EXPECT_EQ(pack.custom[0].id, "other"); // the KnobsFile's order
    EXPECT_EQ(pack.custom[1].id, "arrows");

    const auto plain = RingPack::make(RingDefinition::everyday(), knobs);
    // The key must be present even with nothing in it, because reading refuses a pack that has no
    // custom key.
    EXPECT_EQ(plain.toJson()["custom"], json::Json::array());
    EXPECT_FALSE(plain.toJson().contains("levels"));
}

TEST(RingPack, WriteAndReadRoundTrip) {
    sim::SimFileSystem files;
    files.createDirectories("/home/u");
    const auto pack = RingPack::make(ringUsingCustomKnobs(), {{testing::arrowsKnob("arrows"), testing::arrowsKnob("other")}, {}});
    pack.write(files, kFile);
    const auto text = *files.contents(kFile);
    // The keys are expected in alphabetical order: custom, ring, version.
    EXPECT_LT(text.find("\"custom\""), text.find("\"ring\""));
    EXPECT_LT(text.find("\"ring\""), text.find("\"version\""));
    EXPECT_EQ(RingPack::read(files, kFile.string()), pack);
    EXPECT_EQ(RingPack::read(files, "file:///home/u/Arrows.orvanering"), pack);

    files.put("/home/u/My Ring.orvanering", text);
    // The host localhost counts as local, just like the empty host above, and %20 is decoded to
    // the space in the file's name.
    EXPECT_EQ(RingPack::read(files, "file://localhost/home/u/My%20Ring.orvanering"), pack);
    // Unknown keys are ignored.
    auto extended = pack.toJson();
    extended["sender"] = "someone";
    files.put(kFile, extended.dump());
    EXPECT_EQ(RingPack::read(files, kFile.string()), pack);
}

TEST(RingPack, ReadRefusesWhatIsNotASmallLocalPack) {
    sim::SimFileSystem files;
    files.createDirectories("/home/u/Folder");
    // Pads a valid pack with trailing spaces, which JSON ignores, to exactly size bytes. The size
    // may not be smaller than the pack's own text, or the unsigned subtraction wraps round to a
    // huge count.
    const auto padded = [](std::size_t size) {
        auto text = RingPack::make(RingDefinition::everyday(), {}).toJson().dump();
        return text + std::string(size - text.size(), ' ');
    };
    // The limit itself is allowed: maxBytes is accepted, and a single byte more is refused below.
    files.put("/home/u/exact.orvanering", padded(RingPack::maxBytes));
    EXPECT_NO_THROW(RingPack::read(files, "/home/u/exact.orvanering"));
    files.put("/home/u/over.orvanering", padded(RingPack::maxBytes + 1));
    files.put("/home/u/empty.orvanering", "");
    files.put("/home/u/list.orvanering", "[]");
    files.put("/home/u/noCustom.orvanering", R"({"version": 1, "ring": {"id": "r", "name": "R", "slots": []}})");
    files.put("/home/u/locked.orvanering", "{}");
    // The file exists and has content, so only the read fails. The file system's own words must
    // come through, not the sentence about choosing a local file.
    files.failReads("/home/u/locked.orvanering", "Permission denied");

    struct Case {
        const char* location;
        const char* message; // nullptr: a decoding error, whatever its words
    };
    // A folder, another scheme, a foreign host, a relative path, a missing file and a broken
    // percent escape all share one sentence. The last three files are readable but don't decode as
    // a pack.
    for (const auto& c : std::vector<Case>{
             {"/home/u/over.orvanering", "A Ring pack must be under 256 KB"},
             {"/home/u/Folder", "Choose a local Ring file"},
             {"https://example.com/r.orvanering", "Choose a local Ring file"},
             {"file://elsewhere/home/u/exact.orvanering", "Choose a local Ring file"},
             {"relative.orvanering", "Choose a local Ring file"},
             {"/home/u/missing.orvanering", "Choose a local Ring file"},
             {"file:///home/u/bad%2", "Choose a local Ring file"},
             {"/home/u/locked.orvanering", "Permission denied"},
             {"/home/u/empty.orvanering", nullptr},
             {"/home/u/list.orvanering", nullptr},
             {"/home/u/noCustom.orvanering", nullptr}}) {
        const auto message = messageOf([&] { RingPack::read(files, c.location); });
        if (c.message) {
            EXPECT_EQ(message, c.message) << c.location;
        } else {
            // Reads a second time, because messageOf keeps the text and loses the exception's
            // type, which is what counts here.
            EXPECT_THROW(RingPack::read(files, c.location), json::DecodeError) << c.location;
        }
    }
}

TEST(RingPack, WriteRefusesAnOversizePackAndWritesNothing) {
    sim::SimFileSystem files;
    files.createDirectories("/home/u");
    auto ring = RingDefinition::blank("R-1", "Huge");
    // The identifier has 36 characters, so 30000 of them come to over a million bytes, far beyond
    // the 256 KB limit.
    ring.apps.assign(30000, "com.example.some-long-app-identifier");
    const auto pack = RingPack::make(ring, {});
    EXPECT_EQ(messageOf([&] { pack.write(files, kFile); }), "Ring exceeds pack size limit");
    // The size is checked before the file is touched, so not even a partial one is left behind.
    EXPECT_FALSE(files.contents(kFile));

    // A small pack passes the size check and reaches the write, whose error must come through
    // unchanged.
    files.failWrites(kFile, "Read-only file system");
    EXPECT_EQ(messageOf([&] { RingPack::make(RingDefinition::everyday(), {}).write(files, kFile); }),
              "Read-only file system");
}

TEST(RingPack, ValidateRefusalsInOrder) {
    const auto valid = RingPack::make(ringUsingCustomKnobs(), {{testing::arrowsKnob("arrows"), testing::arrowsKnob("other")}, {}});
    // The unspoiled pack has to pass first; otherwise the refusals below would say nothing about
    // the changes that cause them.
    EXPECT_NO_THROW(RingStore::validate(valid));

    struct Case {
        const char* name;
        std::function<void(RingPack&)> change;
        std::string message;
    };
    // The Custom Knobs in the valid pack are arrows, then other, in the KnobsFile's order. So
    // custom[0] is arrows, and pop_back removes other, which the hub still needs. Version 1 is the
    // only one accepted: 2 counts as newer and 0 as unknown.
    const std::vector<Case> cases{
        {"newer", [](RingPack& p) { p.version = 2; }, "Made by a newer Orvane (schema 2)"},
        {"older", [](RingPack& p) { p.version = 0; }, "Unknown Ring pack version (0)"},
        {"bad knob title", [](RingPack& p) { p.custom[0].title = " "; }, "Custom Knob names need 1–40 characters"},
        {"knob reusing a catalog ID", [](RingPack& p) { p.custom.push_back(testing::arrowsKnob("volume", "Loud")); },
         "Custom Knob “Loud” reuses a library ID"},
        {"missing knob", [](RingPack& p) { p.custom.pop_back(); }, "Unknown Knob “other”"},
        {"seven slots", [](RingPack& p) { p.ring.slots.pop_back(); }, "“Arrows” needs exactly eight slots"},
        {"unsafe link",
         [](RingPack& p) {
             p.ring.slots[3].content = SliceContent::action(RingAction::link("javascript:alert(1)"));
         },
         "“Arrows”: a slice's shortcut, app, folder or link isn't valid or safe"},
        {"unreferenced knob", [](RingPack& p) { p.custom.push_back(testing::arrowsKnob("spare")); }, "Unreferenced Custom Knob"},
        {"unknown action in a group",
         [](RingPack& p) {
             // The child a keeps arrows in use; without it the pack would also hold an
             // unreferenced Custom Knob. The unknown action sits beside it inside the Group, so
             // the check has to look at children and not only at slots.
             p.ring.slots[0] = {"g", "Group", "folder", std::nullopt,
                                SliceContent::group({{"a", "A", "bolt", std::nullopt, SliceContent::knob("arrows")},
                                                     {"x", "X", "bolt", std::nullopt,
                                                      SliceContent::action(RingAction::system("formatDisk"))}})};
         },
         "Pack uses an unknown Action"},
    };
    for (const auto& c : cases) {
        // Each case spoils its own copy, so changes don't pile up from one case to the next.
        auto pack = valid;
        c.change(pack);
        EXPECT_EQ(messageOf([&] { RingStore::validate(pack); }), c.message) << c.name;
    }
}

} // namespace
} // namespace orvane
