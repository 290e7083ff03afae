#pragma once

#include "Core/Support/Scheduler.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"
#include "Platform/Linux/X11/X11SyntheticEventLedger.hpp"
#include "Platform/SyntheticInputPoster.hpp"

#include <deque>
#include <memory>
#include <vector>

namespace orvane::linux_platform {

// Posts input through XTest and notes each event in the ledger the taps read, so that they know it as the
// program's own. XTest keys carry whatever modifiers the user holds, so a chord waits until the modifiers it does
// not hold are let go (the Ring's trigger, typically): "x" must not reach the app as Ctrl+X.
class X11SyntheticInputPoster final : public SyntheticInputPoster {
public:
    // How long a chord waits for held modifiers to be let go before it is dropped.
    static constexpr double heldModifierPatience = 3;

    X11SyntheticInputPoster(std::shared_ptr<X11Connection> connection,
                            std::shared_ptr<X11SyntheticEventLedger> ledger, std::shared_ptr<Scheduler> scheduler);
    ~X11SyntheticInputPoster() override;
    X11SyntheticInputPoster(const X11SyntheticInputPoster&) = delete;
    X11SyntheticInputPoster& operator=(const X11SyntheticInputPoster&) = delete;

    bool postKeyChord(std::uint16_t keyCode, std::uint64_t flags) override;
    bool postMediaKey(MediaKey key) override;
    bool postKey(std::uint16_t keyCode, bool isDown) override;
    bool postMouseButton(int button, bool isDown) override;
    bool postDrag(Point from, Point to) override;

private:
    struct Chord {
        std::vector<unsigned> modifiers; // X key codes, pressed in order
        unsigned key = 0;
    };

    bool fakeKey(unsigned xKeyCode, bool isDown);
    bool send(const Chord& chord);
    // The modifiers (an X mask) the user holds that the chord does not press itself.
    unsigned strayModifiers(const Chord& chord) const;
    // Sends the waiting chords, in order, while nothing stray is held; true unless a send failed.
    bool sendWaiting();
    void watchModifiers(bool watch);
    void dropWaiting();

    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<X11SyntheticEventLedger> ledger_;
    std::shared_ptr<Scheduler> scheduler_;
    bool hasXTest_ = false;
    int xkbEventBase_ = -1;
    int xHandler_ = 0;
    bool watching_ = false;
    std::deque<Chord> waiting_; // main thread
    ScopedTask patience_;
    // Tasks posted from X's thread check this before touching the poster.
    std::shared_ptr<X11SyntheticInputPoster*> self_;
};

} // namespace orvane::linux_platform
