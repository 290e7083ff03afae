#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Feel/HapticDriver.hpp"
#include "Core/Feel/RingCuePlayer.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "Platform/AccessibilitySettings.hpp"
#include "Platform/FrameClock.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <QWidget>

#include <memory>
#include <optional>

namespace orvane {

class RingPracticeView;

// The practice window: a plain window around the practice surface with a presentation of its own that feels
// like the live Ring (the program's haptics and sounds) but changes nothing. Build a new one for every open;
// Exit Practice closes it.
class RingPracticeWindow final : public QWidget {
public:
    struct Options {
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<HapticDriver> haptics;
        std::shared_ptr<RingCuePlayer> audio;
        // Started with "--ring-demo": a closed Ring stays closed until Reset.
        bool isDemo = false;
        // The desktop's Reduce Motion and Reduce Transparency, followed as they change; both off without it.
        std::shared_ptr<AccessibilitySettings> accessibility;
    };

    static constexpr int defaultWidth = 740;
    static constexpr int defaultHeight = 900;

    // Practises `ring`, or the Everyday Ring when none is given.
    RingPracticeWindow(std::optional<Ring> ring, RingAppearance appearance, Options options, QWidget* parent = nullptr);
    ~RingPracticeWindow() override;

    RingPresentation& presentation() { return *presentation_; }
    RingPracticeView& view() { return *view_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow(const AccessibilitySettings::Values& values);

    Options options_;
    std::unique_ptr<RingPresentation> presentation_;
    RingPracticeView* view_;
    std::shared_ptr<FrameClock> frameClock_;
    Connection accessibilityChanges_;
};

} // namespace orvane
