#pragma once

#include "Core/App/AppState.hpp"
#include "Core/Shell/Popover/MenuBarPopoverModel.hpp"

#include <QMenu>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orvane {

class PopoverLabel;
class PopoverSwitch;
class PopoverToolRowView;
class Wubbet;

// The panel under the tray item: the mascot, the wordmark, a one-line status and the master switch; the problems
// the user can fix on the spot; the controls of every tool running now; the way to the program's windows; and the
// "More" menu and Quit. Everything it shows is read live from the state and the tools, so it follows them while it
// is open. Main thread only.
class MenuBarPopoverView final : public QWidget {
public:
    // The program-wide tools whose controls the popover shows while they run.
    struct Tools {
        std::shared_ptr<KeepAwake> keepAwake;
        std::shared_ptr<WindUpTimer> timer;
        std::shared_ptr<RoomDimmer> dimmer;
        std::shared_ptr<ScreenShade> shade;
    };
    // What the rows and menu items lead to; the host closes the popover before it acts.
    struct Actions {
        std::function<void()> openSettings;
        std::function<void()> practice;
        std::function<void()> gettingStarted;
        std::function<void()> checkForUpdates;
        // The lab's menu item exists only when this is given.
        std::function<void()> feelLab;
        std::function<void()> about;
        std::function<void()> quit;
        // Opens the desktop's keyboard settings, where the globe key's use is set.
        std::function<void()> keyboardSettings;
    };

    static constexpr int kWidth = 300;

    MenuBarPopoverView(AppState& state, Tools tools, Actions actions, QWidget* parent = nullptr);
    ~MenuBarPopoverView() override;

    // What the popover shows now.
    const MenuBarPopoverModel& model() const { return model_; }
    QMenu& moreMenu() const { return *menu_; }
    // Reads every value shown afresh; a change of any of them calls it.
    void refresh();

    QSize sizeHint() const override;

protected:
    // Each time the popover opens, the permissions and the globe key's use are read again.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildAccessibilityBanner();
    QWidget* buildGlobeKeyBanner();
    QWidget* buildRecoveryLine();
    QWidget* buildNavigation();
    QWidget* buildFooter();
    void observe();
    void showTools(const std::vector<PopoverToolRow>& rows);
    void showMenu(const std::vector<PopoverMenuItem>& items);
    void pressTool(PopoverToolRow::Kind kind, const std::string& button);
    std::function<void()> menuAction(const std::string& title) const;
    void tintWithAccent();

    AppState& state_;
    Tools tools_;
    Actions actions_;
    MenuBarPopoverModel model_;

    Wubbet* mascot_ = nullptr;
    PopoverLabel* subtitle_ = nullptr;
    PopoverSwitch* masterSwitch_ = nullptr;
    QWidget* accessibilityBanner_ = nullptr;
    QWidget* globeKeyBanner_ = nullptr;
    PopoverLabel* globeKeySentence_ = nullptr;
    QWidget* recoveryLine_ = nullptr;
    PopoverLabel* recoveryText_ = nullptr;
    QWidget* toolsSection_ = nullptr;
    QWidget* toolsDivider_ = nullptr;
    std::vector<PopoverToolRowView*> toolRows_;
    QMenu* menu_ = nullptr;
    std::vector<Connection> connections_;
};

} // namespace orvane
