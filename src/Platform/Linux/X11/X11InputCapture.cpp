#include "Platform/Linux/X11/X11InputCapture.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/EventTap.hpp"
#include "Platform/Linux/X11/X11Coordinates.hpp"
#include "Platform/Linux/X11/X11GrabBoard.hpp"
#include "Platform/Linux/X11/X11GrabWatchdog.hpp"
#include "Platform/Linux/X11/X11KeyTranslation.hpp"
#include "Platform/Linux/X11/X11KeyboardUngrabNotice.hpp"
#include "Platform/Linux/X11/X11ModifierMap.hpp"
#include "Platform/Linux/X11/X11RawEventTranslator.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace orvane::linux_platform {
namespace {

// Motion too: while the capture holds the pointer X gives this client no raw motion, and the Ring follows the
// pointer through the grab's own motion events (the tap service reads them).
constexpr unsigned kCapturedPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// What the guard that keeps a released capture's pointer until its buttons are up takes: it freezes the pointer
// after each, to look at the buttons before anything else comes.
constexpr unsigned kGuardedPointerEvents = ButtonPressMask | ButtonReleaseMask;

// One key a capture grabs, with the modifier states it is grabbed under.
struct KeyGrab {
    unsigned xKey = 0;
    std::vector<std::uint32_t> states;
};

// A grab's status from its reply (taken); an error or a lost reply counts as a grab not held.
template <class Reply>
int grabStatus(Reply* reply) {
    const int status = reply ? reply->status : AlreadyGrabbed;
    std::free(reply);
    return status;
}

} // namespace

struct X11InputCapture::Core : std::enable_shared_from_this<Core> {
    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<Scheduler> scheduler;
    std::function<X11Coordinates()> coordinates;
    std::unique_ptr<X11KeyboardUngrabNotice> ungrabNotice;
    X11GrabWatchdog watchdog;
    Connection emergencyHook;
    int xHandler = 0;
    int xiOpcode = -1;
    int xkbEventBase = -1;
    int keyboard = 0; // the master keyboard a capture of some keys grabs them on
    // Which keys set which modifiers, as a capture of some keys grabs them (main thread); set by X's thread once
    // the server tells of a change, and read again then.
    std::atomic<bool> modifierMapChanged{true};
    X11ModifierMap modifierMap;
    bool cursorHidden = false; // main thread
    Signal<> captureLost;      // main thread
    ScopedTask retakeTask;     // main thread

    std::mutex mutex; // what X's thread reads
    std::map<unsigned, std::shared_ptr<ButtonHandler>> buttonGrabs; // by X button
    // The request that took the pointer for the live capture: a button event the server made before it came from a
    // grab of the Ring's button, never from the capture.
    unsigned long pointerGrabSerial = 0;
    // What holds the pointer for the program by an active grab of this client: nothing, a capture (the live one, or
    // one ended a moment ago), or the guard. A press made under the program's grab came to the program, and so must
    // its release: a grab let go while the button is still down would hand the release to the app without its press.
    // So a capture that lets go while a button is down leaves the pointer to the guard, which holds it on X's
    // thread, whatever the main thread is doing, until every button is up, taking what comes meanwhile.
    enum class PointerHold { none, capture, guard };
    PointerHold pointerHold = PointerHold::none;
    // The requests that began and ended the guard's hold: a button event the server made in between is the guard's.
    unsigned long guardFrom = 0, guardUntil = 0;
    X11GrabBoard::Hold guardHold;
    int masterPointer = 0; // the pointer this client's core requests mean
    // The grabs shown on the grab board: each button's, and the live capture's keyboard and pointer.
    std::map<unsigned, X11GrabBoard::Hold> buttonHolds;
    X11GrabBoard::Hold captureHold;
    int captureNumber = 0;
    int liveCapture = -1;
    // The request that grabbed the keyboard for the live capture: a key event the server made before it reached
    // this client through some other grab of its own (the hot key's), and is no key of the capture's.
    unsigned long keyboardGrabSerial = 0;
    std::shared_ptr<KeyHandler> keys;
    std::shared_ptr<ButtonHandler> buttons;
    // A capture of some keys only: each grabbed passively while it lasts (in `keyGrabs`, main thread), every other
    // key free for the app. A grabbed press freezes the keyboard until the program takes it or lets X replay it to
    // the app; a taken press leaves the keyboard to freeze again at the next key until the grab ends with its key's
    // release, so each key typed meanwhile is decided the same way.
    bool keysOnly = false;
    std::vector<KeyCombination> ownKeys; // what a capture of some keys takes
    std::vector<KeyGrab> keyGrabs;       // taken out before they are let go
    // The capture of some keys whose keyboard is held, frozen, until its key grabs are made (none: -1), and those
    // grabs: see capture().
    int frozenCapture = -1;
    std::vector<KeyGrab> frozenKeyGrabs;
    // X keys whose press came to the program and not to the app, until their release: taken by a key grab or a
    // capture, or the hot key's, whose grab the server gives this client the press through. Their repeats and
    // releases are the program's too: the app never saw the press, and the repeats (and the release) reaching it
    // would be typing of their own.
    std::set<unsigned> takenDown;
    // The key whose press began the grab of the keyboard that one of the key grabs holds now, a taken key (0: no
    // such grab). X ends that grab at the key's release, or when it replays a key it holds to the app; until then
    // every key goes to this client, what the program posts for others included.
    unsigned grabbingKey = 0;
    // The guard: where the program would let go of the keyboard while keys it took are still down (a capture that
    // ends, a key grab that the release of another key ends, the trigger's), it keeps the keyboard by an active grab
    // of its own until those keys are up, on X's thread, whatever the main thread is doing. Their repeats and
    // releases stay with it; any other key typed goes on to the app through XTest, past the guard. A capture that
    // takes the keyboard takes over from it.
    bool keyGuard = false;
    X11GrabBoard::Hold keyGuardHold;
    // Input for others that waits for the grab of a taken key, or the guard, to end (see postPast()), oldest first.
    std::vector<std::function<void()>> waitingPosts;
    // Keys of the capture on their way to the main thread, handed on by the watchdog when the main thread does
    // not take them up in time.
    struct PendingKey {
        std::shared_ptr<X11GrabWatchdog::Answer> answer;
        unsigned xKey = 0;
        bool isDown = false;
    };
    std::vector<PendingKey> pendingKeys;

    // Held while a key is handed on, so a press and its release reach the server in order whichever thread sends
    // them. Taken before `mutex` and before the display, never while holding either.
    std::mutex handOnMutex;
    // Keys whose press was handed on and whose release has not been: the handed-on press holds them down on the
    // server's test device until the program lets go of them too.
    std::set<unsigned> handedOnDown;
    // Follows the modifier keys through the capture, so a captured key carries the flags the taps would report
    // (Right Ctrl is the Fn key, never Control); X's own state cannot tell the two Ctrl keys apart.
    X11RawEventTranslator modifiers;

    Display* display() const { return connection->display(); }

    // Grabbing again what this client holds already changes the grab without letting go in between.
    int grabKeyboard() {
        return XGrabKeyboard(display(), connection->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    }
    int grabPointer() {
        return XGrabPointer(display(), connection->root(), False, kCapturedPointerEvents, GrabModeAsync, GrabModeAsync,
                            None, None, CurrentTime);
    }

    // X's thread.
    void onEvent(const XEvent& event) {
        if (changesModifierMap(event)) {
            modifierMapChanged = true;
            return;
        }
        if (event.type == GenericEvent && event.xcookie.extension == xiOpcode && event.xcookie.data) {
            switch (event.xcookie.evtype) {
            case XI_KeyPress:
            case XI_KeyRelease:
                onGrabbedKey(*static_cast<const XIDeviceEvent*>(event.xcookie.data),
                             event.xcookie.evtype == XI_KeyPress);
                break;
            case XI_RawKeyPress:
            case XI_RawKeyRelease: {
                const bool isDown = event.xcookie.evtype == XI_RawKeyPress;
                const auto xKey = static_cast<unsigned>(static_cast<const XIRawEvent*>(event.xcookie.data)->detail);
                {
                    // The modifiers held when a grabbed key comes: raw input tells of every key the program does
                    // not hold the keyboard for.
                    std::lock_guard lock(mutex);
                    modifiers.translate({isDown ? X11RawInput::Kind::keyPress : X11RawInput::Kind::keyRelease, xKey});
                }
                // Raw input comes only while the program holds no keyboard, so after any hand-on of the press.
                if (!isDown) onKeyReleasedFreely(xKey);
                break;
            }
            default:
                break;
            }
        } else if (event.type == KeyPress || event.type == KeyRelease) {
            onCapturedKey(event.xkey);
        } else if (event.type == ButtonPress || event.type == ButtonRelease) {
            onButton(event.xbutton);
        }
    }

    // A button event comes through the capture's hold of the pointer, through the guard's, or through the grab of
    // the Ring's button.
    void onButton(const XButtonEvent& xButton) {
        bool captured = false, guarded = false, wasGuarded = false;
        std::shared_ptr<ButtonHandler> grabbed;
        {
            std::lock_guard lock(mutex);
            captured = liveCapture >= 0 && buttons && xButton.serial >= pointerGrabSerial;
            if (!captured && xButton.serial >= guardFrom && xButton.serial < guardUntil) {
                guarded = pointerHold == PointerHold::guard;
                wasGuarded = !guarded; // a capture took the pointer over from the guard since
            }
            if (const auto grab = buttonGrabs.find(xButton.button); grab != buttonGrabs.end()) grabbed = grab->second;
        }
        if (captured) {
            onCapturedButton(xButton);
        } else if (guarded) {
            reviewGuard();
        } else if (wasGuarded) {
            return; // kept from everyone, as the guard keeps every button event
        } else if (grabbed) {
            onGrabbedButton(grabbed, xButton.button, xButton.type == ButtonPress,
                            connection->eventTime(xButton.time));
        }
    }

    // The grab of the Ring's button is the core protocol's, as the capture's hold of the pointer is: a capture that
    // opens for the press takes the pointer over from the grab, with the press, its release and what comes between.
    // Grabs of two kinds would refuse each other, and letting go of one would hand the release to the app.
    void onGrabbedButton(const std::shared_ptr<ButtonHandler>& handler, unsigned xButton, bool isDown, double at) {
        const int button = X11KeyTranslation::buttonFromX(xButton).value_or(-1);
        if (!isDown) { // the release of a taken press just reports
            scheduler->post([handler, button, at] { (*handler)(button, false, at); });
            return;
        }
        // A press freezes the pointer until the program answers; without an answer in time it goes to the app, and
        // so does its release then.
        auto answer = watchdog.expect([weak = weak_from_this()] {
            if (auto core = weak.lock()) core->allowPointer(false);
        });
        scheduler->post([core = shared_from_this(), handler, button, at, answer] {
            if (answer->hasLapsed()) return;
            const bool taken = (*handler)(button, true, at);
            if (answer->give()) core->allowPointer(taken);
        });
    }

    // The answer names no time: X ignores one older than the newest grab this client took, and the handler may have
    // just grabbed the keyboard (a Ring opening), which would leave the pointer frozen. No other press can freeze the
    // pointer before the answer: this one holds it until then, and it is given once.
    void allowPointer(bool taken) {
        XAllowEvents(display(), taken ? AsyncPointer : ReplayPointer, CurrentTime);
        connection->flush();
    }

    // A key of the keys-only capture's grabs, or one typed while such a key is held. The keyboard waits, frozen,
    // for the answer: a key taken leaves it to freeze again at the next key; any other is replayed to the app as if
    // no grab had been there, and the grab ends with it. One of the capture's own keys with its modifiers is taken
    // at once, here: what the program does with it (an Action typing for the app) then finds the keyboard as the
    // user has it. Any other key waits for the main thread's answer; without one in time it is the app's.
    void onGrabbedKey(const XIDeviceEvent& device, bool isDown) {
        const auto xKey = static_cast<unsigned>(device.detail);
        const int keyboard = device.deviceid;
        const Time time = device.time;
        std::shared_ptr<KeyHandler> handler;
        int number = -1;
        std::uint64_t flags = 0;
        bool wasTaken = false, isOwn = false, grabEnds = false, kept = false;
        const auto keyCode = X11KeyTranslation::keyCodeFromX(xKey);
        {
            std::lock_guard lock(mutex);
            wasTaken = takenDown.count(xKey) > 0; // a press: one of its repeats
            if (liveCapture >= 0 && keys && keysOnly) {
                handler = keys;
                number = liveCapture;
                flags = modifiers.keyFlags();
                if (keyCode && X11KeyTranslation::carriesFunctionFlag(*keyCode)) flags |= event_flags::secondaryFn;
                isOwn = keyCode && isOwnKey(*keyCode, flags);
                if (isDown && isOwn) takeDown(xKey);
            }
            if (!isDown) {
                wasTaken = takenDown.erase(xKey) > 0;
                // A key grab lasts while the key that began it is held: X has ended it itself with this release.
                grabEnds = xKey == grabbingKey;
                // The release of a key pressed before the grab began (the trigger's) while a taken key still holds
                // it stays here, as under any grab of a key. Replayed, it would end the grab, and the taken key's
                // repeats the server made while the keyboard waited for this answer would follow it to the app.
                kept = !wasTaken && !grabEnds && grabbingKey != 0;
            }
        }
        if (!isDown) {
            // A taken key's release is the program's: the app never saw its press. So is one kept (see above),
            // which the app sees as the key found up in its next event. The release that ends the grab is left
            // unanswered: an answer naming its time would reach the grab the next key may already have begun
            // within the same millisecond, and let that grab's first key through unasked.
            if (grabEnds) {
                keyGrabEnded();
            } else {
                answerKey(keyboard, wasTaken || kept, time, false);
            }
            if (wasTaken && handler && keyCode) {
                scheduler->post([handler, captured = CapturedKey{*keyCode, flags, false}] { (*handler)(captured); });
            }
            return;
        }
        // A key typed while a taken key is still held after the capture ended: the app's, and the grab ends with it
        // (see answerKey()). The taken key's own repeats stay with it until then.
        if (!handler || !keyCode) {
            answerKey(keyboard, wasTaken, time, true);
            return;
        }
        if (isOwn) {
            answerKey(keyboard, true, time, true);
            tellCapture(number, CapturedKey{*keyCode, flags, true});
            return;
        }
        auto answer = watchdog.expect([weak = weak_from_this(), keyboard, time] {
            if (auto core = weak.lock()) core->answerKey(keyboard, false, time, true);
        });
        scheduler->post([core = shared_from_this(), captured = CapturedKey{*keyCode, flags, true}, xKey, keyboard,
                         time, number, answer] {
            if (answer->hasLapsed()) return;
            std::shared_ptr<KeyHandler> handler;
            {
                std::lock_guard lock(core->mutex);
                if (core->liveCapture == number) handler = core->keys;
            }
            // A handler may end the capture (a key that closes the Ring); the key it took is still its.
            const bool taken = handler && (*handler)(captured);
            if (!answer->give()) return;
            if (taken) {
                std::lock_guard lock(core->mutex);
                core->takeDown(xKey);
            }
            core->answerKey(keyboard, taken, time, true);
        });
    }

    // A key of capture `number`'s own goes to its handler on the main thread, unless the capture ended meanwhile.
    void tellCapture(int number, const CapturedKey& captured) {
        scheduler->post([core = shared_from_this(), captured, number] {
            std::shared_ptr<KeyHandler> handler;
            {
                std::lock_guard lock(core->mutex);
                if (core->liveCapture == number) handler = core->keys;
            }
            if (handler) (*handler)(captured);
        });
    }

    // `mutex` held: a key grab took the press of `xKey`. The first such press began the grab that holds the keyboard.
    void takeDown(unsigned xKey) {
        takenDown.insert(xKey);
        if (grabbingKey == 0) grabbingKey = xKey;
    }

    // Answers a key at which a key grab froze the keyboard. Taken: the keyboard freezes again at the next key. Not
    // taken: it goes to the app as if no grab had been there, and X ends the grab with it; the keys the program
    // took and that are still down are left to the guard, which takes the keyboard over at once. A press typed
    // into the app stops the taken keys' repeats (the server repeats the last key pressed), and its own repeats and
    // release are the app's to follow: the taken keys are given up with the grab.
    void answerKey(int keyboard, bool taken, Time time, bool isDown) {
        if (taken) {
            XIAllowEvents(display(), keyboard, XISyncDevice, time);
            connection->flush();
            return;
        }
        bool guarding = false;
        connection->checked([&] {
            std::lock_guard lock(mutex);
            XIAllowEvents(display(), keyboard, XIReplayDevice, time);
            grabbingKey = 0;
            if (isDown) takenDown.clear();
            guarding = guardTakenKeysHere();
        });
        if (!guarding) grabEnded();
    }

    // X's thread: the key whose press began a key grab went up, and X ended the grab. Keys taken since and still
    // down are the guard's.
    void keyGrabEnded() {
        bool guarding = false;
        connection->checked([&] {
            std::lock_guard lock(mutex);
            grabbingKey = 0;
            guarding = guardTakenKeysHere();
        });
        if (!guarding) grabEnded();
    }

    // Display locked, `mutex` held. Whether a key the program took is still down, as the server has it: the
    // others went up unseen (their release went elsewhere while the program held no grab) and are forgotten.
    bool keysStillTakenHere() {
        if (takenDown.empty()) return false;
        char keys[32] = {};
        XQueryKeymap(display(), keys);
        std::erase_if(takenDown, [&](unsigned xKey) { return xKey >= 256 || (keys[xKey / 8] & (1 << (xKey % 8))) == 0; });
        return !takenDown.empty();
    }

    // Display locked, `mutex` held, no key grab holding the keyboard: the guard holds it while a key the program
    // took is still down. Whether the guard holds. The grab comes first, so that nothing slips past it while the
    // keyboard is looked at, and frozen, so that nothing comes to it before: a key the look finds up went up
    // before the grab. Grabbing again what this client holds by a grab of the same kind (a capture's) changes the
    // grab without letting go in between. The guard's grab freezes the keyboard at each key it takes, until that is
    // looked at: the keys after the last taken key's release are never the guard's, but wait in the server for what
    // holds after it.
    bool guardTakenKeysHere() {
        if (keyGuard) return true;
        if (takenDown.empty()) return false;
        if (XGrabKeyboard(display(), connection->root(), False, GrabModeAsync, GrabModeSync, CurrentTime) != GrabSuccess) {
            takenDown.clear(); // another program's grab has the keyboard, and their releases
            return false;
        }
        if (!keysStillTakenHere()) {
            XUngrabKeyboard(display(), CurrentTime);
            return false;
        }
        XAllowEvents(display(), SyncKeyboard, CurrentTime);
        keyGuard = true;
        keyGuardHold = connection->holdGrab();
        return true;
    }

    // Display locked, `mutex` held: where the program lets go of the keyboard a capture held. A key grab that holds
    // it lets go by itself at its key's release; the guard keeps it while a key the program took is down.
    void letGoOfKeyboardHere() {
        if (grabbingKey != 0 || guardTakenKeysHere()) return;
        XUngrabKeyboard(display(), CurrentTime);
    }

    // `mutex` held: whether letting go of the keyboard takes more than an ungrab (letGoOfKeyboardHere()).
    bool mayKeepKeyboard() const { return keyGuard || grabbingKey != 0 || !takenDown.empty(); }

    // X's thread: a key under the guard. The taken keys' repeats stay here, and the guard ends once the last of
    // them is up. A key the live capture of some keys owns is taken, and held the same way, as its key grab would;
    // any other goes on to the app.
    void onGuardedKey(unsigned xKey, bool isDown) {
        const auto keyCode = X11KeyTranslation::keyCodeFromX(xKey);
        int number = -1;
        std::uint64_t flags = 0;
        bool taken = false, isOwn = false, lastUp = false;
        {
            std::lock_guard lock(mutex);
            // The guard's grab keeps raw input from the taps and from this object alike.
            modifiers.translate({isDown ? X11RawInput::Kind::keyPress : X11RawInput::Kind::keyRelease, xKey});
            flags = modifiers.keyFlags();
            if (keyCode && X11KeyTranslation::carriesFunctionFlag(*keyCode)) flags |= event_flags::secondaryFn;
            if (liveCapture >= 0 && keys && keysOnly) number = liveCapture;
            isOwn = number >= 0 && keyCode && isOwnKey(*keyCode, flags);
            if (isDown) {
                taken = takenDown.count(xKey) > 0 || isOwn;
                if (taken) takenDown.insert(xKey);
            } else {
                taken = takenDown.erase(xKey) > 0;
                lastUp = taken && takenDown.empty();
            }
        }
        if (number >= 0 && taken && keyCode && (isOwn || !isDown)) tellCapture(number, CapturedKey{*keyCode, flags, isDown});
        if (lastUp) {
            endGuard();
        } else if (!taken) {
            handOnPastGuard(xKey, isDown);
        } else {
            connection->checked([&] {
                std::lock_guard lock(mutex);
                if (keyGuard) XAllowEvents(display(), SyncKeyboard, CurrentTime); // on to the next key
            });
        }
    }

    // `mutex` held: whether a key typed with `flags` is one the live capture of some keys owns.
    bool isOwnKey(std::uint16_t keyCode, std::uint64_t flags) const {
        return std::any_of(ownKeys.begin(), ownKeys.end(),
                           [&](const KeyCombination& own) { return own.matches(keyCode, flags); });
    }

    // A key not taken, typed while the guard holds the keyboard: it goes on to the app, the guard let go just long
    // enough for it. A release goes where its press went: one whose press reached the app before the program held
    // the keyboard (a modifier of the hot key, let go while the hot key is still down) stays here, as the hot key's
    // own grab would have kept it.
    void handOnPastGuard(unsigned xKey, bool isDown) {
        bool ended = false;
        {
            std::lock_guard handingOn(handOnMutex);
            const bool handOn = isDown || handedOnDown.count(xKey) > 0;
            if (isDown) {
                handedOnDown.insert(xKey);
            } else {
                handedOnDown.erase(xKey);
            }
            connection->checked([&] {
                std::lock_guard lock(mutex);
                if (!keyGuard) {
                    if (handOn) XTestFakeKeyEvent(display(), xKey, isDown, CurrentTime);
                    return;
                }
                if (!handOn) { // on to the next key
                    XAllowEvents(display(), SyncKeyboard, CurrentTime);
                    return;
                }
                // Keys typed meanwhile come to the guard as the grab is let go, and wait in this client's queue.
                XAllowEvents(display(), AsyncKeyboard, CurrentTime);
                XUngrabKeyboard(display(), CurrentTime);
                XTestFakeKeyEvent(display(), xKey, isDown, CurrentTime);
                keyGuard = false;
                ended = !guardTakenKeysHere();
                if (ended) keyGuardHold = {};
            });
        }
        if (ended) guardEnded();
    }

    // X's thread: the last key the guard kept went up, unless a capture took the keyboard over meanwhile.
    void endGuard() {
        bool ended = false;
        connection->checked([&] {
            std::lock_guard lock(mutex);
            if (!keyGuard || !takenDown.empty()) return;
            XUngrabKeyboard(display(), CurrentTime);
            keyGuard = false;
            keyGuardHold = {};
            ended = true;
        });
        if (ended) guardEnded();
    }

    // The guard let go of the keyboard.
    void guardEnded() {
        ungrabNotice->post();
        grabEnded();
    }

    // Any thread, once neither a key grab nor the guard holds the keyboard any more: what waits for it goes out on
    // the main thread.
    void grabEnded() {
        bool waiting = false;
        {
            std::lock_guard lock(mutex);
            grabbingKey = 0;
            waiting = !waitingPosts.empty() && !keyGuard;
        }
        if (!waiting) return;
        scheduler->post([weak = weak_from_this()] {
            if (auto core = weak.lock()) core->postWaiting();
        });
    }

    // Main thread: sends what waited for the grab of a key to end, unless another has begun since.
    void postWaiting() {
        std::vector<std::function<void()>> posts;
        {
            std::lock_guard lock(mutex);
            if (grabbingKey != 0 || keyGuard) return; // that grab's end sends them
            posts.swap(waitingPosts);
        }
        for (const auto& post : posts) postPastNow(post);
    }

    // Main thread. The grabs that take the keys of `combinations`, each under every modifier state it can be typed
    // in as the keyboard's map has it, with the lock keys on or off.
    std::vector<KeyGrab> keyGrabsFor(const std::vector<KeyCombination>& combinations) {
        const X11ModifierMap& map = currentModifierMap();
        std::map<unsigned, std::set<unsigned>> states; // by X key
        for (const KeyCombination& combination : combinations) {
            const auto xKey = X11KeyTranslation::xKeyCode(combination.keyCode);
            if (!xKey) continue;
            for (const unsigned held : map.statesHolding(combination.modifiers)) {
                for (const unsigned lock : map.lockCombinations()) states[*xKey].insert(held | lock);
            }
        }
        std::vector<KeyGrab> grabs;
        for (const auto& [xKey, each] : states) grabs.push_back({xKey, {each.begin(), each.end()}});
        return grabs;
    }

    // The keyboard's modifier map as last read; read again only once the server has told of a change. Main thread.
    const X11ModifierMap& currentModifierMap() {
        // Cleared before the read: a change told while it is under way is read the next time.
        if (modifierMapChanged.exchange(false)) modifierMap = X11ModifierMap::read(display());
        return modifierMap;
    }

    // X's thread: whether `event` tells of a change to which keys set which modifiers.
    bool changesModifierMap(const XEvent& event) const {
        if (event.type == MappingNotify) return event.xmapping.request != MappingPointer;
        if (xkbEventBase < 0 || event.type != xkbEventBase) return false;
        const int type = reinterpret_cast<const XkbEvent&>(event).any.xkb_type;
        return type == XkbMapNotify || type == XkbNewKeyboardNotify;
    }

    // Sends the requests of `grabs` on the xcb side without waiting for their answers, which keyGrabsHeld() reads:
    // one round trip for them all.
    std::vector<xcb_input_xi_passive_grab_device_cookie_t> sendKeyGrabs(xcb_connection_t* xcb,
                                                                        const std::vector<KeyGrab>& grabs) const {
        // X gives the client that holds a grab no raw input but what the grab asks for: the taps follow the
        // keyboard through it.
        std::uint32_t mask[(XIMaskLen(XI_LASTEVENT) + 3) / 4] = {};
        auto* bits = reinterpret_cast<unsigned char*>(mask);
        for (const int type : {XI_KeyPress, XI_KeyRelease, XI_RawKeyPress, XI_RawKeyRelease}) XISetMask(bits, type);
        std::vector<xcb_input_xi_passive_grab_device_cookie_t> cookies;
        cookies.reserve(grabs.size());
        for (const KeyGrab& grab : grabs) {
            cookies.push_back(xcb_input_xi_passive_grab_device(
                xcb, XCB_CURRENT_TIME, static_cast<xcb_window_t>(connection->root()), XCB_NONE, grab.xKey,
                static_cast<xcb_input_device_id_t>(keyboard), static_cast<std::uint16_t>(grab.states.size()),
                static_cast<std::uint16_t>(std::size(mask)), XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_SYNC,
                XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_OWNER_NO_OWNER, mask, grab.states.data()));
        }
        return cookies;
    }

    // How many of the modifier states sendKeyGrabs() asked for hold: a reply lists the states another client's
    // grab kept, and a grab that failed outright (an error, a lost reply) holds none.
    static int keyGrabsHeld(xcb_connection_t* xcb, const std::vector<KeyGrab>& grabs,
                            const std::vector<xcb_input_xi_passive_grab_device_cookie_t>& cookies) {
        int held = 0;
        for (std::size_t i = 0; i < grabs.size() && i < cookies.size(); ++i) {
            xcb_generic_error_t* error = nullptr;
            auto* reply = xcb_input_xi_passive_grab_device_reply(xcb, cookies[i], &error);
            if (reply) held += static_cast<int>(grabs[i].states.size()) - std::min<int>(reply->num_modifiers, static_cast<int>(grabs[i].states.size()));
            std::free(reply);
            std::free(error);
        }
        return held;
    }

    void sendKeyUngrabs(xcb_connection_t* xcb, const std::vector<KeyGrab>& grabs) const {
        for (const KeyGrab& grab : grabs) {
            xcb_input_xi_passive_ungrab_device(xcb, static_cast<xcb_window_t>(connection->root()), grab.xKey,
                                               static_cast<xcb_input_device_id_t>(keyboard),
                                               static_cast<std::uint16_t>(grab.states.size()),
                                               XCB_INPUT_GRAB_TYPE_KEYCODE, grab.states.data());
        }
    }

    // Any thread, once capture `number`'s window is up: makes its key grabs, then lets go of the keyboard it holds
    // frozen meanwhile. The keys typed since wait in the server until then and meet the grabs: the Ring's go to the
    // Ring, every other to the app, in the order typed.
    void holdKeys(int number) {
        std::vector<KeyGrab> grabs;
        {
            std::lock_guard lock(mutex);
            if (frozenCapture != number) return; // ended meanwhile, and the keyboard let go with it
            frozenCapture = -1;
            grabs.swap(frozenKeyGrabs);
        }
        int held = 0;
        bool ended = false, mayKeep = false;
        connection->together([&](xcb_connection_t* xcb) {
            const auto cookies = sendKeyGrabs(xcb, grabs);
            {
                std::lock_guard lock(mutex);
                mayKeep = mayKeepKeyboard();
            }
            if (!mayKeep) xcb_ungrab_keyboard(xcb, XCB_CURRENT_TIME);
            held = keyGrabsHeld(xcb, grabs, cookies);
            std::lock_guard lock(mutex);
            ended = liveCapture != number;
            if (!ended) {
                keyGrabs = grabs;
                if (held == 0) keys = nullptr;
            }
        });
        // After the grabs, what was typed meanwhile meets them; the hot key that opened the Ring may still be down.
        if (mayKeep) {
            connection->checked([&] {
                std::lock_guard lock(mutex);
                letGoOfKeyboardHere();
            });
        }
        if (ended) connection->checked([&] { sendKeyUngrabs(XGetXCBConnection(display()), grabs); });
        ungrabNotice->post();
        if (!ended && held == 0) logLine("Orvane: another program holds the keyboard; keys reach it while the Ring is open");
    }

    // Any thread: the live capture's key grabs end.
    void ungrabKeys() {
        std::vector<KeyGrab> grabs;
        {
            std::lock_guard lock(mutex);
            grabs.swap(keyGrabs);
        }
        if (!grabs.empty()) connection->checked([&] { sendKeyUngrabs(XGetXCBConnection(display()), grabs); });
    }

    // The user let go of a key while the program did not hold the keyboard. When its press had been handed on,
    // the hand-on still holds it down: let go of it there too, or the server would repeat it into the app. X's
    // thread: a press already handed on is let go at once, whatever the main thread is doing; a press still on
    // its way to the main thread is let go there, after its hand-on.
    void onKeyReleasedFreely(unsigned xKey) {
        if (releaseHandedOn(xKey)) return;
        scheduler->post([weak = weak_from_this(), xKey] {
            if (auto core = weak.lock()) core->releaseHandedOn(xKey);
        });
    }

    // Whether `xKey` was down through a hand-on, now let go.
    bool releaseHandedOn(unsigned xKey) {
        std::lock_guard handingOn(handOnMutex);
        if (!handedOnDown.erase(xKey)) return false;
        connection->checked([&] { XTestFakeKeyEvent(display(), xKey, False, CurrentTime); });
        return true;
    }

    // Lets go of every key a hand-on still holds down: when the program can no longer follow their releases.
    void releaseAllHandedOn() {
        std::lock_guard handingOn(handOnMutex);
        connection->checked([&] {
            for (const unsigned xKey : handedOnDown) XTestFakeKeyEvent(display(), xKey, False, CurrentTime);
        });
        handedOnDown.clear();
    }

    void onCapturedKey(const XKeyEvent& key) {
        const auto keyCode = X11KeyTranslation::keyCodeFromX(key.keycode);
        const bool isDown = key.type == KeyPress;
        int number = -1;
        std::uint64_t flags = 0;
        bool guarded = false;
        {
            std::lock_guard lock(mutex);
            guarded = keyGuard;
            if (!guarded && liveCapture >= 0 && keys && !keysOnly && key.serial >= keyboardGrabSerial) {
                modifiers.translate(
                    {isDown ? X11RawInput::Kind::keyPress : X11RawInput::Kind::keyRelease, key.keycode});
                number = liveCapture;
                flags = modifiers.keyFlags();
                if (!isDown) takenDown.erase(key.keycode);
            }
            // Caught as the capture ended, or before it began: a press came through a grab of this client's (the
            // hot key's), and so must its release.
            if (!guarded && number < 0) {
                if (isDown) {
                    takenDown.insert(key.keycode);
                } else {
                    takenDown.erase(key.keycode);
                }
            }
        }
        if (guarded) {
            onGuardedKey(key.keycode, isDown);
            return;
        }
        if (number < 0) {
            // A release still ends a press that was handed on. A press from before the grab (the hot key that opens
            // the Ring, pressed again as it opens) is the hot key's alone: taken by the capture too, it would be
            // handed on and fire the hot key once more. So is every key that comes as a core event during a capture
            // of some keys only.
            if (!isDown) onKeyReleasedFreely(key.keycode);
            return;
        }
        if (!keyCode) return;
        if (X11KeyTranslation::carriesFunctionFlag(*keyCode)) flags |= event_flags::secondaryFn;
        const CapturedKey captured{*keyCode, flags, isDown};
        const unsigned xKey = key.keycode;
        const auto answer = expectAnswer(number);
        {
            std::lock_guard lock(mutex);
            std::erase_if(pendingKeys, [](const PendingKey& pending) { return !pending.answer->isOwed(); });
            pendingKeys.push_back({answer, xKey, isDown});
        }
        scheduler->post([core = shared_from_this(), captured, xKey, number, answer] {
            // Taken up late, the key went on to the app already.
            if (!answer->give()) return;
            std::shared_ptr<KeyHandler> handler;
            {
                std::lock_guard lock(core->mutex);
                if (core->liveCapture == number) handler = core->keys;
            }
            if (!handler) {
                if (!captured.isDown) core->releaseHandedOn(xKey);
                return;
            }
            if ((*handler)(captured)) {
                std::lock_guard lock(core->mutex);
                if (captured.isDown) core->takenDown.insert(xKey);
                return;
            }
            core->replayKey(xKey, captured.isDown, number);
        });
    }

    // A key the program does not use goes on to the app: the keyboard is let go just long enough for it. A handler
    // that ended the capture (a key that closes the Ring) leaves the keyboard free. The key stays the user's: X kept
    // it from the taps while the keyboard was held, so the replay is the only time they see it.
    void replayKey(unsigned xKey, bool isDown, int number) {
        std::lock_guard handingOn(handOnMutex);
        bool stillHeld = false;
        {
            std::lock_guard lock(mutex);
            stillHeld = liveCapture == number && keys;
        }
        if (isDown) {
            handedOnDown.insert(xKey);
        } else {
            handedOnDown.erase(xKey);
        }
        connection->checked([&] {
            XUngrabKeyboard(display(), CurrentTime);
            XTestFakeKeyEvent(display(), xKey, isDown, CurrentTime);
            if (stillHeld) grabKeyboard();
        });
    }

    void onCapturedButton(const XButtonEvent& xButton) {
        const auto button = X11KeyTranslation::buttonFromX(xButton.button);
        std::shared_ptr<ButtonHandler> handler;
        int number = 0;
        {
            std::lock_guard lock(mutex);
            if (liveCapture < 0 || !button) return;
            handler = buttons;
            number = liveCapture;
        }
        if (!handler) return;
        scheduler->post([handler, button = *button, isDown = xButton.type == ButtonPress,
                         at = connection->eventTime(xButton.time), answer = expectAnswer(number)] {
            if (answer->give()) (*handler)(button, isDown, at);
        });
    }

    // An input of capture `number` went to the main thread: unless it is taken up in time, the capture ends.
    std::shared_ptr<X11GrabWatchdog::Answer> expectAnswer(int number) {
        return watchdog.expect([weak = weak_from_this(), number] {
            if (auto core = weak.lock()) core->giveUp(number);
        });
    }

    // The watchdog's thread: the main thread did not take up the capture's input in time. The keyboard and the
    // pointer go back to the user at once; keys still on their way to the main thread go on to the app, as the
    // capture hands on what it does not use, and so the program holds no key down it cannot follow any more.
    // Clicks meant for the Ring are dropped.
    void giveUp(int number) {
        std::vector<PendingKey> lapsed;
        {
            std::lock_guard lock(mutex);
            if (liveCapture != number) return;
            liveCapture = -1;
            keys = nullptr;
            buttons = nullptr;
            keysOnly = false;
            frozenCapture = -1;
            frozenKeyGrabs.clear();
            keyGuard = false;
            keyGuardHold = {};
            takenDown.clear();
            for (PendingKey& pending : pendingKeys) {
                if (pending.answer->lapse() || pending.answer->hasLapsed()) lapsed.push_back(std::move(pending));
            }
            pendingKeys.clear();
        }
        logLine("Orvane: the program did not answer in time; keys and clicks go to the app again");
        ungrabKeys();
        {
            std::lock_guard handingOn(handOnMutex);
            connection->checked([&] {
                XUngrabKeyboard(display(), CurrentTime);
                letGoOfPointerHere();
                for (const PendingKey& pending : lapsed) {
                    if (pending.isDown) {
                        handedOnDown.insert(pending.xKey);
                    } else if (!handedOnDown.erase(pending.xKey)) {
                        continue;
                    }
                    XTestFakeKeyEvent(display(), pending.xKey, pending.isDown, CurrentTime);
                }
            });
        }
        dropCaptureHold();
        ungrabNotice->post();
        scheduler->post([weak = weak_from_this()] {
            if (const auto core = weak.lock()) core->captureLost.emit();
        });
    }

    // Any thread, when the program is ended by force: nothing it holds stays with the server. Button grabs end
    // with the connection.
    void releaseEverything() {
        releaseAllHandedOn();
        connection->checked([&] {
            XUngrabKeyboard(display(), CurrentTime);
            XUngrabPointer(display(), CurrentTime);
        });
    }

    // Takes the grabs of capture `number` back. Another client may hold what a post let go for a moment (the window
    // manager's click binding freezes the pointer until it replays a posted press to the app): then it is taken
    // back once free, never waited for.
    static constexpr int retakeAttempts = 50;
    static constexpr double retakeInterval = 0.02;
    void retake(int number, bool keyboard, bool pointer, int attemptsLeft) {
        {
            std::lock_guard lock(mutex);
            if (number < 0 || liveCapture != number) return;
        }
        int keyboardBack = GrabSuccess, pointerBack = GrabSuccess;
        connection->checked([&] {
            if (keyboard) keyboardBack = grabKeyboard();
            if (pointer) pointerBack = grabPointer();
        });
        keyboard = keyboardBack != GrabSuccess;
        pointer = pointerBack != GrabSuccess;
        if (!keyboard && !pointer) return;
        if (attemptsLeft > 0) {
            retakeTask = scheduler->after(retakeInterval, [weak = weak_from_this(), number, keyboard, pointer,
                                                           attemptsLeft] {
                if (auto core = weak.lock()) core->retake(number, keyboard, pointer, attemptsLeft - 1);
            });
            return;
        }
        // Kept by another program (a menu the input opened): the capture goes on without it.
        logLine("Orvane: another program took the keyboard or pointer while the program typed for the app");
        std::lock_guard lock(mutex);
        if (keyboard) keys = nullptr;
        if (pointer) {
            buttons = nullptr;
            pointerHold = PointerHold::none;
        }
    }

    // Main thread: runs `post` with the capture's grabs let go, and takes them back after.
    void postPastNow(const std::function<void()>& post) {
        int number = -1;
        bool keyboard = false, pointer = false;
        std::vector<KeyGrab> grabs;
        {
            std::lock_guard lock(mutex);
            number = liveCapture;
            keyboard = number >= 0 && keys && !keysOnly;
            pointer = number >= 0 && buttons;
            if (number >= 0) grabs = keyGrabs;
        }
        // X handles XTest input as it reads the request, so what `post` sends comes between the two sets of grabs.
        // The keys grabbed passively are back before the next request, which no one else's can take meanwhile.
        xcb_connection_t* xcb = XGetXCBConnection(display());
        std::vector<xcb_input_xi_passive_grab_device_cookie_t> regrabs;
        connection->checked([&] {
            if (keyboard) XUngrabKeyboard(display(), CurrentTime);
            if (pointer) XUngrabPointer(display(), CurrentTime);
            sendKeyUngrabs(xcb, grabs);
            post();
            regrabs = sendKeyGrabs(xcb, grabs);
        });
        for (const auto cookie : regrabs) xcb_discard_reply(xcb, cookie.sequence);
        retake(number, keyboard, pointer, retakeAttempts);
    }

    void endCapture(int number) {
        {
            std::lock_guard lock(mutex);
            if (liveCapture != number) return;
            liveCapture = -1;
            keys = nullptr;
            buttons = nullptr;
            keysOnly = false;
            frozenCapture = -1;
            frozenKeyGrabs.clear();
            pendingKeys.clear();
        }
        ungrabKeys();
        connection->checked([&] {
            {
                std::lock_guard lock(mutex);
                letGoOfKeyboardHere();
            }
            letGoOfPointerHere();
        });
        dropCaptureHold();
        ungrabNotice->post();
    }

    // Inside checked() or together(), with the display locked; any thread, never waiting on the main one. Lets go of
    // the pointer a capture held, or hands it to the guard while a button is down. The pointer is frozen first, so
    // that no press or release slips past between the look at the buttons and the ungrab. What else may hold the
    // pointer for this client (the wheel's grab, the grab of the Ring's button while it holds a press) is left
    // alone: each of those ends by itself with the release of its button.
    void letGoOfPointerHere() {
        std::lock_guard lock(mutex);
        if (pointerHold != PointerHold::capture) return;
        guardFrom = NextRequest(display());
        guardUntil = std::numeric_limits<unsigned long>::max();
        const int frozen = XGrabPointer(display(), connection->root(), False, kGuardedPointerEvents, GrabModeSync,
                                        GrabModeAsync, None, None, CurrentTime);
        if (frozen != GrabSuccess) { // someone else's now: nothing of ours to let go
            pointerHold = PointerHold::none;
            guardUntil = guardFrom;
            return;
        }
        pointerHold = PointerHold::guard;
        guardHold = connection->holdGrab();
        reviewGuardHere();
    }

    // X's thread, at a press or release the guard took, which froze the pointer.
    void reviewGuard() {
        connection->checked([&] {
            std::lock_guard lock(mutex);
            if (pointerHold == PointerHold::guard) reviewGuardHere();
        });
    }

    // Display locked, `mutex` held, the pointer frozen under the guard: let go once no button is down; else the
    // pointer goes on until the next press or release, which the guard takes and freezes at again.
    void reviewGuardHere() {
        if (anyButtonDown()) {
            XAllowEvents(display(), SyncPointer, CurrentTime);
            return;
        }
        guardUntil = NextRequest(display());
        XUngrabPointer(display(), CurrentTime);
        pointerHold = PointerHold::none;
        guardHold = {};
    }

    // Display locked. Whether any button of the pointer is down, as the server has it.
    bool anyButtonDown() {
        ::Window root = 0, child = 0;
        if (masterPointer <= 0) {
            int x = 0, y = 0, windowX = 0, windowY = 0;
            unsigned mask = 0;
            XQueryPointer(display(), connection->root(), &root, &child, &x, &y, &windowX, &windowY, &mask);
            return (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
        }
        double x = 0, y = 0, windowX = 0, windowY = 0;
        XIButtonState held{};
        XIModifierState modifiers{};
        XIGroupState group{};
        const bool known = XIQueryPointer(display(), masterPointer, connection->root(), &root, &child, &x, &y,
                                          &windowX, &windowY, &held, &modifiers, &group);
        bool down = false;
        for (int i = 0; known && i < held.mask_len; ++i) down |= held.mask[i] != 0;
        if (held.mask) XFree(held.mask);
        return down;
    }

    // A capture's grab of the pointer holds now, taken over from the guard if it held the pointer (the guard's
    // events end with the request that took it).
    void pointerHeldByCapture(unsigned long grabSerial) {
        if (pointerHold == PointerHold::guard) {
            guardUntil = grabSerial;
            guardHold = {};
        }
        pointerHold = PointerHold::capture;
    }

    // When nothing can follow the taken keys any more (this object goes): the keyboard goes back at once.
    void dropKeyboard() {
        connection->checked([&] {
            std::lock_guard lock(mutex);
            takenDown.clear();
            if (!keyGuard) return;
            XUngrabKeyboard(display(), CurrentTime);
            keyGuard = false;
            keyGuardHold = {};
        });
    }

    // When nothing can follow the guard's buttons any more (this object goes): the pointer goes back at once.
    void dropPointer() {
        connection->checked([&] {
            std::lock_guard lock(mutex);
            if (pointerHold == PointerHold::none) return;
            XUngrabPointer(display(), CurrentTime);
            pointerHold = PointerHold::none;
            guardHold = {};
        });
    }

    // The capture's grabs are let go, unless a later capture holds them again meanwhile.
    void dropCaptureHold() {
        std::lock_guard lock(mutex);
        if (liveCapture < 0) captureHold = {};
    }

    void ungrabButton(unsigned xButton) {
        {
            std::lock_guard lock(mutex);
            if (!buttonGrabs.erase(xButton)) return;
        }
        connection->checked([&] { XUngrabButton(display(), xButton, AnyModifier, connection->root()); });
        std::lock_guard lock(mutex);
        buttonHolds.erase(xButton);
    }
};

X11InputCapture::X11InputCapture(std::shared_ptr<X11Connection> connection, std::shared_ptr<Scheduler> scheduler,
                                 const std::shared_ptr<EmergencyRelease>& emergency,
                                 std::function<X11Coordinates()> coordinates)
    : core_(std::make_shared<Core>()) {
    core_->connection = std::move(connection);
    core_->scheduler = std::move(scheduler);
    core_->coordinates = std::move(coordinates);
    core_->ungrabNotice = std::make_unique<X11KeyboardUngrabNotice>(core_->connection);
    int event = 0, error = 0;
    if (!XQueryExtension(core_->display(), "XInputExtension", &core_->xiOpcode, &event, &error)) core_->xiOpcode = -1;
    // The keyboard paired with this client's pointer: the one its core requests mean.
    int pointer = 0, count = 0;
    XIDeviceInfo* info = core_->xiOpcode >= 0 && XIGetClientPointer(core_->display(), None, &pointer)
                             ? XIQueryDevice(core_->display(), pointer, &count)
                             : nullptr;
    if (info && count > 0) {
        core_->keyboard = info->attachment;
        core_->masterPointer = pointer;
    }
    if (info) XIFreeDeviceInfo(info);
    // A held key repeats as presses alone, so the program can tell a repeat from a new press.
    XkbSetDetectableAutoRepeat(core_->display(), True, nullptr);
    // The server tells of every change to which keys set which modifiers (a layout switched, a remap), so a capture
    // reads the map only then: the Ring's keys are grabbed without asking the server for it each time.
    int xkbOpcode = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (XkbQueryExtension(core_->display(), &xkbOpcode, &core_->xkbEventBase, &error, &xkbMajor, &xkbMinor)) {
        XkbSelectEventDetails(core_->display(), XkbUseCoreKbd, XkbMapNotify, XkbModifierMapMask, XkbModifierMapMask);
        XkbSelectEvents(core_->display(), XkbUseCoreKbd, XkbNewKeyboardNotifyMask, XkbNewKeyboardNotifyMask);
    } else {
        core_->xkbEventBase = -1;
    }
    core_->connection->flush();
    core_->xHandler = core_->connection->addHandler([core = core_](const XEvent& e) { core->onEvent(e); });
    // Read once the handler follows its changes: one told meanwhile is in what is read.
    core_->currentModifierMap();
    if (emergency) {
        core_->emergencyHook = emergency->add([weak = std::weak_ptr<Core>(core_)] {
            if (const auto core = weak.lock()) core->releaseEverything();
        });
    }
}

X11InputCapture::~X11InputCapture() {
    core_->emergencyHook.disconnect();
    core_->connection->removeHandler(core_->xHandler);
    core_->endCapture(core_->liveCapture);
    // Their releases can no longer be followed.
    core_->dropKeyboard();
    core_->dropPointer();
    core_->releaseAllHandedOn();
    std::vector<unsigned> grabbed;
    {
        std::lock_guard lock(core_->mutex);
        for (const auto& [button, handler] : core_->buttonGrabs) grabbed.push_back(button);
    }
    for (const unsigned button : grabbed) core_->ungrabButton(button);
    setCursorHidden(false);
}

std::optional<Point> X11InputCapture::pointerLocation() {
    if (const auto at = core_->connection->pointerOfInput()) return coordinates().toModel(at->first, at->second);
    ::Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    const bool onRoot =
        XQueryPointer(core_->display(), core_->connection->root(), &root, &child, &x, &y, &windowX, &windowY, &mask);
    core_->connection->flush();
    if (!onRoot) return std::nullopt; // on another screen of the display
    return coordinates().toModel(x, y);
}

X11Coordinates X11InputCapture::coordinates() const {
    if (core_->coordinates) return core_->coordinates();
    const X11Coordinates coordinates = X11Coordinates::current(core_->display(), core_->connection->root());
    core_->connection->flush();
    return coordinates;
}

void X11InputCapture::setCursorHidden(bool hidden) {
    if (hidden == core_->cursorHidden) return; // XFixes counts: every hide needs exactly one show
    core_->cursorHidden = hidden;
    if (hidden) {
        XFixesHideCursor(core_->display(), core_->connection->root());
    } else {
        XFixesShowCursor(core_->display(), core_->connection->root());
    }
    core_->connection->flush();
}

std::optional<Connection> X11InputCapture::grabButton(int button, ButtonHandler handler) {
    const auto xButton = X11KeyTranslation::xButton(button);
    if (!xButton || !handler) return std::nullopt;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->buttonGrabs.count(*xButton)) return std::nullopt;
        core_->buttonGrabs[*xButton] = std::make_shared<ButtonHandler>(std::move(handler));
        core_->buttonHolds[*xButton] = core_->connection->holdGrab(X11GrabBoard::Kind::armed);
    }
    const int error = core_->connection->checkedOnXcb([&](xcb_connection_t* xcb) {
        return std::vector{xcb_grab_button_checked(
            xcb, 0, static_cast<xcb_window_t>(core_->connection->root()),
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC,
            XCB_NONE, XCB_NONE, static_cast<std::uint8_t>(*xButton), XCB_MOD_MASK_ANY)};
    });
    if (error != Success) {
        logLine("Orvane: another program holds mouse button " + std::to_string(button));
        core_->ungrabButton(*xButton);
        return std::nullopt;
    }
    return Connection([weak = std::weak_ptr<Core>(core_), xButton = *xButton] {
        if (auto core = weak.lock()) core->ungrabButton(xButton);
    });
}

InputCapture::Capture X11InputCapture::capture(KeyHandler keys, ButtonHandler buttons,
                                              std::optional<std::vector<KeyCombination>> onlyKeys) {
    Display* display = core_->display();
    const bool wantsKeys = bool(keys), wantsButtons = bool(buttons);
    // The keyboard as a whole, or some keys only, grabbed passively once the keyboard's picture is taken.
    const bool wantsKeyboard = wantsKeys && !onlyKeys;
    const bool wantsSomeKeys = wantsKeys && onlyKeys;
    // The grabs of some keys, worked out before anything goes to the server, and what the capture before held of
    // the keyboard, let go first.
    std::vector<KeyGrab> keyGrabs = wantsSomeKeys ? core_->keyGrabsFor(*onlyKeys) : std::vector<KeyGrab>{};
    std::vector<KeyGrab> earlierKeyGrabs;
    // The handlers are in place before the grabs: a key pressed the moment the grab holds is read on X's thread
    // while this thread still waits for the grab's answer, and it must find the capture it belongs to.
    int number = 0;
    {
        std::lock_guard lock(core_->mutex);
        earlierKeyGrabs.swap(core_->keyGrabs);
        core_->frozenCapture = -1;
        core_->frozenKeyGrabs.clear();
        number = core_->captureNumber++;
        core_->liveCapture = number;
        core_->keyboardGrabSerial = std::numeric_limits<unsigned long>::max();
        core_->pointerGrabSerial = std::numeric_limits<unsigned long>::max();
        core_->keysOnly = wantsSomeKeys;
        core_->ownKeys = wantsSomeKeys ? *onlyKeys : std::vector<KeyCombination>{};
        core_->keys = wantsKeys ? std::make_shared<KeyHandler>(std::move(keys)) : nullptr;
        core_->buttons = wantsButtons ? std::make_shared<ButtonHandler>(std::move(buttons)) : nullptr;
        core_->captureHold = core_->connection->holdGrab();
    }
    int keyboard = AlreadyGrabbed, pointer = AlreadyGrabbed;
    int keysHeld = 0;
    bool ended = false, frozen = false, keyboardKept = false;
    // The grabs and the keyboard's picture go out together and their answers come back in one round trip.
    core_->connection->together([&](xcb_connection_t* xcb) {
        const xcb_window_t root = static_cast<xcb_window_t>(core_->connection->root());
        // Xlib's count of requests may lag behind what went out on the xcb side since Xlib last sent, but never
        // ahead: a request's full serial is the first at or above it that ends in the cookie's 32 bits.
        const unsigned long sentBefore = NextRequest(display);
        const auto serialOf = [&](unsigned int sequence) {
            return sentBefore + static_cast<std::uint32_t>(sequence - static_cast<std::uint32_t>(sentBefore));
        };
        // What is let go goes first: the replies read below then confirm the server has done it.
        core_->sendKeyUngrabs(xcb, earlierKeyGrabs);
        if (!wantsKeys) {
            std::lock_guard lock(core_->mutex);
            keyboardKept = core_->mayKeepKeyboard();
        }
        if (!wantsKeys && !keyboardKept) xcb_ungrab_keyboard(xcb, XCB_CURRENT_TIME);
        if (!wantsButtons) core_->letGoOfPointerHere();
        // Grabbing again what this client holds already changes the grab without letting go in between.
        xcb_grab_keyboard_cookie_t keyboardGrab{};
        xcb_query_keymap_cookie_t keymap{};
        xcb_grab_pointer_cookie_t pointerGrab{};
        if (wantsKeyboard) {
            keyboardGrab = xcb_grab_keyboard(xcb, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        } else if (wantsSomeKeys) {
            // Making the grabs of some keys keeps the server busy for a while, longer than the Ring takes to show:
            // they are made once its window is up (holdKeys()). Until then the keyboard is held frozen, so whatever
            // is typed meanwhile waits in the server for them instead of going to the app.
            keyboardGrab = xcb_grab_keyboard(xcb, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC);
        }
        if (wantsKeys) keymap = xcb_query_keymap(xcb);
        const unsigned long grabSerial = wantsKeyboard ? serialOf(keyboardGrab.sequence) : sentBefore;
        unsigned long pointerSerial = std::numeric_limits<unsigned long>::max();
        if (wantsButtons) {
            pointerGrab = xcb_grab_pointer(xcb, 0, root, kCapturedPointerEvents, XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
            pointerSerial = serialOf(pointerGrab.sequence);
        }
        bool held[256] = {};
        if (wantsKeys) keyboard = grabStatus(xcb_grab_keyboard_reply(xcb, keyboardGrab, nullptr));
        frozen = wantsSomeKeys && keyboard == GrabSuccess;
        if (wantsKeys) {
            if (auto* reply = xcb_query_keymap_reply(xcb, keymap, nullptr)) {
                char keys[32] = {};
                std::memcpy(keys, reply->keys, sizeof keys);
                X11KeyTranslation::keysDown(keys, held);
                std::free(reply);
            }
        }
        if (wantsButtons) pointer = grabStatus(xcb_grab_pointer_reply(xcb, pointerGrab, nullptr));
        // Another program holds the keyboard: nothing waits for the grabs, made now.
        if (wantsSomeKeys && !frozen) keysHeld = Core::keyGrabsHeld(xcb, keyGrabs, core_->sendKeyGrabs(xcb, keyGrabs));
        // Nothing waited for an answer: one round trip still makes sure the server has let go.
        if (!wantsKeys && !wantsButtons) std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
        // While the display is locked X's thread reads nothing new: every key it handles from here on came after
        // this picture of the keyboard, or is older and replays in order on top of it.
        std::lock_guard lock(core_->mutex);
        ended = core_->liveCapture != number; // the watchdog gave up on it meanwhile
        if (!ended) {
            if (keyboard == GrabSuccess) { // the capture's grab took the keyboard over from the guard
                core_->keyGuard = false;
                core_->keyGuardHold = {};
            }
            core_->modifiers.resetHeldKeys(held);
            core_->keyboardGrabSerial = grabSerial;
            core_->pointerGrabSerial = pointerSerial;
            if (pointer == GrabSuccess) core_->pointerHeldByCapture(pointerSerial);
            if (frozen) {
                core_->frozenCapture = number;
                core_->frozenKeyGrabs = keyGrabs;
            } else {
                core_->keyGrabs = keyGrabs;
            }
        }
    });
    // A capture without keys leaves the keyboard as an ending one does.
    if (keyboardKept) {
        core_->connection->checked([&] {
            std::lock_guard lock(core_->mutex);
            core_->letGoOfKeyboardHere();
        });
    }
    if (ended && !frozen && !keyGrabs.empty()) {
        core_->connection->checked([&] { core_->sendKeyUngrabs(XGetXCBConnection(display), keyGrabs); });
    }
    // The watchdog gave up on the capture before the keyboard was held: nothing will let go of it but this.
    if (ended && frozen) core_->connection->checked([&] { XUngrabKeyboard(display, CurrentTime); });
    if (frozen && !ended) {
        // Posted: the main thread shows the Ring first. A main thread that does not get to it in time leaves it to
        // the watchdog, and the keyboard is never held for long.
        auto answer = core_->watchdog.expect([weak = std::weak_ptr<Core>(core_), number] {
            if (auto core = weak.lock()) core->holdKeys(number);
        });
        core_->scheduler->post([weak = std::weak_ptr<Core>(core_), number, answer] {
            if (!answer->give()) return;
            if (auto core = weak.lock()) core->holdKeys(number);
        });
    }
    if (wantsSomeKeys && !frozen) keyboard = keysHeld > 0 ? GrabSuccess : AlreadyGrabbed;
    if (!wantsKeyboard && !frozen) core_->ungrabNotice->post();
    // Another program's grab (a menu that is open, a screen locker) wins; the Ring goes on without that input.
    if (wantsKeys && keyboard != GrabSuccess) logLine("Orvane: another program holds the keyboard; keys reach it while the Ring is open");
    if (wantsButtons && pointer != GrabSuccess) logLine("Orvane: another program holds the pointer; clicks reach it while the Ring is open");
    {
        std::lock_guard lock(core_->mutex);
        if (core_->liveCapture == number) {
            if (keyboard != GrabSuccess) core_->keys = nullptr;
            if (pointer != GrabSuccess) core_->buttons = nullptr;
            if (keyboard != GrabSuccess && pointer != GrabSuccess) core_->captureHold = {};
        }
    }
    Capture result;
    result.hasKeyboard = keyboard == GrabSuccess;
    result.hasPointer = pointer == GrabSuccess;
    result.release = Connection([weak = std::weak_ptr<Core>(core_), number] {
        if (auto core = weak.lock()) core->endCapture(number);
    });
    return result;
}

Connection X11InputCapture::observeCaptureLost(std::function<void()> handler) {
    return core_->captureLost.connect(std::move(handler));
}

void X11InputCapture::postPast(std::function<void()> post) {
    {
        std::lock_guard lock(core_->mutex);
        if (core_->grabbingKey != 0 || core_->keyGuard || !core_->waitingPosts.empty()) {
            core_->waitingPosts.push_back(std::move(post));
            return;
        }
    }
    core_->postPastNow(post);
}

} // namespace orvane::linux_platform
