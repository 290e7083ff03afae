#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Core/App/AppState.hpp"
#include "Platform/AccessibilitySettings.hpp"
#include "Platform/FrameClock.hpp"
#include "UI/Settings/Appearance/AppearancePreview.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Model/AppearancePaneLayout.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QSlider;

namespace orvane {

class DetentPicker;
class DraftField;
class PalettePicker;
class RingStage;
class SettingsMenu;
class SettingsPage;

// The settings window's "Appearance" workspace: the Ring's look, the window scheme, the Ring's motion and the
// Knobs' Quick Levels, beside (or, in a narrow window, under) a live preview Ring that runs nothing. Every control
// writes at once: the settings through the state, the Quick Levels through the store; a change made elsewhere
// shows at once. The preview plays its opening motion when shown (on the teal backdrop again each visit), when a
// motion setting changes and on Replay, and opens again 0.9 s after it closes.
class AppearancePane final : public QWidget {
public:
    struct Options {
        KitDetent detent;
        std::function<bool()> reduceMotion;
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<Clock> clock;
        // The desktop's Reduce Motion and Reduce Transparency for the preview, followed as they change.
        std::shared_ptr<AccessibilitySettings> accessibility;
        // The preview's frame clock; without one the pane takes the refreshes of its window once shown.
        std::shared_ptr<FrameClock> frameClock;
    };

    AppearancePane(AppState& state, Options options, QWidget* parent = nullptr);
    ~AppearancePane() override;

    AppearancePreview& preview() { return *preview_; }
    const AppearancePaneLayout& paneLayout() const { return layout_; }
    RingStage& stage() const { return *stage_; }
    QLabel* liveLabel() const { return liveLabel_; }
    PalettePicker& palettePicker() const { return *palette_; }
    QSlider& sizeSlider() const { return *sizeSlider_; }
    // The Quick Levels field of a catalog Knob; nullptr for one without Quick Levels.
    DraftField* levelsField(const std::string& knobID) const;
    // Restarts the preview with the stored motion, as the Replay button does.
    void replay() { preview_->replay(); }
    // Chooses the preview's warm or teal backdrop, as its picker does.
    void setWarmBackdrop(bool warm);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeCards();
    QWidget* makeAccessory();
    void place(const AppearancePaneLayout& layout);
    void refresh();
    void write(const std::function<void(RingAppearance&)>& change);
    // What a picker or menu over all cases of E reports: the chosen case written into `field`.
    template <class E>
    std::function<void(int)> writing(E RingAppearance::*field);
    void follow(const AccessibilitySettings::Values& values);

    AppState& state_;
    Options options_;
    std::unique_ptr<AppearancePreview> preview_;
    AppearancePaneLayout layout_;
    // What the settings column takes at the least, its scroll bar included.
    double neededWidth_ = AppearancePaneLayout::contentWidth;
    bool warmBackdrop_ = false;
    QWidget* cards_ = nullptr;
    SettingsPage* page_ = nullptr;
    RingStage* stage_ = nullptr;
    QLabel* liveLabel_ = nullptr;
    DetentPicker* backdropPicker_ = nullptr;
    DetentPicker* style_ = nullptr;
    DetentPicker* material_ = nullptr;
    PalettePicker* palette_ = nullptr;
    QSlider* sizeSlider_ = nullptr;
    QLabel* sizeText_ = nullptr;
    DetentPicker* labels_ = nullptr;
    DetentPicker* scheme_ = nullptr;
    SettingsMenu* openMenu_ = nullptr;
    SettingsMenu* closeMenu_ = nullptr;
    std::vector<std::pair<std::string, DraftField*>> levels_;
    std::shared_ptr<FrameClock> frameClock_;
    std::vector<Connection> observers_;
};

} // namespace orvane
