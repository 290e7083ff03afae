/*
 * Gives tests a ready Ring editor without a window: a store on simulated files, the navigation,
 * and the two models that edit through it. Both models get their own RingEditorCommit from
 * commit(), whose functions all lead back to the one store. Tests select through nav, act on
 * selection or inspector, and call settle() before they look at written files.
 */
#pragma once

#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/SimStore.hpp"
#include "UI/Settings/Model/RingEditorSelection.hpp"
#include "UI/Settings/Model/SlotInspectorModel.hpp"

#include <string>

namespace orvane::testing {

// The selection steps and the slot inspector against a store on the simulated file system: the commit path
// validates, stores, compiles and schedules "rings.json" as the editor's does.
struct SelectionBed {
    // The file has to exist before open(), which loads it. Slot 1 holds a single action and slot 2
    // a group of three, so tests can select both a plain slot and a child.
    SelectionBed() {
        RingsFile rings;
        RingDefinition work = RingDefinition::blank("work", "Work");
        work.slots[1] = *SliceDefinition::action("darkMode");
        work.slots[2] = SliceDefinition{"tools", "Tools", "folder", std::nullopt,
                                        SliceContent::group({*SliceDefinition::action("lockScreen"),
                                                             *SliceDefinition::action("screenshot"),
                                                             *SliceDefinition::action("micMute")})};
        rings.custom.push_back(work);
        files.putContent(RingStore::ringsFileName, rings.toJson());
        store = files.open();
        nav.setRing(EditorRingID::stored("work"));
    }

    // Runs while the members are being initialised, before the constructor body sets store. That
    // works because the functions capture this and read store only when called. For the same
    // reason the bed must stay where it was built.
    RingEditorCommit commit() {
        RingEditorCommit c;
        c.definition = [this]() -> std::optional<RingDefinition> {
            const auto* id = nav.ring().get().storedID();
            // Only stored Rings have an id here; for other selections the definition is empty.
            return id ? store->rings().ring(*id) : std::nullopt;
        };
        c.rings = [this]() -> const RingsFile& { return store->rings(); };
        c.knobs = [this]() -> const KnobsFile& { return store->knobs(); };
        c.save = [this](RingsFile rings) -> std::optional<std::string> {
            // Lets a test see how a refused save is handled, with the store left untouched. It
            // acts on Ring saves, not on saveKnobs.
            if (refuse) return std::string("refused");
            try {
                store->update(std::move(rings));
                return std::nullopt;
            } catch (const std::exception& error) {
                return error.what();
            }
        };
        c.saveKnobs = [this](KnobsFile knobs) -> std::optional<std::string> {
            store->update(std::move(knobs));
            return std::nullopt;
        };
        // Success is an empty text here, whereas the save functions report it with nullopt.
        c.buildError = [](const RingDefinition& ring, const KnobsFile& knobs) -> std::string {
            try {
                RingBuilder::build(ring, knobs);
                return "";
            } catch (const std::exception& error) {
                return error.what();
            }
        };
        return c;
    }

    const RingDefinition& work() const { return store->rings().custom.front(); }
    // Lets the coalesced write happen.
    void settle() {
        // The clock moves first, so that the write is already due when the scheduler looks for
        // work.
        files.sim.clock->advance(1);
        files.sim.scheduler->runDue();
    }
    // Each id is followed by a space, the last one too, so expected strings must end in one.
    std::string slotIDs() const {
        std::string ids;
        for (const auto& slot : work().slots) ids += slot.id + " ";
        return ids;
    }

    SimStore files;
    std::shared_ptr<RingStore> store;
    SettingsNavigation nav;
    int ticks = 0;
    bool refuse = false;
    // Declared after nav and refuse, since members are initialised in this order and the models
    // take nav. Both models count into the same ticks.
    RingEditorSelection selection{nav, commit(), [this] { ++ticks; }};
    SlotInspectorModel inspector{nav, commit(), [this] { ++ticks; }};
};

} // namespace orvane::testing
