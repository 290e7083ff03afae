// Packs and backups come from other people: feed damaged ones in bulk and check that each is either refused with a
// user-facing error, leaving the store as it was, or accepted whole and valid. Deterministic: fixed seeds.
#include "Core/Store/OrvaneBackup.hpp"
#include "Core/Store/RingStoreError.hpp"
#include "Core/Store/StarterPack.hpp"
#include "StoreTestBed.hpp"

#include <gtest/gtest.h>

#include <random>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

const std::filesystem::path kInput = "/home/u/Documents/input";

struct Snapshot {
    RingsFile rings;
    KnobsFile knobs;
    OrvaneSettings settings;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const RingStore& store) {
    return {store.rings(), store.knobs(), store.settings()};
}

// A pack that reaches every kind of content: a group, a Smart Group, a Custom Knob in the hub, an Action.
std::string samplePackText() {
    SequentialUuidSource uuids;
    auto ring = pack(StarterPack::obsidian, uuids).ring;
    ring.slots[4] = {"g", "Group", "folder", std::nullopt,
                     SliceContent::group({*SliceDefinition::action("darkMode"),
                                          {"k", "Keys", "bolt", RingPalette::mint, SliceContent::knob("keys")}})};
    ring.slots[5] = {"s", "Clips", "doc", std::nullopt, SliceContent::smart(SmartGroup::clips)};
    ring.center = "keys";
    const CustomKnobDefinition keys{"keys", "Keys", "bolt", {123, M{}}, {124, M::shift}, KeyChord{36, M{}},
                                    std::string("Go"), DetentSensitivity::coarse};
    return json::pretty(RingPack::make(ring, {{keys}, {}}).toJson());
}

std::string sampleBackupText() {
    OrvaneBackup backup;
    backup.knobs = {{{"keys", "Keys", "bolt", {123, M{}}, {124, M{}}, std::nullopt, std::nullopt,
                      DetentSensitivity::fine}},
                    {{"volume", {5, 50}}}};
    auto ring = RingDefinition::blank("R-1", "Mine");
    ring.center = "keys";
    ring.apps = {"com.example.app"};
    backup.rings.custom.push_back(ring);
    return json::pretty(backup.toJson());
}

// Byte-level damage: a changed, dropped or inserted byte, or a run cut out.
std::string mutatedBytes(std::string text, std::mt19937& random) {
    static const std::string interesting = "{}[]\":,0123456789-.eE \\nultrfa\x80\xff";
    const auto at = random() % text.size();
    switch (random() % 4) {
    case 0: text[at] = interesting[random() % interesting.size()]; break;
    case 1: text.erase(at, 1); break;
    case 2: text.insert(at, 1, interesting[random() % interesting.size()]); break;
    default: text.erase(at, 1 + random() % 16); break;
    }
    return text;
}

// Structure-level damage: one value somewhere in the document replaced by a value of another shape, so decoding
// and the checks behind it are reached, not only the JSON parser.
void replaceSomeValue(json::Json& value, std::mt19937& random) {
    if ((value.is_object() || value.is_array()) && !value.empty() && random() % 4 != 0) {
        auto it = value.begin();
        std::advance(it, static_cast<long>(random() % value.size()));
        replaceSomeValue(*it, random);
        return;
    }
    static const std::vector<json::Json> replacements{
        nullptr, true, 0, -1, 2, 1e300, -0.5, 9223372036854775807LL, "", "x", "javascript:alert(1)", "everyday",
        "Recent Clips", json::Json::object(), json::Json::array(), json::Json::array({1, 2}),
        json::Json{{"system", {{"_0", "lockScreen"}}}}, json::Json{{"empty", json::Json::object()}}, std::string(50, 'n'),
    };
    value = replacements[random() % replacements.size()];
}

std::string mutatedStructure(const std::string& text, std::mt19937& random) {
    auto value = json::parse(text);
    replaceSomeValue(value, random);
    return value.dump();
}

constexpr int kMutationsOfEachKind = 200;

// Cut copies first, then the mutated ones.
std::vector<std::string> damagedInputs(const std::string& good, unsigned seed) {
    std::vector<std::string> inputs;
    for (std::size_t cut = 0; cut < good.size(); cut += 1 + good.size() / 60) inputs.push_back(good.substr(0, cut));
    std::mt19937 random(seed);
    for (int i = 0; i < kMutationsOfEachKind; ++i) inputs.push_back(mutatedBytes(good, random));
    for (int i = 0; i < kMutationsOfEachKind; ++i) inputs.push_back(mutatedStructure(good, random));
    return inputs;
}

TEST(OutsideInputFuzz, DamagedPacksAreRefusedWholeOrInstalledValidAndSwitchedOff) {
    testing::StoreTestBed bed;
    SequentialUuidSource uuids;
    const auto good = samplePackText();
    int refused = 0;
    const auto inputs = damagedInputs(good, 20261214);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i]);
        bed.files->put(kInput, inputs[i]);
        const auto before = snapshot(*bed.store);
        const bool truncated = i < inputs.size() - 2 * kMutationsOfEachKind;
        try {
            const auto read = RingPack::read(*bed.files, kInput.string());
            const auto id = bed.store->install(read, uuids);
            EXPECT_FALSE(truncated) << "a cut pack was installed";
            EXPECT_FALSE(bed.store->rings().ring(id)->enabled);
            EXPECT_NO_THROW(RingStore::validate(bed.store->rings(), bed.store->knobs()));
        } catch (const RingStoreError&) {
            ++refused;
            EXPECT_EQ(snapshot(*bed.store), before);
        } catch (const json::DecodeError&) {
            ++refused;
            EXPECT_EQ(snapshot(*bed.store), before);
        }
        // Keep the store small, so a run of accepted packs never reaches the Ring limit.
        if (bed.store->rings().custom.size() > 8) bed.store->update(RingsFile{});
    }
    EXPECT_GT(refused, static_cast<int>(inputs.size()) / 2);
}

TEST(OutsideInputFuzz, DamagedBackupsAreRefusedWholeOrImportedValid) {
    testing::StoreTestBed bed;
    const auto good = sampleBackupText();
    int refused = 0;
    const auto inputs = damagedInputs(good, 7);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i]);
        bed.files->put(kInput, inputs[i]);
        const auto before = snapshot(*bed.store);
        const bool truncated = i < inputs.size() - 2 * kMutationsOfEachKind;
        try {
            bed.store->importBackup(kInput);
            EXPECT_FALSE(truncated) << "a cut backup was imported";
            EXPECT_NO_THROW(RingStore::validate(bed.store->knobs()));
            EXPECT_NO_THROW(RingStore::validate(bed.store->rings(), bed.store->knobs()));
            EXPECT_FALSE(bed.store->settings().recentClips);
        } catch (const RingStoreError&) {
            ++refused;
            EXPECT_EQ(snapshot(*bed.store), before);
        }
    }
    EXPECT_GT(refused, static_cast<int>(inputs.size()) / 2);
}

} // namespace
} // namespace orvane
