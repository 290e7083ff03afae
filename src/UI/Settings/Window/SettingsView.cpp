#include "UI/Settings/Window/SettingsView.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/CrossfadeCover.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitEnvironment.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/OrvaneCanvas.hpp"
#include "UI/Settings/Kit/SettingsBanner.hpp"
#include "UI/Settings/Model/SettingsWindowModel.hpp"
#include "UI/Settings/Window/SettingsSidebar.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// A workspace whose view is not built yet: its title alone, so the window still shows where the user is.
QWidget* placeholder(const std::string& title) {
    auto* label = new PlainLabel(QString::fromStdString(title));
    label->setObjectName(QStringLiteral("panePlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    TextStyle{22, QFont::DemiBold, true}.apply(*label);
    return label;
}


} // namespace

SettingsView::SettingsView(AppState& state, SettingsNavigation& nav, UuidSource& uuids, Options options,
                           QWidget* parent)
    : QWidget(parent), state_(state), nav_(nav), options_(std::move(options)) {
    setObjectName(QStringLiteral("settingsView"));
    // Every control in the window, the panes' included, moves on the window's clock under its motion rules.
    KitEnvironment::install(*this, {options_.detent, options_.reduceMotion});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new SettingsSidebar(state_, nav_, options_.detent, uuids, options_.reduceMotion);
    row->addWidget(sidebar_);
    row->addWidget(new Hairline(Qt::Vertical));

    auto* main = new OrvaneCanvas;
    main->setObjectName(QStringLiteral("workspace"));
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bannerArea_ = new QWidget;
    bannerList_ = new QVBoxLayout(bannerArea_);
    bannerList_->setContentsMargins(28, 26, 28, 0);
    bannerList_->setSpacing(6);
    column->addWidget(bannerArea_);
    workspace_ = new QVBoxLayout;
    workspace_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(workspace_, 1);
    row->addWidget(main, 1);

    showBanners();
    showPane();
    connections_.push_back(state_.store().observeRecovery([this](const auto&) { showBanners(); }));
    connections_.push_back(state_.isAccessibilityTrusted().observe([this](const bool&) { showBanners(); }));
    connections_.push_back(nav_.workspace().observe([this](const SettingsWorkspace&) { showPane(); }));
    connections_.push_back(nav_.ring().observe([this](const EditorRingID&) { scheduleTitle(); }));
    connections_.push_back(state_.store().observeRings([this](const RingsFile&) { scheduleTitle(); }));
}

std::string SettingsView::title() const { return SettingsWindowModel::title(nav_, state_.store().rings()); }

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown, never asked for: the Permissions pane is where the user acts.
    state_.refreshPermissions(false);
    scheduleTitle();
}

void SettingsView::scheduleTitle() {
    // Set once the view sits in its window (it may be the window itself) and the change that asked for it is done;
    // an equal title stays.
    QTimer::singleShot(0, this, [this] {
        QWidget* frame = window();
        const QString wanted = windowTitleText(QString::fromStdString(title()));
        if (frame->windowTitle() != wanted) frame->setWindowTitle(wanted);
    });
}

void SettingsView::showBanners() {
    KitLayout::clearLater(*bannerList_);
    const auto banners = SettingsWindowModel::banners(state_.store().recovery(), state_.isAccessibilityTrusted());
    const QColor orange = KitColors::orange(OrvaneAccent::isDark(palette()));
    for (const auto& banner : banners) {
        std::function<void()> action;
        if (banner.kind == SettingsWindowModel::Banner::Kind::recovery) {
            // One "Dismiss" clears every note; no file changes.
            action = [this] { state_.store().dismissRecovery(); };
        } else {
            action = [this] { nav_.setWorkspace(SettingsWorkspace::permissions); };
        }
        bannerList_->addWidget(new SettingsBanner(banner, orange, std::move(action)));
    }
    // With nothing to say the workspace starts right under the top edge.
    bannerArea_->setVisible(!banners.empty());
}

std::vector<QWidget*> SettingsView::banners() const {
    std::vector<QWidget*> shown;
    for (int i = 0; i < bannerList_->count(); ++i) {
        QWidget* banner = bannerList_->itemAt(i)->widget();
        if (banner && banner->isVisibleTo(bannerArea_)) shown.push_back(banner);
    }
    return shown;
}

void SettingsView::showPane() {
    const SettingsWorkspace workspace = nav_.workspace().get();
    // A settings pane is built the first time it is shown and kept while the window lives: it follows the state by
    // itself, so showing it again is only a matter of showing it. The Rings workspace is built anew each time.
    QWidget* view = nullptr;
    if (const auto kept = keptPanes_.find(workspace); kept != keptPanes_.end()) view = kept->second;
    if (!view) {
        view = options_.panes ? options_.panes(workspace) : nullptr;
        if (!view) view = placeholder(std::string(SettingsWindowModel::paneTitle(workspace)));
        const std::string_view name = SettingsWindowModel::paneTitle(workspace);
        view->setAccessibleName(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
        if (workspace != SettingsWorkspace::rings) keptPanes_[workspace] = view;
        CrossfadeCover::follow(*view);
    }
    if (view == pane_) return;
    if (pane_) {
        startCrossfade(*pane_);
        workspace_->removeWidget(pane_);
        pane_->hide();
        const bool kept = std::any_of(keptPanes_.begin(), keptPanes_.end(),
                                      [this](const auto& entry) { return entry.second == pane_; });
        if (!kept) pane_->deleteLater();
    }
    pane_ = view;
    workspace_->addWidget(pane_);
    pane_->show();
    // A pane turned to in a window on screen is laid out whole before the window can draw it or take a click in it.
    if (isVisible()) KitLayout::layOutToTheEnd();
    if (fading_) fading_->raise();
    scheduleTitle();
}

void SettingsView::startCrossfade(QWidget& old) {
    delete fading_;
    if (!isVisible()) return;
    // A pane switched away before its first layout pass takes the workspace's place for its picture.
    old.setGeometry(workspace_->geometry());
    fading_ = CrossfadeCover::over(old, *old.parentWidget(), old.geometry(), options_.detent.clock,
                                   options_.reduceMotion && options_.reduceMotion());
}

} // namespace orvane
