#pragma once

#include "Core/Actions/ActionPerforming.hpp"
#include "Core/Input/SpinInputCoordinator.hpp"
#include "Core/Knob/KnobController.hpp"
#include "Core/Media/MediaController.hpp"
#include "Core/Store/RingStore.hpp"
#include "Platform/Platform.hpp"
#include "UI/LiveRing/RingPanelWidget.hpp"
#include "UI/Ring/RingInputAdapter.hpp"

#include <functional>
#include <memory>

namespace orvane {

// What the program hands over to build the live Ring. `media` may be left out (one is made from the platform);
// without `knobs` or `actions` the Ring shows them but changes nothing.
struct LiveRingParts {
    std::shared_ptr<RingStore> store;
    std::shared_ptr<KnobController> knobs;
    std::shared_ptr<ActionPerforming> actions;
    std::shared_ptr<MediaController> media;
    // The Rings offered over an app; when left out, the store's.
    RingInputAdapter::RingsProvider rings;
    // Sees every panel widget before it is first shown (probes and tests).
    std::function<void(RingPanelWidget&)> preparePanel;
    // The Ring's look as the user set it, read when the panel's window is made: the first Ring is drawn ahead in
    // it, so it opens warm at the user's size, style and material. The default look when left out.
    std::function<RingAppearance()> appearance;
};

// The live Ring of the desktop: the input adapter with its overlay, the panel as a Qt window (when the platform's
// panels are Qt's), the cursor through the input capture and the Rings from the store. The caller forwards the
// coordinator's events to `receive`, applies the settings and calls `start`; the coordinator must outlive the
// adapter. Needs a running Qt application.
std::unique_ptr<RingInputAdapter> makeLiveRing(const Platform& platform, SpinInputCoordinator& coordinator,
                                               LiveRingParts parts);

} // namespace orvane
