#pragma once

#include "Base/Support/Uuid.hpp"
#include "Core/App/AppState.hpp"
#include "Core/Ring/Ring.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Model/SettingsNavigation.hpp"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QVBoxLayout;

namespace orvane {

class SettingsSidebar;

// The settings window's content: the sidebar, a hairline, and the workspace under the banners for recovery notes
// and a missing Accessibility permission. The workspace shows what the navigation selects and swaps when it
// changes; the window's title follows the navigation and the store. Everything shown comes from the state, the
// store and the navigation. Main thread only.
class SettingsView final : public QWidget {
public:
    // Builds the view of a workspace; a workspace it leaves out (nullptr) shows a placeholder with its title. A
    // settings pane is built once and kept; it follows the state on its own (and reads what it must read afresh
    // each time it is shown in its show event).
    using PaneFactory = std::function<QWidget*(SettingsWorkspace)>;

    struct Options {
        std::function<void(const Ring&)> openPractice;
        std::function<void()> openWelcome;
        // The detent every control in the window plays.
        KitDetent detent;
        // Whether the desktop asks for less motion; without it everything moves.
        std::function<bool()> reduceMotion;
        PaneFactory panes;
    };

    SettingsView(AppState& state, SettingsNavigation& nav, UuidSource& uuids, Options options,
                 QWidget* parent = nullptr);

    // The title the window takes once the view is in it.
    std::string title() const;
    SettingsSidebar& sidebar() const { return *sidebar_; }
    // The workspace's current view.
    QWidget* pane() const { return pane_; }
    // The banners shown, in order.
    std::vector<QWidget*> banners() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showBanners();
    void showPane();
    // Lays a picture of the pane going away over the new one and starts fading it.
    void startCrossfade(QWidget& old);
    void scheduleTitle();

    AppState& state_;
    SettingsNavigation& nav_;
    Options options_;
    SettingsSidebar* sidebar_ = nullptr;
    QWidget* bannerArea_ = nullptr;
    QVBoxLayout* bannerList_ = nullptr;
    QVBoxLayout* workspace_ = nullptr;
    QWidget* pane_ = nullptr;
    // The settings panes built so far, kept (hidden while another shows) for as long as the view.
    std::map<SettingsWorkspace, QWidget*> keptPanes_;
    // The picture of the pane gone, while it fades; it deletes itself when done.
    QPointer<QWidget> fading_;
    std::vector<Connection> connections_;
};

} // namespace orvane
