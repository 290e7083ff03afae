#pragma once

#include "Platform/Linux/X11/X11Connection.hpp"
#include "Platform/Linux/X11/X11SyntheticEventLedger.hpp"
#include "Platform/SyntheticInputPoster.hpp"

#include <memory>

namespace orvane::linux_platform {

// Posts input through XTest and notes each event in the ledger the taps read, so that they know it as the
// program's own.
class X11SyntheticInputPoster final : public SyntheticInputPoster {
public:
    X11SyntheticInputPoster(std::shared_ptr<X11Connection> connection,
                            std::shared_ptr<X11SyntheticEventLedger> ledger);

    bool postKeyChord(std::uint16_t keyCode, std::uint64_t flags) override;
    bool postMediaKey(MediaKey key) override;
    bool postKey(std::uint16_t keyCode, bool isDown) override;
    bool postMouseButton(int button, bool isDown) override;
    bool postDrag(Point from, Point to) override;

private:
    bool fakeKey(unsigned xKeyCode, bool isDown);

    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<X11SyntheticEventLedger> ledger_;
    bool hasXTest_ = false;
};

} // namespace orvane::linux_platform
