/*
 * Gathers the services a live Ring needs and hands them to a new RingInputAdapter. Parts given by
 * the caller come first; media and the Rings have fallbacks made from the platform and the store.
 * Most of the parts are moved into the services or into callbacks that run later.
 */
#include "UI/LiveRing/LiveRing.hpp"

#include "Core/Store/RingCatalog.hpp"
#include "UI/LiveRing/QtRingPanel.hpp"
#include "UI/Ring/SystemRingCursorController.hpp"

namespace orvane {

std::unique_ptr<RingInputAdapter> makeLiveRing(const Platform& platform, SpinInputCoordinator& coordinator,
                                               LiveRingParts parts) {
    RingInputAdapter::Services services;
    services.media = parts.media ? parts.media
                                 : MediaController::create({platform.workspace, platform.mediaPlayers,
                                                            platform.syntheticInput, platform.artwork,
                                                            [beep = platform.beep] {
                                                                // The beeper is optional: without one the callback
                                                                // does nothing.
                                                                if (beep) beep->beep();
                                                            }});
    services.knobs = std::move(parts.knobs);
    services.actions = std::move(parts.actions);
    services.cursor = std::make_shared<SystemRingCursorController>(platform.inputCapture);
    std::function<RingPanelContent()> look;
    if (parts.appearance) {
        // The callback keeps its own hold on the colour scheme and accessibility objects, as
        // desktopLook gets only bare pointers to them.
        look = [appearance = std::move(parts.appearance), schemes = platform.colorScheme,
                accessibility = platform.accessibility] {
            return RingOverlayController::desktopLook(appearance(), schemes.get(), accessibility.get());
        };
    }
    // Null when the platform's panels are of another kind; the factory below then yields no panel.
    auto panels = std::dynamic_pointer_cast<ui::QtOverlayPanels>(platform.panels);
    // The Ring reads the screen through a connection of its own; the other overlays see through it.
    RingPanelWidget::Desktop desktop{platform.screenBackdrop, platform.compositor,
                                     panels ? panels->desktop().overlays : nullptr};
    // The factory makes its first window right away, so preparePanel and the look can already be
    // called during this call.
    services.panels = QtRingPanel::factory(std::move(panels), platform.clock, std::move(parts.preparePanel),
                                           std::move(look), std::move(desktop));
    if (parts.rings) {
        services.rings = std::move(parts.rings);
    } else if (auto store = parts.store) {
        // Reads the store on every call, so changed Rings count from the next one.
        services.rings = [store](const std::optional<std::string>& bundleID) {
            std::optional<std::string_view> id;
            // `id` only views the caller's string, which outlasts the call to resolve.
            if (bundleID) id = *bundleID;
            return RingCatalog::resolve(id, store->settings().appRings, store->everydayRing(), store->customRings());
        };
    }
    return std::make_unique<RingInputAdapter>(platform, coordinator, std::move(services));
}

} // namespace orvane
