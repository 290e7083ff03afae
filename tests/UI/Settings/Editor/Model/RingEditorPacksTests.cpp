#include "UI/Settings/Editor/Model/RingEditorPacks.hpp"

#include "EditorTestBed.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace orvane {
namespace {

using testing::EditorTestBed;

struct PacksBed : EditorTestBed {
    std::shared_ptr<RingEditorPacks> packs = RingEditorPacks::make(editor, files, bed.sim.filePanels);
    sim::SimFilePanels& panels = *bed.sim.filePanels;
    std::filesystem::path documents = temp.path() / "Documents";

    PacksBed() { std::filesystem::create_directories(documents); }
    std::string put(const std::string& name, const std::string& bytes) const {
        std::ofstream(documents / name, std::ios::binary) << bytes;
        return (documents / name).string();
    }
    std::string putPack(const std::string& name, const RingPack& pack) const {
        return put(name, pack.toJson().dump());
    }
};

TEST(RingEditorPacksTests, ImportInstallsThePickedPackSwitchedOffAndSelectsIt) {
    PacksBed t;
    t.editor->setError("an earlier refusal");
    auto ring = RingDefinition::blank("33333333-3333-4333-8333-333333333333", "Shared");
    const std::string path = t.putPack("Shared.orvanering", RingPack::make(ring, {}));

    t.packs->importPack();
    ASSERT_TRUE(t.panels.isAsking());
    EXPECT_EQ(t.panels.kind(), sim::SimFilePanels::Kind::open);
    EXPECT_EQ(t.panels.request().title, "Import Ring");
    EXPECT_EQ(t.panels.request().message, "Adds one disabled Ring to review. Your other Rings stay unchanged.");
    EXPECT_EQ(t.panels.request().filters, std::vector<std::string>{"Orvane Ring pack (*.orvanering)"});
    t.panels.answer(path);

    ASSERT_EQ(t.store->rings().custom.size(), 1U);
    const RingDefinition& installed = t.store->rings().custom[0];
    EXPECT_EQ(installed.name, "Shared");
    EXPECT_FALSE(installed.enabled);
    EXPECT_TRUE(t.nav.ring().get() == EditorRingID::stored(installed.id));
    EXPECT_EQ(t.editor->error().get(), std::nullopt);
}

TEST(RingEditorPacksTests, ImportShowsWhyAFileIsRefusedAndChangesNothing) {
    auto unknown = RingDefinition::blank("44444444-4444-4444-8444-444444444444", "Odd");
    unknown.slots[0] = {"x", "X", "bolt", std::nullopt, SliceContent::action(RingAction::system("formatDisk"))};
    struct Case {
        const char* name;
        std::function<std::string(PacksBed&)> file;
        std::optional<std::string> message; // nothing: any message will do
    };
    const std::vector<Case> cases = {
        {"over the size limit",
         [](PacksBed& t) { return t.put("Big.orvanering", std::string(RingPack::maxBytes + 1, ' ')); },
         "A Ring pack must be under 256 KB"},
        {"not a pack", [](PacksBed& t) { return t.put("Notes.orvanering", "{\"hello\": 1}"); }, std::nullopt},
        {"not JSON", [](PacksBed& t) { return t.put("Binary.orvanering", "\x89PNG"); }, std::nullopt},
        {"an unknown Action", [&](PacksBed& t) { return t.putPack("Odd.orvanering", RingPack::make(unknown, {})); },
         "Pack uses an unknown Action"},
        {"gone before it was read", [](PacksBed& t) { return (t.documents / "Missing.orvanering").string(); },
         "Choose a local Ring file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PacksBed t;
        t.nav.setRing(EditorRingID::preset(AppRingFamily::browser));
        const RingsFile before = t.store->rings();
        t.packs->importPack();
        t.panels.answer(c.file(t));
        ASSERT_TRUE(t.editor->error().get());
        if (c.message) {
            EXPECT_EQ(*t.editor->error().get(), *c.message);
        }
        EXPECT_EQ(t.store->rings(), before);
        EXPECT_TRUE(t.nav.ring().get() == EditorRingID::preset(AppRingFamily::browser));
    }
}

TEST(RingEditorPacksTests, ACancelledPanelChangesAndSaysNothing) {
    PacksBed t;
    t.editor->setError("kept");
    t.packs->importPack();
    t.panels.answer(std::nullopt);
    t.packs->exportPack();
    t.panels.answer(std::nullopt);
    EXPECT_EQ(t.editor->error().get(), "kept");
    EXPECT_TRUE(std::filesystem::is_empty(t.documents));
}

TEST(RingEditorPacksTests, ExportWritesTheShownRingWithItsKnobsUnderASafeName) {
    PacksBed t;
    t.addRing("../.hidden/Ring", "55555555-5555-4555-8555-555555555555");
    t.editor->setError("an earlier refusal");
    t.packs->exportPack();
    ASSERT_TRUE(t.panels.isAsking());
    EXPECT_EQ(t.panels.kind(), sim::SimFilePanels::Kind::save);
    EXPECT_EQ(t.panels.request().proposedName, "-.hidden-Ring.orvanering");
    EXPECT_EQ(t.panels.request().title, "Export Ring");
    EXPECT_EQ(t.panels.request().message, "Includes this layout, its bindings and Custom Knobs. Shared level "
                                          "preferences and clipboard history are not included.");
    const auto path = t.documents / "Out.orvanering";
    t.panels.answer(path.string());
    EXPECT_EQ(t.editor->error().get(), std::nullopt);
    const RingPack written = RingPack::read(*t.files, path.string());
    EXPECT_EQ(written.ring, *t.store->rings().ring("55555555-5555-4555-8555-555555555555"));

    // A place that cannot be written shows why.
    t.packs->exportPack();
    t.panels.answer((t.documents / "no-such-folder" / "Out.orvanering").string());
    EXPECT_TRUE(t.editor->error().get());

    // A preset has nothing to export.
    t.nav.setRing(EditorRingID::preset(AppRingFamily::media));
    EXPECT_FALSE(t.packs->canExport());
    t.packs->exportPack();
    EXPECT_FALSE(t.panels.isAsking());
}

TEST(RingEditorPacksTests, ProposedNamesCarryNoSlashNulOrLeadingDot) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Focus", "Focus.orvanering"},
        {"a/b", "a-b.orvanering"},
        {std::string("nul\0here", 8), "nul-here.orvanering"},
        {"..", "Ring.orvanering"},
        {".env", "env.orvanering"},
        {"v1.2", "v1.2.orvanering"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(RingEditorPacks::proposedFileName(name), file) << name;
}

TEST(RingEditorPacksTests, StarterRingsComeInSwitchedOffSelectedAndClearTheBanner) {
    PacksBed t;
    t.editor->setError("an earlier refusal");
    t.packs->installStarter(StarterPack::blender);
    ASSERT_EQ(t.store->rings().custom.size(), 1U);
    EXPECT_EQ(t.store->rings().custom[0].name, "Blender");
    EXPECT_FALSE(t.store->rings().custom[0].enabled);
    EXPECT_TRUE(t.nav.ring().get() == EditorRingID::stored(t.store->rings().custom[0].id));
    EXPECT_EQ(t.editor->error().get(), std::nullopt);
}

} // namespace
} // namespace orvane
