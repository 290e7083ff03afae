/*
 * Reads the monitor layout of an X screen from RandR and the window manager's root properties, and
 * keeps the result until an X event reports a change. The event handler raises a change count and
 * posts one notice to the scheduler; readers compare that count with the one their kept
 * arrangement carries and go to the server when it differs or nothing is kept. What the handler
 * and the posted task touch lives in a shared block they hold weakly, so either may outlast the
 * service.
 */
#include "Platform/Linux/X11/X11ScreenService.hpp"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace orvane::linux_platform {
namespace {

// The length is in 32-bit units, so 128 asks for at most 512 bytes. The result is empty when the
// output has no such property or it is not made of bytes.
std::vector<std::uint8_t> edidOf(X11WindowProperties& properties, RROutput output) {
    std::vector<std::uint8_t> edid;
    const Atom name = properties.atom("EDID");
    properties.connection().quietly([&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XRRGetOutputProperty(properties.display(), output, name, 0, 128, False, False, AnyPropertyType, &type,
                                 &format, &count, &after, &data) == Success &&
            data && format == 8) {
            edid.assign(data, data + count);
        }
        if (data) XFree(data);
    });
    return edid;
}

// RandR monitors came with version 1.5: 1.4 is turned down, 1.5 and 2.0 pass.
bool hasRandr(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 5));
}

} // namespace

struct X11ScreenService::Shared {
    std::shared_ptr<Scheduler> scheduler;
    Signal<> changed;
    // True from the posting of a notice until it runs.
    std::atomic<bool> pending{false};
    // The arrangement last read, kept until X reports a change: reading it anew takes several round trips, and a
    // Ring asks for it as it opens.
    std::atomic<std::uint64_t> changes{0};
    // Guards the two fields below; the counters above are atomic and need no lock.
    std::mutex mutex;
    std::shared_ptr<const Arrangement> kept;
    std::uint64_t keptAt = 0;
};

// A finished reading, handed out as a pointer to const so that threads can share it. The screens
// are already converted with these very coordinates, so the two belong together.
struct X11ScreenService::Arrangement {
    std::vector<ScreenInfo> screens;
    X11Coordinates coordinates;
};

std::vector<X11Monitor> X11ScreenService::monitors(X11WindowProperties& properties) {
    std::vector<X11Monitor> result;
    Display* display = properties.display();
    if (hasRandr(display)) {
        int count = 0;
        XRRMonitorInfo* infos = nullptr;
        // True asks for active monitors only. A failed call leaves the pointer null, which skips
        // the loop below.
        properties.connection().quietly([&] { infos = XRRGetMonitors(display, properties.root(), True, &count); });
        for (int i = 0; infos && i < count; ++i) {
            const XRRMonitorInfo& info = infos[i];
            X11Monitor monitor;
            // A monitor that spans several outputs goes by the first one, for its identifier and
            // its EDID alike.
            monitor.id = info.noutput > 0 ? std::uint32_t(info.outputs[0]) : std::uint32_t(info.name);
            if (char* name = XGetAtomName(display, info.name)) {
                monitor.name = name;
                XFree(name);
            }
            monitor.frame = {info.x, info.y, info.width, info.height};
            monitor.primary = info.primary;
            if (info.noutput > 0) monitor.edid = edidOf(properties, info.outputs[0]);
            result.push_back(std::move(monitor));
        }
        if (infos) XRRFreeMonitors(infos);
    }
    // From here on the list holds at least one monitor, which the callers' use of front() relies
    // on.
    if (result.empty()) {
        X11Monitor whole;
        whole.id = 1;
        whole.frame = {0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
        whole.primary = true;
        result.push_back(whole);
    }
    // The others keep the server's order: A, B (primary), C becomes B, A, C. When none is marked
    // primary, the first one is made so.
    std::stable_partition(result.begin(), result.end(), [](const X11Monitor& m) { return m.primary; });
    result.front().primary = true;

    // The window manager publishes one usable area per virtual desktop, spanning every monitor.
    const auto desktop = properties.cardinal(properties.root(), "_NET_CURRENT_DESKTOP").value_or(0);
    const auto areas = properties.longs(properties.root(), properties.atom("_NET_WORKAREA"), XA_CARDINAL);
    for (X11Monitor& monitor : result) {
        monitor.workArea = monitor.frame;
        // Each desktop has four values (x, y, width, height), so desktop 1 starts at index 4.
        // Eight values cover desktops 0 and 1; for desktop 2, or without the property, the whole
        // frame stays the work area.
        if (desktop < areas.size() / 4) {
            // Another client may have written any 32-bit values here: each is cut to what X can draw.
            const auto value = [&](std::size_t i) {
                return std::int64_t(std::min(areas[desktop * 4 + i], (unsigned long)kLargestPixelSpan));
            };
            const XRect area = XRect::clamped(value(0), value(1), value(2), value(3));
            // With two 1920x1080 monitors side by side and an area of 0, 27, 3840, 1053, the right
            // one gets 1920, 27, 1920, 1053.
            const XRect usable = XRect::intersection(monitor.frame, area);
            if (usable.width > 0 && usable.height > 0) monitor.workArea = usable;
        }
    }
    return result;
}

X11Coordinates X11ScreenService::coordinates(X11WindowProperties& properties) {
    return X11Coordinates{monitors(properties).front().frame};
}

X11ScreenService::X11ScreenService(std::shared_ptr<X11WindowProperties> properties,
                                   std::shared_ptr<Scheduler> scheduler)
    : properties_(std::move(properties)), shared_(std::make_shared<Shared>()) {
    shared_->scheduler = std::move(scheduler);
    Display* display = properties_->display();
    int rrEvent = 0, rrError = 0;
    const bool randr = XRRQueryExtension(display, &rrEvent, &rrError);
    // Looked up here so that the handler compares plain values and needs neither a round trip nor
    // this object.
    const Atom workArea = properties_->atom("_NET_WORKAREA");
    const Atom currentDesktop = properties_->atom("_NET_CURRENT_DESKTOP");
    std::weak_ptr<Shared> weak = shared_;
    const ::Window root = properties_->root();
    handler_ = properties_->connection().addHandler([weak, randr, rrEvent, workArea, currentDesktop, root](const XEvent& e) {
        // A monitor another program adds or removes is told by the root's configure event alone.
        const bool screenEvent = (randr && (e.type == rrEvent + RRScreenChangeNotify || e.type == rrEvent + RRNotify)) ||
                                 (e.type == ConfigureNotify && e.xconfigure.window == root);
        const bool areaEvent =
            e.type == PropertyNotify && (e.xproperty.atom == workArea || e.xproperty.atom == currentDesktop);
        if (!screenEvent && !areaEvent) return;
        auto shared = weak.lock();
        // Counted before the pending test: a change that joins a notice already posted must still
        // outdate the kept arrangement.
        if (shared) ++shared->changes;
        // One notice for a burst of changes: the handlers read the whole arrangement anyway.
        if (!shared || shared->pending.exchange(true)) return;
        shared->scheduler->post([weak] {
            if (auto s = weak.lock()) {
                // Cleared before the handlers run, so that a change arriving while they read posts
                // a notice of its own.
                s->pending = false;
                s->changed.emit();
            }
        });
    });
    // Property changes bring the work area and current desktop, structure changes the root's
    // configure event.
    properties_->addRootEvents(PropertyChangeMask | StructureNotifyMask);
    if (randr) {
        XRRSelectInput(display, properties_->root(),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    properties_->connection().flush();
}

X11ScreenService::~X11ScreenService() { properties_->connection().removeHandler(handler_); }

std::shared_ptr<const X11ScreenService::Arrangement> X11ScreenService::arrangement() const {
    // Taken before the read: if it is 5 here and 6 by the end, the reading is kept as 5 and the
    // next call reads again.
    const std::uint64_t changes = shared_->changes.load();
    {
        // Not held during the round trips below. Two threads may then both read, and if the older
        // reading is stored last, its lower count merely causes another read.
        std::lock_guard lock(shared_->mutex);
        if (shared_->kept && shared_->keptAt == changes) return shared_->kept;
    }
    const auto list = monitors(*properties_);
    auto read = std::make_shared<Arrangement>();
    read->coordinates = X11Coordinates{list.front().frame};
    for (const X11Monitor& m : list) {
        read->screens.push_back(
            {m.id, m.name, read->coordinates.toModel(m.frame), read->coordinates.toModel(m.workArea), m.edid});
    }
    // A change seen while reading leaves this reading marked as older than it, so the next call reads again.
    std::lock_guard lock(shared_->mutex);
    shared_->kept = read;
    shared_->keptAt = changes;
    return read;
}

std::vector<ScreenInfo> X11ScreenService::screens() const { return arrangement()->screens; }

X11Coordinates X11ScreenService::coordinates() const { return arrangement()->coordinates; }

Connection X11ScreenService::observe(std::function<void()> handler) { return shared_->changed.connect(std::move(handler)); }

} // namespace orvane::linux_platform
