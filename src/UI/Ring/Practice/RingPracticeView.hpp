#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Core/Feel/HapticDriver.hpp"
#include "UI/Ring/Practice/RingPracticeModel.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace orvane {

class DetentPicker;
class PillButton;
class RingStage;

// The whole practice surface: the banner, the Ring's title with the backdrop picker, the stage with the Ring, the
// Let go / Cancel / Reset row with the outcome line, and a hint. The Ring runs on the given presentation, which
// has no Knob controller and no Action back-end, so nothing on the computer changes.
class RingPracticeView final : public QWidget {
public:
    struct Options {
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<const Clock> clock;
        // Demo mode: a closed Ring stays closed until Reset.
        bool isDemo = false;
        // Shown as the banner's Exit button when present.
        std::function<void()> onExit;
    };

    RingPracticeView(RingPresentation& model, Ring ring, RingAppearance appearance, Options options,
                     QWidget* parent = nullptr);

    RingPracticeModel& practice() { return practice_; }
    RingStage& stage() { return *stage_; }
    // Chooses the warm or the teal backdrop, as the picker does.
    void setWarmBackdrop(bool warm);
    QString outcomeLine() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    RingPracticeModel practice_;
    RingStage* stage_ = nullptr;
    DetentPicker* picker_ = nullptr;
    PillButton* letGo_ = nullptr;
    PillButton* cancel_ = nullptr;
    QLabel* outcome_ = nullptr;
    std::vector<Connection> observers_;
};

} // namespace orvane
