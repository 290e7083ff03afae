// The whole program against another radial launcher, side by side on one private X server with openbox: trigger →
// the launcher's window mapped (an XTest key press, then the MapNotify another client sees; 50 openings each), the
// resident memory after start-up and after the 50 openings (all of it, and the part the program made itself; with
// ORVANE_PROBE_SMAPS=<folder> the full smaps of each moment is kept there), the wake-ups per second at rest (context
// switches of all its threads, those that ended on the way included, over a minute, nothing open), and for the
// program the memory once its settings window has been opened, gone through and closed.
// Each is measured with the Ring's frost on and off, without and with a compositor (xcompmgr) and on an idle and a
// busy machine (ORVANE_PROBE_BUSY busy processes of the probe's own, 8 unless set); the name of each run says which.
// The peer (gnome-pie from Debian) is left out when absent, and so are the compositor runs without xcompmgr.
// In an optimised build:
//   cmake --build build/release -j3 --target orvane bench_program && build/release/bench/Program/bench_program
// one kind of run: --benchmark_filter='orvane/hot_key/frost/no_compositor/idle|gnome-pie/hot_key/no_compositor/idle'
// ORVANE_PROBE_REST_SECONDS=<n> shortens the minute at rest (0: no wake-ups nor settings window measured).
// ORVANE_PROBE_PROGRAM=<path> measures that program in place of the one built here.
#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/StoredEnvelope.hpp"

#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ProgramWindows.hpp"
#include "Support/TestXServer.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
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

int restSeconds() {
    const char* value = std::getenv("ORVANE_PROBE_REST_SECONDS");
    return value && *value ? std::atoi(value) : kRestSeconds;
}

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

// Counts the context switches of every thread of a process from now on, threads started later and those that end
// on the way included: a kernel counter on each thread, inherited by the threads it starts, which hands its count
// to its parent's when a thread ends. Where the kernel refuses (perf_event_paranoid), the threads alive at the end
// are read from /proc instead, and `exact` says so.
class WakeupCounter {
public:
    explicit WakeupCounter(pid_t pid) : pid_(pid), fallbackStart_(contextSwitches(pid)) {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            perf_event_attr attributes{};
            attributes.type = PERF_TYPE_SOFTWARE;
            attributes.size = sizeof(attributes);
            attributes.config = PERF_COUNT_SW_CONTEXT_SWITCHES;
            attributes.inherit = 1;
            attributes.exclude_hv = 1;
            const pid_t tid = std::stoi(task.path().filename().string());
            const int fd = int(::syscall(SYS_perf_event_open, &attributes, tid, -1, -1, 0));
            if (fd < 0) {
                closeAll();
                return;
            }
            fds_.push_back(fd);
        }
    }
    ~WakeupCounter() { closeAll(); }
    WakeupCounter(const WakeupCounter&) = delete;
    WakeupCounter& operator=(const WakeupCounter&) = delete;

    bool exact() const { return !fds_.empty(); }
    long count() const {
        if (!exact()) return contextSwitches(pid_) - fallbackStart_;
        long total = 0;
        for (int fd : fds_) {
            std::uint64_t value = 0;
            if (::read(fd, &value, sizeof(value)) == sizeof(value)) total += long(value);
        }
        return total;
    }

private:
    void closeAll() {
        for (int fd : fds_) ::close(fd);
        fds_.clear();
    }
    pid_t pid_;
    long fallbackStart_;
    std::vector<int> fds_;
};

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
    // The settings panes a later start of the program opens ("--settings <pane>"), in turn; none when it has none.
    std::vector<std::string> settingsPanes;
};

// The machine a run measures on: a compositor or none, idle or busy.
struct Desktop {
    bool compositor = false;
    bool busy = false;
};

int busyProcesses() {
    const char* value = std::getenv("ORVANE_PROBE_BUSY");
    return value && *value ? std::max(1, std::atoi(value)) : 8;
}

// Processes of the probe's own that spin for as long as the object lives, and no longer than the probe: a busy
// machine, as under a parallel build.
class BusyMachine {
public:
    explicit BusyMachine(int processes) {
        for (int i = 0; i < processes; ++i) {
            const pid_t child = orvane::testing::forkHelper([] {
                for (unsigned long turn = 0;; ++turn) benchmark::DoNotOptimize(turn);
            });
            if (child > 0) children_.push_back(child);
        }
    }
    ~BusyMachine() {
        for (pid_t child : children_) orvane::testing::endHelper(child, SIGKILL);
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::vector<pid_t> children_;
};

// The compositing manager on the probe's server, once it has taken the screen's compositing selection.
std::unique_ptr<ChildProgram> startCompositor(const std::filesystem::path& log) {
    auto compositor = std::make_unique<ChildProgram>("xcompmgr", std::vector<std::string>{},
                                                     std::map<std::string, std::string>{{"DISPLAY", server->display()}},
                                                     log);
    const Atom selection = XInternAtom(dpy, "_NET_WM_CM_S0", False);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (compositor->isRunning() && XGetSelectionOwner(dpy, selection) == None && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return XGetSelectionOwner(dpy, selection) == None ? nullptr : std::move(compositor);
}

// Asks the window manager's client `window` to close, as its close button does.
void askToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &event);
    XSync(dpy, False);
}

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

// The settings window opened by a later start of the program, each pane shown in turn, and closed again; false
// when it did not map or did not close.
bool goThroughSettings(const Subject& subject, pid_t pid, const std::map<std::string, std::string>& environment,
                       const std::filesystem::path& log) {
    drain();
    std::optional<std::pair<Window, Clock::time_point>> mapped;
    for (const std::string& pane : subject.settingsPanes) {
        ChildProgram later(subject.program, {"--settings", pane}, environment, log);
        later.waitForExit(std::chrono::seconds(30));
        if (!mapped) mapped = awaitMap(pid, Seconds(10));
        if (!mapped) return false;
        // Long enough for the pane to be drawn and settle.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    for (Window window : ProgramWindows::managed(dpy, pid)) askToClose(window);
    return awaitUnmap(mapped->first, Seconds(10));
}

void measure(benchmark::State& state, const std::string& name, const Desktop& desktop,
             const std::function<Subject(const std::filesystem::path&)>& make) {
    if (!server || !server->problem().empty()) {
        state.SkipWithError(server ? server->problem().c_str() : "no X server");
        return;
    }
    orvane::testing::TempFolder home;
    std::unique_ptr<ChildProgram> compositor;
    if (desktop.compositor) {
        compositor = startCompositor(home.path() / "compositor.log");
        if (!compositor) {
            state.SkipWithError("xcompmgr did not start");
            return;
        }
    }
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
    const auto busy = desktop.busy ? std::make_unique<BusyMachine>(busyProcesses()) : nullptr;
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
    double load[1] = {0};
    getloadavg(load, 1);
    const double afterMegabytes = settledResidentMegabytes(pid);
    const double afterAnonymous = anonymousMegabytes(pid);
    keepSmaps(pid, name + "-after");

    state.counters["mapped_median_ms"] = median(mapped);
    state.counters["load_1min"] = load[0];
    state.counters["rss_start_MB"] = startupMegabytes;
    state.counters["rss_after_50_MB"] = afterMegabytes;
    state.counters["anon_start_MB"] = startupAnonymous;
    state.counters["anon_after_50_MB"] = afterAnonymous;
    state.counters["private_after_50_MB"] =
        double(procField("/proc/" + std::to_string(pid) + "/smaps_rollup", "Private_Clean") +
               procField("/proc/" + std::to_string(pid) + "/smaps_rollup", "Private_Dirty")) /
        1024;

    const int rest = restSeconds();
    if (rest <= 0) return;
    const WakeupCounter wakeups(pid);
    std::this_thread::sleep_for(std::chrono::seconds(rest));
    state.counters["wakeups_per_s"] = double(wakeups.count()) / rest;
    if (!wakeups.exact()) state.SetLabel("wake-ups of threads that ended are missed (perf_event_open refused)");

    if (subject.settingsPanes.empty()) return;
    if (!goThroughSettings(subject, pid, environment, home.path() / "settings.log")) {
        state.SkipWithError(("the settings window did not open or close; the program's log: " + programLog()).c_str());
        return;
    }
    state.counters["rss_after_settings_MB"] = settledResidentMegabytes(pid);
    state.counters["anon_after_settings_MB"] = anonymousMegabytes(pid);
    keepSmaps(pid, name + "-settings");
}

// Orvane with the toggle hot key Ctrl+Alt+K, onboarding done so no window opens at start; its Ring of its usual glass,
// frosted over the desktop behind it, or of solid glass, which needs no capture of the desktop.
Subject orvaneSubject(const std::filesystem::path& home, bool rightCtrl, bool frost) {
    OrvaneSettings settings;
    settings.onboardingCompleted = true;
    settings.hotkey = KeyChord{40, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                       KeyChord::Modifiers::option.rawValue}};
    if (!frost) settings.appearance.material = RingMaterial::solid;
    std::filesystem::create_directories(home / "config" / "Orvane");
    std::ofstream(home / "config" / "Orvane" / "settings.json") << StoredEnvelope::encode(settings.toJson());
    // Another build of the program (its modules beside it), to compare two builds in one sitting.
    const char* program = std::getenv("ORVANE_PROBE_PROGRAM");
    Subject subject{program ? program : ORVANE_PROGRAM, {}, {{"QT_QPA_PLATFORM", "xcb"}}, {}, rightCtrl, {kEscape}, {}};
    subject.trigger = rightCtrl ? std::vector<unsigned>{kRightCtrl} : std::vector<unsigned>{kControlL, kAltL, kK};
    subject.settingsPanes = {"rings", "appearance", "triggers", "edgeSliders", "permissions", "general"};
    return subject;
}

// gnome-pie with its own first-start pies; Ctrl+Alt+M opens its four-slice "Multimedia" pie, a click in its
// middle closes it.
Subject peerSubject(const std::filesystem::path&) {
    return Subject{"gnome-pie", {}, {{"GDK_BACKEND", "x11"}}, {kControlL, kAltL, kM}, false, {}, {}};
}

// An app's window in front, as on a user's desktop: named and owned like any app's, so a launcher sees which app it
// opens over.
void openAppWindow() {
    const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 40, 40, 600, 400, 0, 0, 0xFFFFFF);
    XClassHint hint{const_cast<char*>("editor"), const_cast<char*>("Editor")};
    XSetClassHint(dpy, window, &hint);
    XStoreName(dpy, window, "Editor");
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(dpy, window);
    XSync(dpy, False);
    // Mapped, managed and given the focus by the window manager.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (ProgramWindows::managed(dpy, ::getpid()).empty() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    drain();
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
        openAppWindow();
    }
    using Make = std::function<Subject(const std::filesystem::path&)>;
    const auto add = [](const std::string& name, const Desktop& desktop, Make make) {
        benchmark::RegisterBenchmark(name.c_str(), [name, desktop, make](benchmark::State& state) {
            measure(state, name, desktop, make);
        })
            ->Iterations(kOpenings)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    const bool peer = onPath("gnome-pie");
    for (const bool busy : {false, true}) {
        for (const bool compositor : {false, true}) {
            if (compositor && !onPath("xcompmgr")) continue;
            const Desktop desktop{compositor, busy};
            const std::string where =
                std::string(compositor ? "/compositor" : "/no_compositor") + (busy ? "/busy" : "/idle");
            for (const bool frost : {true, false}) {
                add(std::string("orvane/hot_key/") + (frost ? "frost" : "solid") + where, desktop,
                    [frost](const auto& home) { return orvaneSubject(home, false, frost); });
            }
            if (peer) add("gnome-pie/hot_key" + where, desktop, peerSubject);
        }
    }
    // Right Ctrl waits its hold before the Ring opens, by design.
    add("orvane/right_ctrl/frost/no_compositor/idle", Desktop{},
        [](const auto& home) { return orvaneSubject(home, true, true); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (dpy) XCloseDisplay(dpy);
    delete pulse;
    delete bus;
    delete server;
    return 0;
}
