/*
 * Caches the brightness and volume that external displays report over DDC/CI, and sends changes to
 * them without holding up the caller. A refresh gathers the display identities first, reads the
 * levels on the queue and posts the result back through the scheduler, where a generation number
 * decides whether it still counts. A write goes the other way: cache first, then the pending map,
 * then a queue item that sends the newest value. A display's first failed send leads back to a
 * refresh.
 */
#include "Core/Knob/Display/ExternalDisplays.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Edid.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

namespace orvane {

// The newest raw value waiting to be sent per "display-code" key, shared with the work items on the DDC queue.
struct ExternalDisplays::Pending {
    // Taken by write() and, on the queue, by sendPending(). It is held only around the maps and
    // not during a transfer, so a write does not wait for the bus.
    std::mutex mutex;
    std::map<std::string, int> values;
    // Displays whose last write failed; each is logged once until a write to it succeeds again.
    std::set<std::uint32_t> failing;
};

std::shared_ptr<ExternalDisplays> ExternalDisplays::create(Services services) {
    return std::shared_ptr<ExternalDisplays>(new ExternalDisplays(std::move(services)));
}

ExternalDisplays::ExternalDisplays(Services services)
    : services_(std::move(services)), pending_(std::make_shared<Pending>()) {}

void ExternalDisplays::start() {
    if (!observers_.empty()) return;
    // The slots hold a weak pointer: a strong one kept in observers_ would make this object keep
    // itself alive.
    const std::weak_ptr<ExternalDisplays> weak = weak_from_this();
    observers_.push_back(services_.screens->observe([weak] {
        if (auto self = weak.lock()) self->refresh();
    }));
    observers_.push_back(services_.power->observe([weak](PowerEvents::Event event) {
        if (event != PowerEvents::Event::didWake) return;
        if (auto self = weak.lock()) self->refresh();
    }));
    refresh();
}

void ExternalDisplays::stop() { observers_.clear(); }

std::vector<ddc::Identity> ExternalDisplays::externalIdentities() const {
    std::vector<ddc::Identity> result;
    auto screens = services_.screens->screens();
    // The cut comes before the filter below, so built-in and mirroring screens count towards the
    // limit too.
    if (screens.size() > ddc::maxOnlineDisplays) screens.resize(ddc::maxOnlineDisplays);
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        // A mirror shows the same picture in the same place as a display listed before it.
        const bool mirrors = std::any_of(screens.begin(), it, [&](const ScreenInfo& s) { return s.frame == it->frame; });
        if (it->displayID == 0 || isBuiltInConnector(it->name) || mirrors) continue;
        // A display whose EDID cannot be parsed stays in the list with a default identity.
        const auto edid = Edid::parse(it->edid).value_or(Edid{});
        result.push_back({it->displayID, edid.vendor, edid.product, edid.serial});
    }
    return result;
}

void ExternalDisplays::refresh() {
    // Raised even when nothing is left to read, so that a read still under way for displays now
    // gone cannot put them back into the cache.
    const int generation = ++generation_;
    const auto identities = externalIdentities();
    if (identities.empty() || !services_.ddc->available()) {
        controls_.set({});
        isReading_.set(false);
        return;
    }
    isReading_.set(true);
    services_.queue->async([ddcServices = services_.ddc, scheduler = services_.scheduler, identities, generation,
                            weak = weak_from_this()] {
        const auto ports = ddcServices->externalServices();
        std::vector<DdcFramebuffer> framebuffers;
        for (const auto& port : ports) framebuffers.push_back(port.framebuffer);
        Controls found;
        // The index refers to framebuffers, which was filled in the order of ports, so it picks
        // the right channel as well.
        for (const auto& [index, display] : ddc::match(framebuffers, identities)) {
            const auto& channel = ports[index].channel;
            const auto level = [&](std::uint8_t code) -> std::optional<Level> {
                const auto value = ddc::read(*channel, code);
                if (!value) return std::nullopt;
                return Level{value->current, value->max};
            };
            Control control{channel, level(ddc::brightnessCode), level(ddc::speakerVolumeCode)};
            // A display that answers neither code is left out, and write() then returns false for
            // it.
            if (control.brightness || control.volume) found[display] = std::move(control);
        }
        // A result that is passed over leaves isReading_ alone too, since the newer refresh sets
        // and clears it itself.
        scheduler->post([weak, generation, found = std::move(found)]() mutable {
            auto self = weak.lock();
            if (!self || self->generation_ != generation) return; // a newer refresh owns the result
            self->controls_.set(std::move(found));
            self->isReading_.set(false);
        });
    });
}

bool ExternalDisplays::write(double percent, std::uint8_t code, std::uint32_t display) {
    auto controls = controls_.get();
    const auto it = controls.find(display);
    if (it == controls.end()) return false;
    auto& level = code == ddc::brightnessCode ? it->second.brightness : it->second.volume;
    if (!level || !std::isfinite(percent)) return false;
    const double fraction = std::clamp(percent, 0.0, 100.0) / 100;
    // Scales to the display's own range: 50 percent of a maximum of 255 is 127.5, which rounds to
    // 128.
    const int raw = static_cast<int>(std::lround(fraction * level->max));
    level->current = raw;
    // Copied out before the map that holds it is moved into the observable.
    const auto service = it->second.service;
    controls_.set(std::move(controls));

    {
        std::lock_guard lock(pending_->mutex);
        // Replaces a value not sent yet: when 10, 20 and 30 are written before the queue gets to
        // them, the first item sends 30 and the other two find nothing.
        pending_->values[std::to_string(display) + "-" + std::to_string(code)] = raw;
    }
    services_.queue->async([pending = pending_, display, code, service, weak = weak_from_this(),
                            scheduler = services_.scheduler] {
        sendPending(pending, display, code, service, weak, scheduler);
    });
    return true;
}

void ExternalDisplays::sendPending(const std::shared_ptr<Pending>& pending, std::uint32_t display, std::uint8_t code,
                                   const std::shared_ptr<DdcChannel>& service,
                                   const std::weak_ptr<ExternalDisplays>& weak,
                                   const std::shared_ptr<Scheduler>& scheduler) {
    int raw = 0;
    {
        std::lock_guard lock(pending->mutex);
        const auto node = pending->values.extract(std::to_string(display) + "-" + std::to_string(code));
        if (node.empty()) return; // an earlier item of the burst already sent the newest value
        raw = node.mapped();
    }
    const bool sent = ddc::send(*service, ddc::setPacket(code, static_cast<std::uint16_t>(std::clamp(raw, 0, 65535))));
    bool firstFailure = false;
    {
        std::lock_guard lock(pending->mutex);
        if (sent) {
            pending->failing.erase(display);
        } else {
            firstFailure = pending->failing.insert(display).second;
        }
    }
    if (!firstFailure) return;
    // The cache shows a value the display never took: say so once, and read the display again to correct it.
    logLine("Orvane: DDC/CI write to display " + std::to_string(display) + " failed");
    // Posted because refresh() belongs to the main thread, while this code runs on the queue.
    scheduler->post([weak] {
        if (auto self = weak.lock()) self->refresh();
    });
}

} // namespace orvane
