#include "Platform/Linux/X11/X11EventTapService.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/X11/X11GrabBoard.hpp"
#include "Platform/Linux/X11/X11GrabWatchdog.hpp"
#include "Platform/Linux/X11/X11KeyTranslation.hpp"
#include "Platform/Linux/X11/X11KeyboardUngrabNotice.hpp"
#include "Platform/Linux/X11/X11RawEventTranslator.hpp"
#include "Platform/SyntheticInputPoster.hpp"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace orvane::linux_platform {
namespace {

constexpr std::uint64_t scrollBit = eventMaskBit(InputEventType::scrollWheel);
constexpr int firstWheelButton = 4;
constexpr int lastWheelButton = 7;

bool isWheel(unsigned button) { return button >= firstWheelButton && button <= lastWheelButton; }

// Which wheel turns the passive grabs hold back for the taps to decide on.
enum class WheelGrab {
    none,
    // Turns made with a modifier held that a trigger may be (Ctrl, Alt, Super, AltGr: whatever sets a modifier
    // other than Shift and the locks): grabbed while any tap watches scrolling, enabled or not. The trigger's press
    // reaches the taps through the main thread, which enables them; a turn made right after it would otherwise go
    // to the app (or to the window manager's own Alt and wheel bindings) before the grab below is in place.
    modified,
    // Every turn: while an enabled tap watches scrolling.
    every,
};

// The modifier sets a passive grab names one by one, of the eight X modifiers: those that hold a modifier outside
// `unheld`, or those that hold none.
std::vector<XIGrabModifiers> modifierSets(unsigned unheld, bool modified) {
    std::vector<XIGrabModifiers> sets;
    for (unsigned mask = 0; mask < 256; ++mask) {
        if (((mask & ~unheld) != 0) == modified) sets.push_back({static_cast<int>(mask), 0});
    }
    return sets;
}

struct ScrollAxis {
    int valuator = 0;
    double increment = 1;
};

} // namespace

struct X11EventTapService::Core : std::enable_shared_from_this<Core> {
    struct Tap {
        std::uint64_t mask = 0;
        Callback callback;
        bool enabled = false;
        bool removed = false;
    };

    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<X11SyntheticEventLedger> ledger;
    X11GrabWatchdog watchdog;
    int xiOpcode = -1;
    Atom ungrabNotice = 0;
    bool isSupported = false;
    int handler = 0;

    // X's thread only.
    X11RawEventTranslator translator;
    std::set<int> xtestDevices;
    std::map<int, ScrollAxis> scrollAxes;

    // The keyboard's modifiers as X matches them against passive grabs, followed through XKB on X's thread.
    int xkbEventBase = -1;
    unsigned grabModifiers = 0;

    // Written on the main thread, read on X's thread.
    std::atomic<std::uint64_t> enabledMask{0};
    std::atomic<WheelGrab> wheelGrab{WheelGrab::none};
    // Shift and the lock modifiers (Caps, Num and Scroll Lock): held alone, they make no turn a modified one.
    std::atomic<unsigned> unheldModifiers{ShiftMask | LockMask};
    X11GrabBoard::Hold wheelHold; // main thread
    bool modifiedGrabRefused = false; // main thread

    // Main thread only.
    std::vector<std::shared_ptr<Tap>> taps; // oldest first
    int grabbedPointer = 0;

    // What afterInputSoFar() asked, oldest first. Each question changes a property of a window of this client's; the
    // server's notice of the change comes in order with the input events, after every one it made before, and
    // carries its time.
    ::Window clockWindow = 0;
    Atom clockTick = 0;
    std::mutex askedMutex;
    std::deque<std::function<void(double)>> asked;

    Display* display() const { return connection->display(); }

    void probe() {
        int event = 0, error = 0;
        if (!XQueryExtension(display(), "XInputExtension", &xiOpcode, &event, &error)) return;
        int major = 2, minor = 2;
        if (XIQueryVersion(display(), &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) return;
        int testMajor = 0, testMinor = 0;
        isSupported = XTestQueryExtension(display(), &event, &error, &testMajor, &testMinor);
    }

    // The XTest devices (whose input may be the program's own) and each device's vertical smooth-scroll axis.
    void readDevices() {
        xtestDevices.clear();
        scrollAxes.clear();
        int count = 0;
        XIDeviceInfo* devices = XIQueryDevice(display(), XIAllDevices, &count);
        for (int i = 0; i < count; ++i) {
            const XIDeviceInfo& device = devices[i];
            if (device.name && std::strstr(device.name, "XTEST")) xtestDevices.insert(device.deviceid);
            for (int c = 0; c < device.num_classes; ++c) {
                if (device.classes[c]->type != XIScrollClass) continue;
                const auto* scroll = reinterpret_cast<const XIScrollClassInfo*>(device.classes[c]);
                if (scroll->scroll_type == XIScrollTypeVertical && scroll->increment != 0) {
                    scrollAxes[device.deviceid] = {scroll->number, scroll->increment};
                }
            }
        }
        XIFreeDeviceInfo(devices);
    }

    void keysDown(bool (&isDown)[256]) {
        char keymap[32] = {};
        XQueryKeymap(display(), keymap);
        X11KeyTranslation::keysDown(keymap, isDown);
        connection->flush();
    }

    // Follows the modifiers X matches grabs against, so X's thread knows which turns a grab takes.
    void followModifiers() {
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (!XkbQueryExtension(display(), &opcode, &xkbEventBase, &error, &major, &minor)) {
            xkbEventBase = -1;
            return;
        }
        XkbSelectEventDetails(display(), XkbUseCoreKbd, XkbStateNotify, XkbGrabModsMask, XkbGrabModsMask);
        XkbStateRec state{};
        if (XkbGetState(display(), XkbUseCoreKbd, &state) == Success) grabModifiers = state.grab_mods;
        connection->flush();
    }

    // The modifiers of the lock keys, wherever this keyboard's layout puts them.
    unsigned lockModifiers() {
        unsigned locks = LockMask;
        XModifierKeymap* map = XGetModifierMapping(display());
        if (!map) return locks;
        for (const KeySym lock : {XK_Num_Lock, XK_Scroll_Lock}) {
            const KeyCode key = XKeysymToKeycode(display(), lock);
            for (int modifier = 0; modifier < 8 && key != 0; ++modifier) {
                for (int k = 0; k < map->max_keypermod; ++k) {
                    if (map->modifiermap[modifier * map->max_keypermod + k] == key) locks |= 1u << modifier;
                }
            }
        }
        XFreeModifiermap(map);
        connection->flush();
        return locks;
    }

    void readHeldKeys() {
        bool isDown[256] = {};
        keysDown(isDown);
        translator.resetHeldKeys(isDown);
    }

    void selectRawEvents(bool on) {
        // Raw input of the master devices (each names the physical device it came from), and device changes.
        unsigned char raw[XIMaskLen(XI_LASTEVENT)] = {};
        unsigned char hierarchy[XIMaskLen(XI_LASTEVENT)] = {};
        if (on) {
            for (int type : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion}) {
                XISetMask(raw, type);
            }
            XISetMask(hierarchy, XI_HierarchyChanged);
        }
        XIEventMask masks[] = {{XIAllMasterDevices, sizeof raw, raw}, {XIAllDevices, sizeof hierarchy, hierarchy}};
        XISelectEvents(display(), connection->root(), masks, 2);
        // Input that follows this call must find the selection in place.
        XSync(display(), False);
        connection->flush();
    }

    // X's thread.
    void onEvent(const XEvent& event) {
        if (xkbEventBase >= 0 && event.type == xkbEventBase) {
            const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
            if (xkb.any.xkb_type == XkbStateNotify) grabModifiers = xkb.state.grab_mods;
            return;
        }
        if (X11KeyboardUngrabNotice::isNotice(event, ungrabNotice)) {
            reportUnseenReleases();
            return;
        }
        if (event.type == ButtonPress) {
            onOwnGrabButton(event.xbutton.button, event.xbutton.time);
            return;
        }
        if (event.type == MotionNotify) {
            onOwnGrabMotion(event.xmotion.state, event.xmotion.time);
            return;
        }
        if (event.type == PropertyNotify && event.xproperty.window == clockWindow &&
            event.xproperty.atom == clockTick) {
            answerInputSoFar(event.xproperty.time);
            return;
        }
        if (event.type != GenericEvent || event.xcookie.extension != xiOpcode || !event.xcookie.data) return;
        switch (event.xcookie.evtype) {
        case XI_RawKeyPress:
        case XI_RawKeyRelease:
        case XI_RawButtonPress:
        case XI_RawButtonRelease:
        case XI_RawMotion:
            onRaw(event.xcookie.evtype, *static_cast<const XIRawEvent*>(event.xcookie.data));
            break;
        case XI_ButtonPress:
        case XI_ButtonRelease:
            onGrabbedButton(event.xcookie.evtype, *static_cast<const XIDeviceEvent*>(event.xcookie.data));
            break;
        case XI_HierarchyChanged:
            readDevices();
            break;
        default:
            break;
        }
    }

    double verticalScroll(const XIRawEvent& raw) const {
        const auto axis = scrollAxes.find(raw.sourceid);
        if (axis == scrollAxes.end() || axis->second.valuator >= raw.valuators.mask_len * 8) return 0;
        const double* value = raw.valuators.values;
        for (int v = 0; v < axis->second.valuator; ++v) {
            if (XIMaskIsSet(raw.valuators.mask, v)) ++value;
        }
        if (!XIMaskIsSet(raw.valuators.mask, axis->second.valuator)) return 0;
        return *value / axis->second.increment;
    }

    void onRaw(int type, const XIRawEvent& raw) {
        X11RawInput input;
        input.detail = static_cast<unsigned>(raw.detail);
        input.isEmulated = raw.flags & XIPointerEmulated;
        X11SyntheticEventLedger::Source source = X11SyntheticEventLedger::Source::button;
        switch (type) {
        case XI_RawKeyPress:
            input.kind = X11RawInput::Kind::keyPress;
            source = X11SyntheticEventLedger::Source::key;
            break;
        case XI_RawKeyRelease:
            input.kind = X11RawInput::Kind::keyRelease;
            source = X11SyntheticEventLedger::Source::key;
            break;
        case XI_RawButtonPress:
            input.kind = X11RawInput::Kind::buttonPress;
            break;
        case XI_RawButtonRelease:
            input.kind = X11RawInput::Kind::buttonRelease;
            break;
        default:
            input.kind = X11RawInput::Kind::motion;
            input.verticalScroll = verticalScroll(raw);
            break;
        }
        // A turn a grab takes arrives through the grab, where it can still be withheld.
        const bool isButton = source == X11SyntheticEventLedger::Source::button && input.kind != X11RawInput::Kind::motion;
        if (isButton && isWheel(input.detail) && grabTakes()) return;
        const bool fromXTest = xtestDevices.count(raw.sourceid) > 0;
        const bool isOwn = input.kind == X11RawInput::Kind::motion
                               ? ledger->claim(X11SyntheticEventLedger::Source::motion, 0, true, fromXTest)
                               : ledger->claim(source, input.detail,
                                               input.kind == X11RawInput::Kind::keyPress ||
                                                   input.kind == X11RawInput::Kind::buttonPress,
                                               fromXTest);
        auto translated = translator.translate(input);
        if (!translated) return;
        if (isOwn) translated->sourceUserData = syntheticInputMarker;
        translated->at = connection->eventTime(raw.time);
        report(*translated);
    }

    // While the program's own grab holds the pointer (an open Ring), X gives it neither raw input nor the events
    // of its passive wheel grab: a wheel turn comes only as the grab's core press, already kept from the app. This
    // connection selects core button presses nowhere else. Core events name no device, and the program never
    // posts wheel turns, so each turn is the user's. The Ring takes the pointer before its panel shows and enables
    // its scroll tap only after, in the same pass of the main thread: a turn that comes in between is still handed
    // to the main thread, where the taps enabled by the time it is delivered decide.
    void onOwnGrabButton(unsigned button, Time time) {
        if (!isWheel(button)) return;
        if (auto translated = translator.translate({X11RawInput::Kind::buttonPress, button, false, 0})) {
            translated->at = connection->eventTime(time);
            deliverLater(*translated);
        }
    }

    // The pointer moved under the program's own grab, which hides raw motion just as it hides the wheel, and is
    // handed on the same way. The grab's event tells whether the left button is held: its press went to the grab,
    // never through the translator.
    void onOwnGrabMotion(unsigned state, Time time) {
        auto translated = translator.translate({X11RawInput::Kind::motion, 0, false, 0});
        if (!translated) return;
        translated->type = (state & Button1Mask) ? InputEventType::leftMouseDragged : InputEventType::mouseMoved;
        translated->at = connection->eventTime(time);
        deliverLater(*translated);
    }

    // Main thread: an unmapped window of this client's, whose property changes are told to it alone.
    void makeClockWindow() {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = PropertyChangeMask;
        clockWindow = XCreateWindow(display(), connection->root(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                    CWOverrideRedirect | CWEventMask, &attributes);
        clockTick = XInternAtom(display(), "_ORVANE_INPUT_SO_FAR", False);
        connection->flush();
    }

    void askInputSoFar(std::function<void(double)> then) {
        {
            std::lock_guard lock(askedMutex);
            asked.push_back(std::move(then));
        }
        // Nothing appended: the change alone makes the notice.
        const unsigned char nothing = 0;
        XChangeProperty(display(), clockWindow, clockTick, XA_CARDINAL, 32, PropModeAppend, &nothing, 0);
        connection->flush();
    }

    // X's thread: the oldest question's answer goes to the main thread after the events read before it.
    void answerInputSoFar(Time time) {
        std::function<void(double)> then;
        {
            std::lock_guard lock(askedMutex);
            if (asked.empty()) return;
            then = std::move(asked.front());
            asked.pop_front();
        }
        scheduler->post([then = std::move(then), at = connection->eventTime(time)] { then(at); });
    }

    // An event no tap can withhold any more: to the taps that watch it, on the main thread.
    void report(const InputEvent& event) {
        if (enabledMask & eventMaskBit(event.type)) deliverLater(event);
    }

    // To the taps enabled by the time it reaches the main thread.
    void deliverLater(const InputEvent& event) {
        scheduler->post([weak = weak_from_this(), event] {
            if (auto core = weak.lock()) core->deliver(event);
        });
    }

    // The program let go of the keyboard: a modifier released while it held the keyboard reached no tap, and
    // would stay held for them until pressed again. Its release comes now, as the user's, made when it is learnt of.
    void reportUnseenReleases() {
        bool isDown[256] = {};
        keysDown(isDown);
        for (InputEvent& release : translator.releaseKeysUp(isDown)) {
            release.at = connection->readTime();
            report(release);
        }
    }

    void onGrabbedButton(int type, const XIDeviceEvent& device) {
        // Releases after a withheld press leave nothing to decide; other buttons belong to other grabs.
        if (type != XI_ButtonPress || !isWheel(static_cast<unsigned>(device.detail))) return;
        X11RawInput input{X11RawInput::Kind::buttonPress, static_cast<unsigned>(device.detail),
                          (device.flags & XIPointerEmulated) != 0, 0};
        const bool isOwn = ledger->claim(X11SyntheticEventLedger::Source::button, input.detail, true,
                                         xtestDevices.count(device.sourceid) > 0);
        auto translated = translator.translate(input);
        const int pointer = device.deviceid;
        if (!translated) {
            allow(pointer, TapVerdict::pass);
            return;
        }
        if (isOwn) translated->sourceUserData = syntheticInputMarker;
        translated->at = connection->eventTime(device.time);
        // The pointer stays frozen until the taps decide; the answer comes back whatever happens to the taps. When
        // the main thread does not decide in time, the turn is the app's.
        auto answer = watchdog.expect([weak = weak_from_this(), pointer] {
            if (auto core = weak.lock()) core->allow(pointer, TapVerdict::pass);
        });
        scheduler->post([core = shared_from_this(), event = *translated, pointer, answer] {
            if (answer->hasLapsed()) return;
            const TapVerdict verdict = core->deliver(event);
            if (answer->give()) core->allow(pointer, verdict);
        });
    }

    // Swallowed, the turn's release comes to this client through the same grab, which ends with it; passed, both go
    // to the app. The answer names no time: X ignores one older than the newest grab this client took, and a tap may
    // have just taken one (the Ring that the turn opens grabs the keyboard), which would leave the pointer frozen. No
    // other turn can freeze the pointer before the answer: this one holds it until then, and it is given once.
    void allow(int pointer, TapVerdict verdict) {
        XIAllowEvents(display(), pointer, verdict == TapVerdict::swallow ? XIAsyncDevice : XIReplayDevice, CurrentTime);
        connection->flush();
    }

    // Main thread: through every enabled tap that watches the event, the newest first, until one swallows it.
    TapVerdict deliver(const InputEvent& event) {
        const std::vector<std::shared_ptr<Tap>> stream(taps.rbegin(), taps.rend());
        for (const auto& tap : stream) {
            if (tap->removed || !tap->enabled || !(tap->mask & eventMaskBit(event.type))) continue;
            if (tap->callback(event) == TapVerdict::swallow) return TapVerdict::swallow;
        }
        return TapVerdict::pass;
    }

    // X's thread: whether a grab takes the turn the raw input just reported.
    bool grabTakes() const {
        switch (wheelGrab.load()) {
        case WheelGrab::every: return true;
        case WheelGrab::modified: return (grabModifiers & ~unheldModifiers) != 0;
        case WheelGrab::none: return false;
        }
        return false;
    }

    // Main thread, after a tap was created, enabled, disabled or removed.
    void tapsChanged() {
        std::uint64_t mask = 0;
        bool watched = false;
        for (const auto& tap : taps) {
            if (tap->enabled) mask |= tap->mask;
            watched |= (tap->mask & scrollBit) != 0;
        }
        enabledMask = mask;
        setWheelGrab((mask & scrollBit) ? WheelGrab::every : watched ? WheelGrab::modified : WheelGrab::none);
    }

    void setWheelGrab(WheelGrab want) {
        // Without XKB, X's thread could not tell which turns the modified grab takes.
        if (want == WheelGrab::modified && (modifiedGrabRefused || xkbEventBase < 0)) want = WheelGrab::none;
        const WheelGrab held = wheelGrab;
        if (want == held) return;
        const unsigned unheld = unheldModifiers;
        if (want == WheelGrab::none || (held == WheelGrab::every && want == WheelGrab::modified)) {
            // Waited for, so that the turns are free for others when this returns.
            const auto sets = modifierSets(unheld, false);
            XIGrabModifiers any{static_cast<int>(XIAnyModifier), 0};
            connection->checked([&] {
                for (int button = firstWheelButton; button <= lastWheelButton; ++button) {
                    if (want == WheelGrab::none) {
                        XIUngrabButton(display(), grabbedPointer, button, connection->root(), 1, &any);
                    } else {
                        auto each = sets;
                        XIUngrabButton(display(), grabbedPointer, button, connection->root(),
                                       static_cast<int>(each.size()), each.data());
                    }
                }
            });
            wheelGrab = want;
            if (want == WheelGrab::none) {
                grabbedPointer = 0;
                wheelHold = {};
            }
            return;
        }
        if (held == WheelGrab::none) {
            if (!XIGetClientPointer(display(), None, &grabbedPointer)) return;
            unheldModifiers = ShiftMask | lockModifiers();
            wheelHold = connection->holdGrab(X11GrabBoard::Kind::armed);
        }
        // What is newly taken: the turns without a modifier when every turn is wanted, and the modified ones unless
        // they are held already.
        std::vector<XIGrabModifiers> sets;
        if (held == WheelGrab::none) sets = modifierSets(unheldModifiers, true);
        if (want == WheelGrab::every) {
            const auto plain = modifierSets(unheldModifiers, false);
            sets.insert(sets.end(), plain.begin(), plain.end());
        }
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_ButtonPress);
        XISetMask(bits, XI_ButtonRelease);
        XIEventMask mask{grabbedPointer, sizeof bits, bits};
        // Each grab's reply tells what it could not take; one that failed outright answers -1, whoever handles
        // Xlib's errors in this process.
        bool refused = false;
        connection->checked([&] {
            for (int button = firstWheelButton; button <= lastWheelButton; ++button) {
                auto each = sets;
                refused |= XIGrabButton(display(), grabbedPointer, button, connection->root(), None, XIGrabModeSync,
                                        XIGrabModeAsync, False, &mask, static_cast<int>(each.size()),
                                        each.data()) != 0;
            }
        });
        if (refused) {
            // Scrolling with the trigger held still turns the Ring; the app sees those turns as well. The turns
            // made with a modifier are taken only while a tap watches, as every turn is.
            logLine("Orvane: another program holds the scroll wheel; scroll turns also reach the app");
            modifiedGrabRefused = true;
            wheelGrab = WheelGrab::every; // so that everything of ours is let go
            setWheelGrab(WheelGrab::none);
            return;
        }
        wheelGrab = want;
    }
};

class X11EventTapService::Port final : public EventTapPort {
public:
    Port(std::shared_ptr<Core> core, std::shared_ptr<Core::Tap> tap) : core_(std::move(core)), tap_(std::move(tap)) {}

    ~Port() override {
        tap_->removed = true;
        tap_->enabled = false;
        std::erase(core_->taps, tap_);
        core_->tapsChanged();
    }

    void setEnabled(bool enabled) override {
        if (tap_->enabled == enabled) return;
        tap_->enabled = enabled;
        core_->tapsChanged();
    }
    bool isEnabled() const override { return tap_->enabled; }
    // X never withdraws a selection; a lost server ends the program's connection as a whole.
    bool isValid() const override { return true; }

private:
    std::shared_ptr<Core> core_;
    std::shared_ptr<Core::Tap> tap_;
};

X11EventTapService::X11EventTapService(std::shared_ptr<X11Connection> connection,
                                       std::shared_ptr<Scheduler> scheduler,
                                       std::shared_ptr<X11SyntheticEventLedger> ledger,
                                       std::function<bool()> canReadTouchpad)
    : core_(std::make_shared<Core>()), canReadTouchpad_(std::move(canReadTouchpad)) {
    core_->connection = std::move(connection);
    core_->scheduler = std::move(scheduler);
    core_->ledger = std::move(ledger);
    core_->probe();
    if (!core_->isSupported) return;
    core_->ungrabNotice = X11KeyboardUngrabNotice::kind(core_->display());
    core_->makeClockWindow();
    core_->readDevices();
    core_->readHeldKeys();
    core_->followModifiers();
    core_->handler = core_->connection->addHandler([core = core_](const XEvent& event) { core->onEvent(event); });
    core_->selectRawEvents(true);
}

X11EventTapService::~X11EventTapService() {
    if (!core_->isSupported) return;
    core_->selectRawEvents(false);
    core_->connection->removeHandler(core_->handler);
    core_->setWheelGrab(WheelGrab::none);
    XDestroyWindow(core_->display(), core_->clockWindow);
    core_->connection->flush();
}

bool X11EventTapService::isAccessibilityTrusted(bool) { return core_->isSupported; }

bool X11EventTapService::isInputMonitoringGranted() {
    return core_->isSupported && canReadTouchpad_ && canReadTouchpad_();
}

bool X11EventTapService::requestInputMonitoring() { return isInputMonitoringGranted(); }

std::unique_ptr<EventTapPort> X11EventTapService::createTap(std::uint64_t eventMask, Callback callback) {
    if (!core_->isSupported || !callback) return nullptr;
    auto tap = std::make_shared<Core::Tap>();
    tap->mask = eventMask;
    tap->callback = std::move(callback);
    core_->taps.push_back(tap);
    core_->tapsChanged();
    return std::make_unique<Port>(core_, std::move(tap));
}

void X11EventTapService::afterInputSoFar(std::function<void(double at)> then) {
    if (core_->isSupported && then) core_->askInputSoFar(std::move(then));
}

bool X11EventTapService::isWheelGrabbed() const { return core_->wheelGrab == WheelGrab::every; }

} // namespace orvane::linux_platform
