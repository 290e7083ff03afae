#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Actions/KeyPosting.hpp"
#include "Core/Knob/KnobTarget.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Ring/RingKnob.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace orvane {

// Runs the Knobs of one shown Ring: reads each Knob once when the Ring opens (keeping a snapshot), writes
// previews while the user turns, commits on release and puts the snapshot back on cancel. Scenes use setExact
// outside sessions. Main thread only.
class KnobController {
public:
    // The value shown at opening (clamped, snapped to the step grid, clamped again) and the value as read (only
    // clamped): previews compare against the first, rollbacks restore the second.
    struct Snapshot {
        double display = 0;
        double raw = 0;
        bool operator==(const Snapshot&) const = default;
    };
    // Why a Knob could not be read, as shown to the user.
    struct Reason {
        std::string text;
        bool operator==(const Reason&) const = default;
    };

    // Makes the target of one app's volume ("appVolume." followed by its process identifier) when a read asks for
    // it; nullptr when no running app has that identifier or it is this program.
    using AppVolumeFactory = std::function<std::shared_ptr<KnobTarget>(std::int32_t pid)>;

    // The identifiers scenes may set through setExact.
    static const std::set<std::string>& exactKnobIDs();

    // Targets are indexed by id; when two report the same id the first wins. Without a key sender keystroke Knobs
    // are unavailable; without a factory per-app volume Knobs are.
    KnobController(std::vector<std::shared_ptr<KnobTarget>> targets, std::shared_ptr<KeyPosting> keys,
                   AppVolumeFactory appVolume = {});

    // The identifiers of the session's targets that can be pressed.
    std::set<std::string> pressableIDs() const;

    // Starts a session: forgets the last one and returns the Ring with every Knob read (each identifier once).
    Ring live(const Ring& ring, Point near);
    // `live` with the Knob `id` read again, as found in `from`; unchanged while that Knob is being turned.
    Ring refresh(const Ring& live, const Ring& from, const std::string& id, Point near);
    // Writes a turned value; false only when the target refused it.
    bool preview(const RingKnob& knob);
    // Writes the final value and commits it; false when the write was refused or the commit failed.
    bool commit(const RingKnob& knob);
    // Restores the value read at opening, when the Knob was written since.
    void rollback(const std::string& id);
    void rollbackAll();
    void press(const RingKnob& knob);
    // Sets a catalog Knob that scenes may set to a value on its grid; false for anything else or any failure.
    bool setExact(const std::string& id, double value, Point near);

    const std::map<std::string, Snapshot>& snapshots() const { return snapshots_; }

private:
    using ReadResult = std::variant<RingKnob, Reason>;
    using Transform = std::function<std::optional<ReadResult>(const RingKnob&)>;

    ReadResult read(const RingKnob& knob, Point near);
    Ring replacing(const Ring& ring, const Transform& transform) const;
    RingSlice replacingSlice(const RingSlice& slice, const Transform& transform) const;
    static std::optional<RingKnob> knob(const std::string& id, const Ring& ring);
    KnobTarget* sessionTarget(const std::string& id) const;
    void forget(const std::string& id);

    std::map<std::string, std::shared_ptr<KnobTarget>> targets_;
    std::map<std::string, std::shared_ptr<KnobTarget>> sessionTargets_;
    std::shared_ptr<KeyPosting> keys_;
    AppVolumeFactory appVolume_;
    std::map<std::string, Snapshot> snapshots_;
    std::map<std::string, double> lastWritten_;
    std::map<std::string, std::string> details_;
};

} // namespace orvane
