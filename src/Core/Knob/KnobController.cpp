/*
 * Turns the Knob definitions in a Ring into live ones and carries the user's turning back to their
 * targets. Opening a session clears the per-session maps and reads the Knobs; each successful read
 * leaves a snapshot, and previews, commits and rollbacks do nothing for a Knob without one. A turn
 * is a run of previews ended by either a commit, which drops the snapshot, or a rollback, which
 * writes it back. Session targets start as a copy of the fixed ones and gain per-app and keystroke
 * targets as reads ask for them. Setting an exact value runs read, write and commit in one call.
 */
#include "Core/Knob/KnobController.hpp"

#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Knob/ShortcutKnobTarget.hpp"
#include "Core/Ring/RingValidationError.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace orvane {
namespace {

constexpr std::string_view kAppVolumePrefix = "appVolume.";
constexpr const char* kNotAvailable = "Not available yet";
constexpr const char* kCannotRead = "Can't read this value";

// The process identifier after "appVolume.", when the rest is a decimal 32-bit integer and nothing else.
std::optional<std::int32_t> appVolumePID(std::string_view id) {
    // For example "appVolume.412" gives 412, while "appVolume.", "appVolume.12x" and a number too
    // large for 32 bits give nothing.
    if (!id.starts_with(kAppVolumePrefix)) return std::nullopt;
    const std::string_view rest = id.substr(kAppVolumePrefix.size());
    std::int32_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // The end check matters because from_chars stops at the first non-digit and still reports
    // success for what came before it.
    if (rest.empty() || error != std::errc{} || end != rest.data() + rest.size()) return std::nullopt;
    return pid;
}

} // namespace

const std::set<std::string>& KnobController::exactKnobIDs() {
    static const std::set<std::string> ids{"volume", "micGain", "brightness", "dimmer",     "timer",
                                           "warmth", "backlight", "keepAwake", "windowScale"};
    return ids;
}

KnobController::KnobController(std::vector<std::shared_ptr<KnobTarget>> targets, std::shared_ptr<KeyPosting> keys,
                               AppVolumeFactory appVolume)
    : keys_(std::move(keys)), appVolume_(std::move(appVolume)) {
    for (auto& target : targets) {
        if (!target) continue;
        // Taken before the move: argument evaluation order is unspecified, so calling id() inside
        // emplace could meet an emptied pointer.
        const std::string id = target->id();
        targets_.emplace(id, std::move(target)); // the first one given keeps the place
    }
    // Copied here too, so that presses and exact values find their targets before any session has
    // started.
    sessionTargets_ = targets_;
}

std::set<std::string> KnobController::pressableIDs() const {
    std::set<std::string> ids;
    for (const auto& [id, target] : sessionTargets_) {
        if (target->hasPress()) ids.insert(id);
    }
    return ids;
}

KnobTarget* KnobController::sessionTarget(const std::string& id) const {
    const auto found = sessionTargets_.find(id);
    return found == sessionTargets_.end() ? nullptr : found->second.get();
}

KnobController::ReadResult KnobController::read(const RingKnob& knob, Point near) {
    const std::string& id = knob.id();
    // The target is made anew at each read that names an app, and replaces the one held under this
    // id.
    if (const auto pid = appVolumePID(id)) {
        if (auto target = appVolume_ ? appVolume_(*pid) : nullptr) sessionTargets_[id] = std::move(target);
    }
    // A Knob carrying shortcuts gets a fresh target that takes over its id, so its count of sent
    // steps starts from zero with this read.
    if (knob.shortcuts()) {
        if (!keys_) return Reason{kNotAvailable};
        sessionTargets_[id] = std::make_shared<ShortcutKnobTarget>(id, *knob.shortcuts(), keys_);
    }
    KnobTarget* target = sessionTarget(id);
    if (!target) return Reason{kNotAvailable};

    const KnobReadback readback = target->read(near);
    RingKnob live = knob;
    double value = 0;
    if (const auto* unavailable = std::get_if<KnobReadback::Unavailable>(&readback.kind)) {
        return Reason{unavailable->reason};
    } else if (const auto* plain = std::get_if<KnobReadback::Value>(&readback.kind)) {
        value = plain->value;
    } else {
        const auto& ranged = std::get<KnobReadback::Ranged>(readback.kind);
        // Checked before rescaling, which fits the Knob to the target's own range around this
        // value.
        if (!std::isfinite(ranged.value)) return Reason{kCannotRead};
        auto rescaled = knob.rescaled({ranged.lower, ranged.upper}, ranged.value);
        if (!rescaled) return Reason{kCannotRead};
        live = std::move(*rescaled);
        value = ranged.value;
    }
    // Clamping and rounding would let NaN through, and an infinity would turn into a plausible end
    // of the range, so both are stopped here.
    if (!std::isfinite(value)) return Reason{kCannotRead};

    const ClosedRange& range = live.range();
    // With a range of 0–100 and a step of 5, a reading of 42 stays 42 when clamped and snaps to
    // 40. The Knob shows 40, while a rollback restores 42.
    const double clamped = std::min(std::max(value, range.lower), range.upper);
    const double snapped = range.lower + std::round((clamped - range.lower) / live.step()) * live.step();
    // Snapping can overshoot when the step doesn't divide the range: 10 in 0–10 with step 4 rounds
    // to 12, so the value kept in the snapshot is the one the Knob reports afterwards.
    live = live.withValue(snapped);
    if (auto title = target->pressTitle()) live = live.withPressTitle(std::move(title));

    snapshots_[id] = Snapshot{live.value(), clamped};
    if (auto detail = target->detail()) {
        details_[id] = std::move(*detail);
    } else {
        // Removes the note of an earlier read, which would otherwise stay on the slice after a
        // refresh.
        details_.erase(id);
    }
    return live;
}

RingSlice KnobController::replacingSlice(const RingSlice& slice, const Transform& transform) const {
    // Groups are rebuilt from the inside out, so Knobs nested in them are replaced as well.
    if (const auto* children = slice.kind.asGroup()) {
        std::vector<RingSlice> replaced;
        replaced.reserve(children->size());
        for (const auto& child : *children) replaced.push_back(replacingSlice(child, transform));
        RingSlice copy = slice;
        copy.kind = RingSlice::Kind::group(std::move(replaced));
        return copy;
    }
    const auto* knob = slice.kind.asKnob();
    if (!knob) return slice;
    // Must run before details_ is searched, because the read behind it is what fills in the note.
    const auto result = transform(*knob);
    if (!result) return slice;
    RingSlice copy = slice;
    if (const auto* live = std::get_if<RingKnob>(&*result)) {
        copy.kind = RingSlice::Kind::knob(*live);
        copy.unavailable.reset();
        const auto detail = details_.find(live->id());
        copy.detail = detail == details_.end() ? std::nullopt : std::optional(detail->second);
    } else {
        // The slice keeps its Knob and only gains the reason, so it still has its place in the
        // Ring.
        copy.unavailable = std::get<Reason>(*result).text;
    }
    return copy;
}

Ring KnobController::replacing(const Ring& ring, const Transform& transform) const {
    std::vector<RingSlice> slots;
    slots.reserve(ring.slots().size());
    for (const auto& slot : ring.slots()) slots.push_back(replacingSlice(slot, transform));
    std::optional<RingKnob> center = ring.centerKnob();
    if (center) {
        if (const auto result = transform(*center)) {
            if (const auto* live = std::get_if<RingKnob>(&*result)) {
                center = *live;
            } else {
                // The hub has no slice to carry a reason, so an unreadable Knob is removed from
                // it.
                center.reset();
            }
        }
    }
    try {
        // The Ring constructor validates its parts; if the replaced ones are rejected, the caller
        // gets the Ring it passed in.
        return Ring(ring.name(), std::move(slots), std::move(center));
    } catch (const RingValidationError&) {
        return ring;
    }
}

Ring KnobController::live(const Ring& ring, Point near) {
    snapshots_.clear();
    lastWritten_.clear();
    details_.clear();
    // Drops the per-app and keystroke targets of the last session.
    sessionTargets_ = targets_;
    // A Knob placed twice (or also in the hub) is read once; its other places show the same result.
    std::map<std::string, ReadResult> results;
    return replacing(ring, [&](const RingKnob& knob) -> std::optional<ReadResult> {
        const auto seen = results.find(knob.id());
        if (seen != results.end()) return seen->second;
        return results.emplace(knob.id(), read(knob, near)).first->second;
    });
}

std::optional<RingKnob> KnobController::knob(const std::string& id, const Ring& ring) {
    // The hub wins over the slots, and the slots are searched in order, together with the direct
    // children of groups.
    if (ring.centerKnob() && ring.centerKnob()->id() == id) return ring.centerKnob();
    for (const auto& slot : ring.slots()) {
        if (const auto* knob = slot.kind.asKnob(); knob && knob->id() == id) return *knob;
        if (const auto* children = slot.kind.asGroup()) {
            for (const auto& child : *children) {
                if (const auto* knob = child.kind.asKnob(); knob && knob->id() == id) return *knob;
            }
        }
    }
    return std::nullopt;
}

Ring KnobController::refresh(const Ring& live, const Ring& from, const std::string& id, Point near) {
    // A new read would replace the snapshot that a rollback of the current turn depends on.
    if (lastWritten_.contains(id)) return live;
    const auto found = knob(id, from);
    if (!found) return live;
    const ReadResult result = read(*found, near);
    return replacing(live, [&](const RingKnob& knob) -> std::optional<ReadResult> {
        if (knob.id() != id) return std::nullopt;
        return result;
    });
}

bool KnobController::preview(const RingKnob& knob) {
    const std::string& id = knob.id();
    KnobTarget* target = sessionTarget(id);
    const auto snapshot = snapshots_.find(id);
    // Without a target or a snapshot there is nothing to write, which counts as success and not as
    // a refusal.
    if (!target || snapshot == snapshots_.end()) return true;
    const auto written = lastWritten_.find(id);
    // Comparing with the last written value lets the user turn back to the opening value and have
    // it written; comparing with the displayed one keeps an untouched Knob from writing its
    // rounded value.
    const double reference = written != lastWritten_.end() ? written->second : snapshot->second.display;
    if (knob.value() == reference) return true;
    // A refused value isn't recorded, so the same value is tried again next time.
    if (!target->write(knob.value())) return false;
    lastWritten_[id] = knob.value();
    return true;
}

void KnobController::forget(const std::string& id) {
    snapshots_.erase(id);
    lastWritten_.erase(id);
}

bool KnobController::commit(const RingKnob& knob) {
    const bool hadSnapshot = snapshots_.contains(knob.id());
    // The final value is written only if it differs from the last one, but the target's commit
    // runs either way; a target such as keep-awake acts only there.
    const bool previewed = preview(knob);
    forget(knob.id());
    if (!hadSnapshot || !previewed) return previewed;
    KnobTarget* target = sessionTarget(knob.id());
    return target ? target->commit(knob.value()) : true;
}

void KnobController::rollback(const std::string& id) {
    const auto snapshot = snapshots_.find(id);
    // Erasing the written mark makes a second rollback a no-op. The snapshot stays, so turning can
    // go on from the opening value.
    if (snapshot == snapshots_.end() || lastWritten_.erase(id) == 0) return;
    if (KnobTarget* target = sessionTarget(id)) target->restore(snapshot->second.raw);
}

void KnobController::rollbackAll() {
    // The ids are copied first because each rollback erases from lastWritten_, which would
    // invalidate the loop's iterator.
    std::vector<std::string> written;
    for (const auto& [id, value] : lastWritten_) written.push_back(id);
    for (const auto& id : written) rollback(id);
}

void KnobController::press(const RingKnob& knob) {
    // A later rollback then can't undo what the press did, and previews write nothing until the
    // Knob is read again.
    forget(knob.id());
    if (KnobTarget* target = sessionTarget(knob.id())) target->press();
}

bool KnobController::setExact(const std::string& id, double value, Point near) {
    if (!exactKnobIDs().contains(id)) return false;
    const KnobLibrary::Entry* entry = KnobLibrary::entry(id);
    if (!entry) return false;
    const RingKnob& catalog = entry->knob;
    // Written as a negated test so that NaN is refused too.
    if (!(value >= catalog.range().lower && value <= catalog.range().upper)) return false;
    const double steps = (value - catalog.range().lower) / catalog.step();
    // The value must lie exactly on the grid: from 0 with step 5, 45 gives 9 steps and passes, 42
    // gives 8.4 and is refused.
    if (steps != std::trunc(steps)) return false;

    // Reading first lets the target prepare for the write, as the keyboard light does by finding
    // its maximum. It also stores a snapshot, which each path below forgets.
    const ReadResult result = read(catalog, near);
    const auto* live = std::get_if<RingKnob>(&result);
    const auto target = targets_.find(id);
    if (!live || target == targets_.end()) {
        forget(id);
        return false;
    }
    // Passing through the live Knob fits the value to the range just read, which may differ from
    // the catalog's.
    const double exact = live->withValue(value).value();
    if (!target->second->write(exact)) {
        forget(id);
        return false;
    }
    const bool committed = target->second->commit(exact);
    forget(id);
    return committed;
}

} // namespace orvane
