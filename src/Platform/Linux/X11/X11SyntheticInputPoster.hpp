#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"
#include "Platform/Linux/X11/X11InputCapture.hpp"
#include "Platform/Linux/X11/X11SyntheticEventLedger.hpp"
#include "Platform/SyntheticInputPoster.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace orvane::linux_platform {

// Posts input through XTest and notes each event in the ledger the taps read, so that they know it as the
// program's own. Chords, media keys and drags are for the app in front: they go past the capture's grabs (an open
// Ring holds keyboard and pointer), and carry exactly their own modifiers. XTest input carries the modifiers of
// every key held, so a held modifier key the input does not press itself (the Ring's trigger, typically) goes up
// for the post and down again after: "x" must not reach the app as Ctrl+X.
class X11SyntheticInputPoster final : public SyntheticInputPoster {
public:
    // `capture` (optional) is the one whose grabs the posts go past.
    X11SyntheticInputPoster(std::shared_ptr<X11Connection> connection,
                            std::shared_ptr<X11SyntheticEventLedger> ledger, std::shared_ptr<Scheduler> scheduler,
                            std::shared_ptr<X11InputCapture> capture = nullptr);
    ~X11SyntheticInputPoster() override;
    X11SyntheticInputPoster(const X11SyntheticInputPoster&) = delete;
    X11SyntheticInputPoster& operator=(const X11SyntheticInputPoster&) = delete;

    bool postKeyChord(std::uint16_t keyCode, std::uint64_t flags) override;
    bool postMediaKey(MediaKey key) override;
    bool postKey(std::uint16_t keyCode, bool isDown) override;
    bool postMouseButton(int button, bool isDown) override;
    bool postDrag(Point from, Point to) override;

private:
    bool fakeKey(unsigned xKeyCode, bool isDown);
    // Runs `input` for the app in front, past the capture, with the held modifier keys lifted that add modifiers
    // the keys `ownModifiers` (X key codes) do not; answers what `input` answered, or true when it waits for the
    // user to let go of a key the capture took.
    bool postForTheApp(std::vector<unsigned> ownModifiers, std::function<bool()> input);
    // The modifier keys held now that add a modifier none of `ownModifiers` adds.
    std::vector<unsigned> strayModifierKeys(const std::vector<unsigned>& ownModifiers) const;
    // X's thread: follows the keys put back down, until the user lets go of them.
    void onRawKey(bool isPress, unsigned xKey, int sourceDevice);

    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<X11SyntheticEventLedger> ledger_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<X11InputCapture> capture_;
    bool hasXTest_ = false;
    int xiOpcode_ = -1;
    int testKeyboard_ = -1; // the XTest keyboard device, which posts this client's keys
    int xHandler_ = 0;

    // A lifted key put back down through XTest stays down on the test device after the user lets go of the real
    // key, and X would keep it held there: such keys are let go on the test device with the user's release. A key
    // waits in `putBack_` until X has handled the press that put it back (the last one, when posts in a row lifted
    // it), so the lift's own release before it is never taken for the user's; a release of the user's that comes
    // meanwhile, from a keyboard or from another XTest client, lets go of the key once it is back.
    struct Lifted {
        int liftsUnseen = 0;    // the lifts' own releases still to come
        int putBacksUnseen = 0; // the presses that put it back still to come
        bool letGo = false;     // the user let go of it while it was up for the post
    };
    std::mutex mutex_;
    std::map<unsigned, Lifted> putBack_;
    std::set<unsigned> heldForUser_;
    // Tasks posted from X's thread check this before touching the poster.
    std::shared_ptr<X11SyntheticInputPoster*> self_;
};

} // namespace orvane::linux_platform
