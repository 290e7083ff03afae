#pragma once

#include "Base/Support/Observable.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Knob/KnobTarget.hpp"
#include "Platform/IdleInhibitor.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// Keeps the computer from idle sleep and the screen from blanking for a chosen time, and is the "keepAwake" Knob:
// turning only picks a detent, releasing applies it, pressing turns keep-awake off. One instance serves the whole
// program. Main thread only.
class KeepAwake final : public KnobTarget {
public:
    static constexpr const char* kHoldName = "Orvane Keep Awake";
    // Minutes of each detent: 0 is off, 6 lasts until stopped.
    static constexpr std::array<std::optional<int>, 7> kMinutes{0, 15, 30, 60, 120, 240, std::nullopt};

    KeepAwake(std::shared_ptr<IdleInhibitor> inhibitor, std::shared_ptr<Scheduler> scheduler);

    std::string id() const override { return "keepAwake"; }
    // The detent in force, or why keep-awake can't be had on this computer.
    KnobReadback read(Point) override;
    // The choice takes effect on release.
    std::optional<double> write(double value) override { return value; }
    bool hasPress() const override { return true; }
    void press() override { stop(); }
    void restore(double) override {}
    // Applies the detent nearest to `value` once the system grants its hold; false for a value outside 0–6 or when
    // the system refused at once. A refusal, now or later, leaves keep-awake as it was and is shown on the Knob
    // until the next choice.
    bool commit(double value) override;
    // Why the last choice was not applied.
    std::optional<std::string> detail() const override { return refusal_; }

    // Ends keep-awake, and drops a choice the system has not answered yet.
    void stop();

    // The detent in force, 0 when off.
    Observable<int>& index() { return index_; }
    bool isHolding() const { return hold_ != nullptr; }
    // Called after keep-awake starts and after it ends.
    std::function<void()> onChange;

private:
    void changed() const {
        if (onChange) onChange();
    }

    std::shared_ptr<IdleInhibitor> inhibitor_;
    std::shared_ptr<Scheduler> scheduler_;
    Observable<int> index_{0};
    // Takes the granted hold for `detent` in place of the one running.
    void start(int detent, std::unique_ptr<IdleInhibition> hold);
    void release();

    std::unique_ptr<IdleInhibition> hold_;
    ScopedTask expiry_;
    std::optional<std::string> refusal_;
    // The newest choice; an answer to an older one comes too late and is let go.
    int request_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

} // namespace orvane
