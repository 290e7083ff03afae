#pragma once

#include "Core/App/AppStateBed.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace orvane::testing {

// The editor's controller on the simulated desktop, over a store in a real temporary folder whose files are written
// as soon as the coalescing delay has passed.
struct EditorTestBed {
    TempFolder temp;
    std::filesystem::path folder = temp.path() / "Orvane";
    test::AppStateBed bed{{}, false};
    std::shared_ptr<linux_platform::LinuxFileSystem> files = std::make_shared<linux_platform::LinuxFileSystem>();
    std::shared_ptr<RingStore> store;
    SettingsNavigation nav;
    std::shared_ptr<RingEditorController> editor;

    EditorTestBed() {
        std::filesystem::create_directories(folder);
        store = RingStore::open(folder, {files, bed.sim.wallClock, bed.sim.scheduler,
                                         std::make_shared<InlineSerialQueue>(RingStore::writerLabel)});
        AppState::Options options;
        options.store = store;
        options.armsTriggers = false;
        options.startsUpdater = false;
        bed.make(std::move(options));
        editor = std::make_shared<RingEditorController>(*bed.state, nav, bed.sim.workspace, bed.sim.uuids);
    }

    // Lets the coalescing delay pass, so every scheduled file is on disk.
    void settle() { bed.sim.scheduler->advance(RingStore::coalesceDelay); }
    std::optional<std::string> file(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // A custom Ring stored through the editor, selected.
    std::string addRing(const std::string& name, const std::string& id) {
        RingsFile rings = store->rings();
        rings.custom.push_back(RingDefinition::blank(id, name));
        store->update(rings);
        nav.setRing(EditorRingID::stored(id));
        return id;
    }
};

} // namespace orvane::testing
