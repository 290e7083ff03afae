/*
 * Times how long a Ring takes to turn live when its slots cover many kinds of slice. One helper
 * assembles the Ring from library entries and hand-made slices. A fixture fills a simulated
 * platform with apps, audio devices and clips, then wires the action services to it. The benchmark
 * builds both once, then repeats a live pass followed by the end of the session, so setup stays
 * out of the measured time.
 */
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Actions/SystemActions.hpp"
#include "Core/Actions/SystemKeyPoster.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvane;

// The id doubles as the title, so a caller supplies just a name and the action, which is moved
// into the slice.
RingSlice actionSlice(const std::string& id, RingAction action) {
    RingSlice slice;
    slice.id = id;
    slice.title = id;
    slice.symbol = "circle";
    slice.kind = RingSlice::Kind::action(std::move(action));
    return slice;
}

// The Everyday Ring with every kind of slice: its Knob and toggles, a group holding one Action of every other
// kind, and the four Smart Groups.
Ring everyKind() {
    const auto& everyday = Ring::everyday().slots();
    RingSlice group;
    group.id = "kinds";
    group.title = "Kinds";
    group.symbol = "circle";
    // The app and menu targets match bundle ids that Desk registers: App3 runs as pid 13 and App0
    // as pid 10. Changing the ids there would leave these slices naming apps that are not running.
    group.kind = RingSlice::Kind::group({
        actionSlice("keystroke", RingAction::keystroke(KeyChord{17, KeyChord::Modifiers::command})),
        actionSlice("app", RingAction::app("org.example.App3")),
        actionSlice("folder", RingAction::folder("/home/user")),
        actionSlice("link", RingAction::link("https://example.org")),
        actionSlice("scene", RingAction::scene({SceneStep::level("volume", 40)})),
        actionSlice("menu", RingAction::menu("org.example.App0", {"File", "New"})),
        ActionLibrary::slice("newTab", "tab"),
        ActionLibrary::slice("snapLeft", "snap"),
    });
    // Picks by fixed position, so the everyday Ring must keep at least seven slots, and reordering
    // it changes what is measured.
    std::vector<RingSlice> slots{everyday[0], everyday[4], everyday[6], group};
    for (const auto smart : {SmartGroup::outputs, SmartGroup::apps, SmartGroup::clips, SmartGroup::audioApps}) {
        // The id is built before the push, while four slots are already present, so the loop
        // yields smart4 to smart7.
        slots.push_back(preview(smart, "smart" + std::to_string(slots.size()), std::string(rawValue(smart)), "circle", {}));
    }
    return Ring("Everyday", slots, KnobLibrary::knob("volume"));
}

// A busy desktop: ten apps (four playing sound), six outputs, a microphone, a media player, eight clips.
struct Desk {
    // Must stay the first member: the initializers below read from it, and members are built in
    // declaration order and destroyed in reverse.
    sim::SimPlatform sim;
    std::shared_ptr<SystemAudio> audio = std::make_shared<SystemAudio>(sim.audioSystem, nullptr);
    // The pid query captures this, as do the clip callbacks in the constructor, so a Desk has to
    // stay at the address where it was built.
    std::shared_ptr<AppAudio> appAudio = std::make_shared<AppAudio>(
        sim.audioSystem, sim.processes, sim.clock,
        RunningAppQueries{[this](std::int32_t pid) { return sim.workspace->app(pid).has_value(); },
                          [] { return std::optional<std::int32_t>(); }, sim.workspace->ownPID()},
        [](const std::string&) {});
    std::vector<SmartGroups::Clip> clips;
    std::unique_ptr<SystemActions> actions;

    Desk() {
        for (int i = 0; i < 10; ++i) {
            RunningApp app;
            app.pid = 10 + i;
            app.bundleID = "org.example.App" + std::to_string(i);
            // Names run against the pids: pid 10 is "App 9" and pid 19 is "App 0".
            app.name = "App " + std::to_string(9 - i);
            app.icon = "icon" + std::to_string(i);
            sim.workspace->addApp(app);
            // True for i = 0, 3, 6 and 9, giving clients 100, 103, 106 and 109, all on out0, which
            // becomes the default output below.
            if (i % 3 == 0) sim.audioSystem->addClient({std::uint32_t(100 + i), app.pid, "out0", true});
        }
        sim.workspace->bringToFront(10);
        for (int i = 0; i < 6; ++i) sim.audioSystem->addOutput("out" + std::to_string(i), "Output " + std::to_string(i));
        sim.audioSystem->addInput("mic", "Microphone");
        sim.audioSystem->setDefault(AudioScope::output, "out0");
        sim.audioSystem->setDefault(AudioScope::input, "mic");
        for (int i = 0; i < 8; ++i) clips.push_back({"c" + std::to_string(i), "Some copied\n  text number " + std::to_string(i)});

        // Kept in a local because the services and the Smart Groups share this one poster.
        auto keys = std::make_shared<SystemKeyPoster>(sim.workspace, SyntheticInput(sim.syntheticInput));
        SystemActions::Services s;
        s.workspace = sim.workspace;
        s.opener = sim.opener;
        s.pointer = sim.inputCapture;
        s.keys = keys;
        s.menus = std::make_shared<AppMenus>(sim.menus, sim.clock);
        s.menuQueue = sim.menuQueue;
        s.beep = sim.beep;
        s.scheduler = sim.scheduler;
        s.input = sim.syntheticInput;
        s.media = MediaController::create({sim.workspace, sim.mediaPlayers, sim.syntheticInput, sim.artwork, {}});
        s.audio = audio;
        s.microphone = std::make_shared<Microphone>(audio, sim.preferences);
        s.colorScheme = sim.colorScheme;
        s.nightLight = sim.nightLight;
        s.screenLocker = sim.screenLocker;
        s.trash = sim.trash;
        s.alerts = sim.alerts;
        s.appRingSettings = [] { return AppRingSettings{}; };
        s.smartGroupSettings = [] { return SmartGroups::Settings{false, true}; };
        // Both clip callbacks return a copy of the vector, so a call to either includes copying
        // eight clips.
        s.groups = {sim.workspace, sim.audioSystem, appAudio, keys, sim.uuids,
                    [this] { return clips; }, [this] { return clips; }, [](const std::string&) { return true; }};
        s.desktopHidden = [] { return false; };
        s.focusedWindow = [](std::int32_t) { return true; };
        // Comes last because the filled services are moved away here.
        actions = std::make_unique<SystemActions>(std::move(s));
    }
};

void BM_LiveEveryKindOfSlice(benchmark::State& state) {
    Desk desk;
    const Ring ring = everyKind();
    for (auto _ : state) {
        Ring live = desk.actions->live(ring);
        benchmark::DoNotOptimize(live);
        // Runs inside the timed loop, so the figure covers opening plus closing, and the next pass
        // begins after the previous session has ended.
        desk.actions->endSession();
    }
}
BENCHMARK(BM_LiveEveryKindOfSlice)->Unit(benchmark::kMicrosecond);

} // namespace
