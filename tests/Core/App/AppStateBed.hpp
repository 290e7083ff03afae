#pragma once

#include "Core/App/AppState.hpp"
#include "Core/Knob/System/SystemKnobs.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <memory>
#include <string>
#include <vector>

namespace orvane::test {

// A Ring input adapter that writes what it is asked into the bed's log.
class RecordingRingTriggers final : public RingTriggers {
public:
    explicit RecordingRingTriggers(std::vector<std::string>& log) : log_(log) {}

    void start() override { log_.push_back("start"); }
    void stop() override { log_.push_back("stop"); }
    void receive(const RotaryEvent& event) override { received.push_back(event); }
    void refreshPermission() override { log_.push_back("refreshPermission"); }
    bool hotkeyFailed() const override { return hotkeyFails; }
    void setStandingAside(bool aside) override { log_.push_back(aside ? "standAside" : "standBack"); }
    void setMouseButton(RingMouseButton) override { log_.push_back("mouseButton"); }
    void setClickMode(bool) override { log_.push_back("clickMode"); }
    void setNumberKeys(bool) override { log_.push_back("numberKeys"); }
    void setHotkey(const std::optional<KeyChord>&) override { log_.push_back("hotkey"); }
    void setCueSounds(bool, bool) override { log_.push_back("cueSounds"); }
    void setSessionTiming(double, RingDeadZone) override { log_.push_back("sessionTiming"); }
    void setAppearance(const RingAppearance&) override { log_.push_back("ringAppearance"); }
    void setConstructionStyles(RingConstruction, RingConstruction) override { log_.push_back("styles"); }

    std::vector<RotaryEvent> received;
    bool hotkeyFails = false;

private:
    std::vector<std::string>& log_;
};

// The application state on the simulated OS, with every seam recording into one log.
struct AppStateBed {
    explicit AppStateBed(AppState::Options options = {}, bool withSeams = true);

    AppState::Seams seams();
    AppState& make(AppState::Options options = {});
    // The log from `from` on.
    std::vector<std::string> logSince(std::size_t from) const {
        return {log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end()};
    }
    // The Ring behaviour setters, in the order every settings write calls them.
    static std::vector<std::string> behaviour() {
        return {"clickMode", "numberKeys", "hotkey", "cueSounds", "sessionTiming", "ringAppearance", "styles"};
    }

    sim::SimPlatform sim;
    std::vector<std::string> log;
    int triggersMade = 0;
    // Runs when the adapter is made, with the coordinator it is given.
    std::function<void(SpinInputCoordinator&)> whenTriggersMade;
    RecordingRingTriggers* triggers = nullptr;
    // The Edge Slider HUD's panel, as the application makes it; none keeps the HUD off screen.
    EdgeHUD::PanelFactory edgeHUDPanel;
    std::shared_ptr<UtilityNotice> notice;
    std::shared_ptr<CleanMode> cleanMode;
    SystemKnobs knobs;
    std::unique_ptr<AppState> state;
};

} // namespace orvane::test
