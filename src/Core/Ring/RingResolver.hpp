#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Ring/RingLevels.hpp"
#include "Core/Ring/RingResolverConfiguration.hpp"
#include "Core/Ring/RingSelection.hpp"

#include <optional>
#include <utility>

namespace orvane {

// Maps a pointer position around a Ring's anchor to a selection: nothing, one of the eight slots, or one child of a
// slot's open fan. It remembers its last answer so the focus does not flicker at sector borders, and it can be
// told that only one fan may be entered (the session opens fans only after a short rest).
class RingResolver {
public:
    using Configuration = RingResolverConfiguration;

    explicit RingResolver(Configuration configuration) : configuration_(configuration) {}

    const Configuration& configuration() const { return configuration_; }
    const RingSelection& selection() const { return selection_; }

    // When set, only the fan of `openFan()` can be entered.
    bool gatesFans() const { return gatesFans_; }
    void setGatesFans(bool gates) { gatesFans_ = gates; }
    std::optional<int> openFan() const { return openFan_; }
    void setOpenFan(std::optional<int> slot) { openFan_ = slot; }

    void reset(RingSelection selection) { selection_ = std::move(selection); }

    // Resolves the pointer against the previous selection, stores the result and returns it.
    const RingSelection& resolve(Point anchor, Point pointer, const Ring& ring);
    // The same, with the Ring's levels built beforehand (the session resolves every pointer move).
    const RingSelection& resolve(Point anchor, Point pointer, const RingLevels& levels);

private:
    Configuration configuration_;
    RingSelection selection_;
    bool gatesFans_ = false;
    std::optional<int> openFan_;
};

} // namespace orvane
