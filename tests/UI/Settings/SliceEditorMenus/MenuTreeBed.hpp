#pragma once

#include "Platform/Sim/SimPlatform.hpp"
#include "UI/Settings/SliceEditor/Model/MenuWalk.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::testing {

// Two running apps with fake menu bars on the simulated desktop, and readers of them that stand in for the
// accessibility bus: one that answers at once, one that holds every read until the test answers it (a hung app).
//   Writer: File (New, Open Recent ▸ (Clear, Older ▸ (Report.txt)), Close), Edit (Undo, Copy, Copy), Help
//   Paint:  Image (Resize…, Rotate)
struct MenuTreeBed {
    static constexpr std::int32_t writerPID = 4101;
    static constexpr std::int32_t paintPID = 4102;

    static RunningApp runningApp(std::int32_t pid, std::string bundleID, std::string name) {
        RunningApp app;
        app.pid = pid;
        app.bundleID = std::move(bundleID);
        app.name = std::move(name);
        return app;
    }

    explicit MenuTreeBed(sim::SimPlatform& sim) : sim(sim) {
        sim.workspace->addApp(runningApp(writerPID, "org.example.Writer", "Writer"));
        sim.workspace->addApp(runningApp(paintPID, "org.example.Paint", "Paint"));
        auto writer = sim.menus->addMenuBar(writerPID);
        auto file = writer->addSubmenu("File");
        file->add(sim::SimMenuElement::item("New"));
        auto recent = file->addSubmenu("Open Recent");
        recent->add(sim::SimMenuElement::item("Clear"));
        recent->addSubmenu("Older")->add(sim::SimMenuElement::item("Report.txt"));
        file->add(sim::SimMenuElement::item("Close"));
        auto edit = writer->addSubmenu("Edit");
        edit->add(sim::SimMenuElement::item("Undo"));
        edit->add(sim::SimMenuElement::item("Copy"));
        edit->add(sim::SimMenuElement::item("Copy"));
        writer->add(sim::SimMenuElement::item("Help"));
        auto paint = sim.menus->addMenuBar(paintPID)->addSubmenu("Image");
        paint->add(sim::SimMenuElement::item("Resize…"));
        paint->add(sim::SimMenuElement::item("Rotate"));
    }

    RunningApp app(std::int32_t pid) const { return *sim.workspace->app(pid); }

    // Answers every read at once from the fake menu bars.
    MenuWalk::Reader reader() {
        return [menus = menus](std::int32_t pid, std::vector<std::string> path,
                               std::function<void(MenuWalk::Choices)> done) { done(menus->choices(path, pid)); };
    }
    // Keeps every read for the test to answer (or never).
    struct HeldRead {
        std::int32_t pid;
        std::vector<std::string> path;
        std::function<void(MenuWalk::Choices)> done;
    };
    MenuWalk::Reader holdingReader() {
        return [this](std::int32_t pid, std::vector<std::string> path, std::function<void(MenuWalk::Choices)> done) {
            held.push_back({pid, std::move(path), std::move(done)});
        };
    }
    // Answers a held read as the fake menu bar would.
    void answer(const HeldRead& read) { read.done(menus->choices(read.path, read.pid)); }

    sim::SimPlatform& sim;
    std::shared_ptr<AppMenus> menus = std::make_shared<AppMenus>(sim.menus, sim.clock);
    std::vector<HeldRead> held;
};

} // namespace orvane::testing
