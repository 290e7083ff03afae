#pragma once

#include "Core/App/RingTriggers.hpp"
#include "UI/LiveRing/LiveRing.hpp"
#include "UI/Ring/RingInputAdapter.hpp"

#include <memory>

namespace orvane {

// The live Ring's input adapter as the application state drives it: its triggers, its settings and its outcomes.
class LiveRingTriggers final : public RingTriggers {
public:
    explicit LiveRingTriggers(std::unique_ptr<RingInputAdapter> adapter);

    // Makes the live Ring over `platform` with `parts`, offering the Rings the state's providers name.
    static Factory factory(Platform platform, LiveRingParts parts);

    RingInputAdapter& adapter() { return *adapter_; }

    void start() override { adapter_->start(); }
    void stop() override { adapter_->stop(); }
    void receive(const RotaryEvent& event) override { adapter_->receive(event); }
    void refreshPermission() override { adapter_->refreshPermission(); }
    bool hotkeyFailed() const override { return adapter_->hotkeyFailed(); }
    void setStandingAside(bool aside) override { adapter_->setStandingAside(aside); }

    void setMouseButton(RingMouseButton button) override { adapter_->setMouseButton(button); }
    void setClickMode(bool firesOnClick) override { adapter_->setClickMode(firesOnClick); }
    void setNumberKeys(bool on) override { adapter_->setNumberKeys(on); }
    void setHotkey(const std::optional<KeyChord>& chord) override { adapter_->setHotkey(chord); }
    void setCueSounds(bool focusSounds, bool fireSounds) override;
    void setSessionTiming(double dwellDuration, RingDeadZone deadZone) override;
    void setAppearance(const RingAppearance& appearance) override { adapter_->overlay().appearance = appearance; }
    void setConstructionStyles(RingConstruction openStyle, RingConstruction closeStyle) override;

private:
    std::unique_ptr<RingInputAdapter> adapter_;
};

} // namespace orvane
