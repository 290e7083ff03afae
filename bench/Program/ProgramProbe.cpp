// The whole program against another radial launcher, side by side on one private X server with openbox: trigger →
// the launcher's window mapped (an XTest key press, then the MapNotify another client sees; 50 openings each), the
// resident memory after start-up and after the 50 openings (all of it, and the part the program made itself; with
// ORVANE_PROBE_SMAPS=<folder> the full smaps of both moments is kept there), and the wake-ups per second at rest
// (context switches of all its threads over a minute, nothing open). The peer (gnome-pie, installed by hand) is left out
// when absent.
// One command, in an optimised build:
//   cmake --build build/release -j4 --target bench_program && build/release/bench/Program/bench_program
#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/StoredEnvelope.hpp"

#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ProgramWindows.hpp"
#include "Support/TestXServer.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using namespace orvane;
using orvane::testing::ChildProgram;
using orvane::testing::ProgramWindows;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// X key codes (evdev + 8).
constexpr unsigned kRightCtrl = 105, kControlL = 37, kAltL = 64, kK = 45, kM = 58, kEscape = 9;
constexpr int kOpenings = 50;
constexpr int kRestSeconds = 60; // the wake-ups at rest are counted over this long, nothing open and no input

orvane::testing::TestXServer* server = nullptr;
orvane::testing::PrivateBus* bus = nullptr;
orvane::testing::PulseTestServer* pulse = nullptr;
Display* dpy = nullptr;

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void key(unsigned code, bool down) {
    XTestFakeKeyEvent(dpy, code, down, CurrentTime);
    XSync(dpy, False);
}

// Field `name` of /proc/<pid>/<file> ("VmRSS", "voluntary_ctxt_switches" …) as a number.
long procField(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    }
    return 0;
}

double residentMegabytes(pid_t pid) {
    return double(procField("/proc/" + std::to_string(pid) + "/status", "VmRSS")) / 1024;
}

// The resident memory the program made itself (heap, thread stacks, written library data), as opposed to pages of
// files it maps (libraries, fonts), which other processes may share. Unlike the private/shared split, this does not
// depend on which other processes happen to map the same libraries.
double anonymousMegabytes(pid_t pid) {
    return double(procField("/proc/" + std::to_string(pid) + "/smaps_rollup", "Anonymous")) / 1024;
}

// With ORVANE_PROBE_SMAPS=<folder> the full /proc/<pid>/smaps is kept there as <label>.smaps for a closer look.
void keepSmaps(pid_t pid, const std::string& label) {
    const char* folder = std::getenv("ORVANE_PROBE_SMAPS");
    if (!folder || !*folder) return;
    std::filesystem::create_directories(folder);
    std::string name = label;
    std::replace(name.begin(), name.end(), '/', '_');
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream(std::filesystem::path(folder) / (name + ".smaps")) << in.rdbuf();
}

long contextSwitches(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        total += procField(task.path() / "status", "voluntary_ctxt_switches") +
                 procField(task.path() / "status", "nonvoluntary_ctxt_switches");
    }
    return total;
}

// Resident memory at rest: 5 s after the last input (a launcher may keep what quick reopenings reuse for a few
// seconds), once it has stopped changing for a second (at most 15 s more).
double settledResidentMegabytes(pid_t pid) {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double last = residentMegabytes(pid);
    for (int second = 0; second < 15; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double now = residentMegabytes(pid);
        if (now == last) break;
        last = now;
    }
    return last;
}

// The first window of `pid` mapped within `limit` (a frame of openbox's counts by the client inside it), and when
// its MapNotify arrived; the X connection is watched without busy waiting.
std::optional<std::pair<Window, Clock::time_point>> awaitMap(pid_t pid, Seconds limit) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    while (Clock::now() < deadline) {
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type != MapNotify) continue;
            const auto at = Clock::now();
            if (ProgramWindows::owner(dpy, event.xmap.window) == pid) return std::pair{event.xmap.window, at};
        }
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    return std::nullopt;
}

bool awaitUnmap(Window window, Seconds limit) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    while (Clock::now() < deadline) {
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if ((event.type == UnmapNotify && event.xunmap.window == window) ||
                (event.type == DestroyNotify && event.xdestroywindow.window == window))
                return true;
        }
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    return false;
}

void drain() {
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent ignored;
        XNextEvent(dpy, &ignored);
    }
}

// A radial launcher under test: how to start it and how its trigger opens and closes it.
struct Subject {
    std::string program;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::vector<unsigned> trigger; // pressed in order
    bool holds = false;            // the trigger is held while open; else released at once and `close` closes
    std::vector<unsigned> close{kEscape}; // keys; none: a click in the middle
};

// One opening: the time from the trigger's press to the map (none when nothing mapped), and whether the window
// went again once closed.
struct Opening {
    std::optional<double> seconds;
    bool closed = false;
};

// Press the trigger, wait for the map, close again.
Opening openOnce(const Subject& subject, pid_t pid) {
    drain();
    const auto start = Clock::now();
    for (unsigned code : subject.trigger) key(code, true);
    const auto mapped = awaitMap(pid, Seconds(5));
    // Letting go of a held trigger closes; a toggled one is let go at once and closed with its own keys.
    const auto release = [](const std::vector<unsigned>& keys) {
        for (auto code = keys.rbegin(); code != keys.rend(); ++code) key(*code, false);
    };
    release(subject.trigger);
    if (mapped && !subject.holds) {
        for (unsigned code : subject.close) key(code, true);
        release(subject.close);
        if (subject.close.empty()) {
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
            XSync(dpy, False);
        }
    }
    const bool closed = mapped && awaitUnmap(mapped->first, Seconds(5));
    // As a user opens it now and then: whatever the launcher keeps around only for a moment is gone again.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    if (!mapped) return {};
    return {Seconds(mapped->second - start).count(), closed};
}

void measure(benchmark::State& state, const std::string& name,
             const std::function<Subject(const std::filesystem::path&)>& make) {
    if (!server || !server->problem().empty()) {
        state.SkipWithError(server ? server->problem().c_str() : "no X server");
        return;
    }
    orvane::testing::TempFolder home;
    const Subject subject = make(home.path());
    std::map<std::string, std::string> environment{
        {"DISPLAY", server->display()},
        {"HOME", home.path().string()},
        {"XDG_CONFIG_HOME", (home.path() / "config").string()},
        {"XDG_RUNTIME_DIR", (home.path() / "runtime").string()},
        {"DBUS_SESSION_BUS_ADDRESS", bus->address()},
    };
    if (pulse->isRunning()) environment["PULSE_SERVER"] = pulse->address();
    environment.insert(subject.environment.begin(), subject.environment.end());
    std::filesystem::create_directories(home.path() / "runtime");
    std::filesystem::permissions(home.path() / "runtime", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home.path() / "config");
    ChildProgram program(subject.program, subject.arguments, environment, home.path() / "program.log");
    const pid_t pid = program.pid();

    const double startupMegabytes = settledResidentMegabytes(pid);
    const double startupAnonymous = anonymousMegabytes(pid);
    keepSmaps(pid, name + "-start");
    // The first opening may wait for the launcher to finish starting; it is not counted.
    bool ready = false;
    for (int attempt = 0; attempt < 6 && !ready && program.isRunning(); ++attempt) {
        ready = openOnce(subject, pid).seconds.has_value();
    }
    const auto programLog = [&] {
        std::ifstream log(home.path() / "program.log");
        std::ostringstream text;
        text << log.rdbuf();
        return text.str();
    };
    if (!ready) {
        state.SkipWithError(("never opened: " + programLog()).c_str());
        return;
    }

    std::vector<double> mapped;
    for (auto _ : state) {
        // A window that stays after its close keys would make the next trigger close it instead of opening.
        const Opening opening = openOnce(subject, pid);
        if (!opening.seconds || !opening.closed) {
            const std::string what = opening.seconds ? "an opening did not close" : "an opening did not map";
            state.SkipWithError((what + " (opening " + std::to_string(mapped.size() + 1) + "); the program's log: " +
                                 programLog())
                                    .c_str());
            break;
        }
        mapped.push_back(*opening.seconds * 1000);
        state.SetIterationTime(*opening.seconds);
    }
    const double afterMegabytes = settledResidentMegabytes(pid);
    const double afterAnonymous = anonymousMegabytes(pid);
    keepSmaps(pid, name + "-after");
    const long before = contextSwitches(pid);
    std::this_thread::sleep_for(std::chrono::seconds(kRestSeconds));
    const double wakeups = double(contextSwitches(pid) - before) / kRestSeconds;

    state.counters["mapped_median_ms"] = median(mapped);
    state.counters["rss_start_MB"] = startupMegabytes;
    state.counters["rss_after_50_MB"] = afterMegabytes;
    state.counters["anon_start_MB"] = startupAnonymous;
    state.counters["anon_after_50_MB"] = afterAnonymous;
    state.counters["wakeups_per_s"] = wakeups;
}

// Orvane with the toggle hot key Ctrl+Alt+K, onboarding done so no window opens at start.
Subject orvaneSubject(const std::filesystem::path& home, bool rightCtrl) {
    OrvaneSettings settings;
    settings.onboardingCompleted = true;
    settings.hotkey = KeyChord{40, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                       KeyChord::Modifiers::option.rawValue}};
    std::filesystem::create_directories(home / "config" / "Orvane");
    std::ofstream(home / "config" / "Orvane" / "settings.json") << StoredEnvelope::encode(settings.toJson());
    Subject subject{ORVANE_PROGRAM, {}, {{"QT_QPA_PLATFORM", "xcb"}}, {}, rightCtrl, {kEscape}};
    subject.trigger = rightCtrl ? std::vector<unsigned>{kRightCtrl} : std::vector<unsigned>{kControlL, kAltL, kK};
    return subject;
}

// gnome-pie with its own first-start pies; Ctrl+Alt+M opens its four-slice "Multimedia" pie, a click in its
// middle closes it.
Subject peerSubject(const std::filesystem::path&) {
    return Subject{"gnome-pie", {}, {{"GDK_BACKEND", "x11"}}, {kControlL, kAltL, kM}, false, {}};
}

bool onPath(const std::string& program) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    server = new orvane::testing::TestXServer();
    bus = new orvane::testing::PrivateBus();
    pulse = new orvane::testing::PulseTestServer();
    if (server->problem().empty()) {
        dpy = server->connect();
        XSetErrorHandler(ignoreXErrors);
        XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
        XTestFakeMotionEvent(dpy, -1, 640, 400, CurrentTime);
        XSync(dpy, False);
    }
    const auto add = [](const char* name, std::function<Subject(const std::filesystem::path&)> make) {
        benchmark::RegisterBenchmark(name, [name, make](benchmark::State& state) { measure(state, name, make); })
            ->Iterations(kOpenings)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("orvane/hot_key", [](const auto& home) { return orvaneSubject(home, false); });
    // Right Ctrl waits its hold before the Ring opens, by design.
    add("orvane/right_ctrl", [](const auto& home) { return orvaneSubject(home, true); });
    if (onPath("gnome-pie")) add("gnome-pie/hot_key", peerSubject);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (dpy) XCloseDisplay(dpy);
    delete pulse;
    delete bus;
    delete server;
    return 0;
}
