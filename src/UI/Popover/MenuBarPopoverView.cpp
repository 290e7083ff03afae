#include "UI/Popover/MenuBarPopoverView.hpp"

#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Brand/Wordmark.hpp"
#include "UI/Brand/Wubbet.hpp"
#include "UI/Popover/PopoverBanner.hpp"
#include "UI/Popover/PopoverLabel.hpp"
#include "UI/Popover/PopoverNavRow.hpp"
#include "UI/Popover/PopoverTextButton.hpp"
#include "UI/Popover/PopoverToolRowView.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Text/PlainText.hpp"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

using Role = PopoverInk::Role;

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout* column(int spacing) {
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The room beside a banner's symbol for its texts.
constexpr int kBannerTextWidth = MenuBarPopoverView::kWidth - 2 * 12 - 2 * PopoverBanner::kPadding -
                                 PopoverBanner::kSymbolWidth - PopoverBanner::kSpacing;

// The room beside the recovery line's symbol.
constexpr int kRecoveryTextWidth = MenuBarPopoverView::kWidth - 2 * 12 - 14 - 6;

// As tall as its lines at its width (an empty text has no height for a width: none).
void fitHeight(QLabel& label) { label.setFixedHeight(std::max(0, label.heightForWidth(label.width()))); }

// A text that breaks onto more lines instead of being cut, `width` wide.
PopoverLabel* wrapping(PopoverLabel* label, int width) {
    label->setWordWrap(true);
    label->setFixedWidth(width);
    fitHeight(*label);
    return label;
}

const QKeySequence kSettingsShortcut(Qt::CTRL | Qt::Key_Comma);
const QKeySequence kQuitShortcut(Qt::CTRL | Qt::Key_Q);

} // namespace

MenuBarPopoverView::MenuBarPopoverView(AppState& state, Tools tools, Actions actions, QWidget* parent)
    : QWidget(parent), state_(state), tools_(std::move(tools)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("MenuBarPopoverView"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);

    layout->addWidget(buildHeader());
    layout->addWidget(divider());
    layout->addWidget(accessibilityBanner_ = buildAccessibilityBanner());
    layout->addWidget(globeKeyBanner_ = buildGlobeKeyBanner());
    layout->addWidget(recoveryLine_ = buildRecoveryLine());
    toolsSection_ = new QWidget;
    toolsSection_->setObjectName(QStringLiteral("tools"));
    toolsSection_->setLayout(column(8));
    layout->addWidget(toolsSection_);
    layout->addWidget(toolsDivider_ = divider());
    toolsDivider_->setObjectName(QStringLiteral("toolsDivider"));
    layout->addWidget(buildNavigation());
    layout->addWidget(divider());
    layout->addWidget(buildFooter());

    auto* settingsShortcut = new QShortcut(kSettingsShortcut, this);
    connect(settingsShortcut, &QShortcut::activated, this, [this] {
        if (actions_.openSettings) actions_.openSettings();
    });
    auto* quitShortcut = new QShortcut(kQuitShortcut, this);
    connect(quitShortcut, &QShortcut::activated, this, [this] {
        if (actions_.quit) actions_.quit();
    });

    NeutralButtonStyle::apply(this);
    tintWithAccent();
    observe();
    refresh();
}

MenuBarPopoverView::~MenuBarPopoverView() = default;

QSize MenuBarPopoverView::sizeHint() const {
    // As tall as the visible sections at the popover's one width, wrapped texts included.
    const QLayout& sections = *layout();
    return {kWidth, sections.hasHeightForWidth() ? sections.totalHeightForWidth(kWidth)
                                                 : sections.totalSizeHint().height()};
}

QWidget* MenuBarPopoverView::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    QHBoxLayout* layout = row(10);
    header->setLayout(layout);
    layout->setAlignment(Qt::AlignVCenter);
    mascot_ = new Wubbet(36, !state_.isMasterEnabled());
    layout->addWidget(mascot_);

    QVBoxLayout* titles = column(2);
    titles->addWidget(new Wordmark(16));
    subtitle_ = new PopoverLabel({}, 11, QFont::Normal, Role::secondary);
    subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(subtitle_);
    layout->addLayout(titles, 1);
    layout->addSpacing(4);

    masterSwitch_ = new KitSwitch;
    masterSwitch_->setAccessibleName(QStringLiteral("Orvane"));
    connect(masterSwitch_, &QAbstractButton::toggled, this, [this](bool on) { state_.setMasterEnabled(on); });
    layout->addWidget(masterSwitch_);
    return header;
}

QWidget* MenuBarPopoverView::buildAccessibilityBanner() {
    auto* banner = new PopoverBanner("hand.raised.circle.fill", Qt::AlignVCenter);
    banner->setObjectName(QStringLiteral("accessibilityBanner"));
    QHBoxLayout& layout = banner->row();
    PillButton::Options prominent;
    prominent.prominent = true;
    auto* grant = new PillButton("Grant", prominent, [this] { state_.refreshPermissions(true); });
    const int textWidth = kBannerTextWidth - PopoverBanner::kSpacing - grant->sizeHint().width();
    QVBoxLayout* texts = column(1);
    texts->addWidget(new PopoverLabel(QStringLiteral("Accessibility Needed"), 11, QFont::DemiBold, Role::primary));
    texts->addWidget(wrapping(
        new PopoverLabel(QStringLiteral("Enables global scroll lock & shortcuts"), 10, QFont::Normal, Role::secondary),
        textWidth));
    layout.addLayout(texts, 1);
    layout.addWidget(grant);
    return banner;
}

QWidget* MenuBarPopoverView::buildGlobeKeyBanner() {
    auto* banner = new PopoverBanner("globe", Qt::AlignTop);
    banner->setObjectName(QStringLiteral("globeKeyBanner"));
    QHBoxLayout& layout = banner->row();
    layout.setAlignment(Qt::AlignTop);

    QVBoxLayout* texts = column(3);
    globeKeySentence_ = wrapping(new PopoverLabel({}, 11, QFont::DemiBold, Role::primary), kBannerTextWidth);
    texts->addWidget(globeKeySentence_);
    texts->addWidget(wrapping(new PopoverLabel(
        QStringLiteral("Set \u201CPress \U0001F310 key to\u201D to Do Nothing so holding it only opens the Ring."), 10,
        QFont::Normal, Role::secondary), kBannerTextWidth));
    QHBoxLayout* buttons = row(10);
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->addWidget(new PillButton("Keyboard Settings\u2026", {}, [this] {
        if (actions_.keyboardSettings) actions_.keyboardSettings();
    }));
    auto* dismiss = new PopoverTextButton(QStringLiteral("Dismiss"), PopoverInk::font(font(), 10));
    connect(dismiss, &QAbstractButton::clicked, this, [this] { state_.setGlobeKeyNoticeDismissed(true); });
    buttons->addWidget(dismiss);
    buttons->addStretch(1);
    texts->addLayout(buttons);
    layout.addLayout(texts, 1);
    return banner;
}

QWidget* MenuBarPopoverView::buildRecoveryLine() {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("recoveryLine"));
    QHBoxLayout* layout = row(6);
    line->setLayout(layout);
    layout->addWidget(PopoverLabel::symbol("lifepreserver", 12, Role::warning, 14));
    recoveryText_ =
        new PopoverLabel(PopoverInk::text(MenuBarPopoverModel::kRecoveryLine), 11, QFont::Normal, Role::warning);
    recoveryText_->setObjectName(QStringLiteral("recoveryText"));
    layout->addWidget(wrapping(recoveryText_, kRecoveryTextWidth), 1);
    return line;
}

QWidget* MenuBarPopoverView::buildNavigation() {
    auto* navigation = new QWidget;
    navigation->setObjectName(QStringLiteral("navigation"));
    QVBoxLayout* layout = column(2);
    navigation->setLayout(layout);
    const struct {
        const char* title;
        const char* symbol;
        std::optional<std::string> shortcut;
        std::function<void()> action;
    } rows[] = {
        {"Open Settings\u2026", "gearshape", kSettingsShortcut.toString(QKeySequence::NativeText).toStdString(),
         actions_.openSettings},
        {"Practice", "graduationcap", std::nullopt, actions_.practice},
        {"Getting Started", "sparkles", std::nullopt, actions_.gettingStarted},
    };
    for (const auto& entry : rows) {
        auto* button = new PopoverNavRow(entry.title, entry.symbol, entry.shortcut);
        connect(button, &QAbstractButton::clicked, this, [action = entry.action] {
            if (action) action();
        });
        layout->addWidget(button);
    }
    return navigation;
}

QWidget* MenuBarPopoverView::buildFooter() {
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    QHBoxLayout* layout = row(6);
    footer->setLayout(layout);

    menu_ = new QMenu(this);
    auto* more = new PopoverTextButton(PopoverInk::glyph("ellipsis.circle"), PopoverInk::symbolFont(17));
    more->setAccessibleName(QStringLiteral("More"));
    more->setToolTip(plainToolTip(QStringLiteral("More")));
    connect(more, &QAbstractButton::clicked, this,
            [this, more] { menu_->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    layout->addWidget(more);
    layout->addStretch(1);

    auto* quit = new PopoverTextButton(QStringLiteral("Quit"), PopoverInk::font(font(), 12));
    quit->setToolTip(plainToolTip(kQuitShortcut.toString(QKeySequence::NativeText)));
    connect(quit, &QAbstractButton::clicked, this, [this] {
        if (actions_.quit) actions_.quit();
    });
    layout->addWidget(quit);
    return footer;
}

void MenuBarPopoverView::observe() {
    const auto redraw = [this](const auto&) { refresh(); };
    RingStore& store = state_.store();
    connections_.push_back(store.observeSettings(redraw));
    connections_.push_back(store.observeRecovery(redraw));
    connections_.push_back(store.observeUnsaved(redraw));
    connections_.push_back(state_.isAccessibilityTrusted().observe(redraw));
    // The status line names a spin only where a touchpad is read.
    connections_.push_back(state_.isInputMonitoringGranted().observe(redraw));
    connections_.push_back(state_.globeKeyUsage().observe(redraw));
    connections_.push_back(state_.activeSource().observe(redraw));
    connections_.push_back(state_.sessionDetents().observe(redraw));
    connections_.push_back(state_.updateManager().isConfigured().observe(redraw));
    connections_.push_back(state_.updateManager().canCheckForUpdates().observe(redraw));
    if (tools_.keepAwake) connections_.push_back(tools_.keepAwake->index().observe(redraw));
    if (tools_.timer) {
        connections_.push_back(tools_.timer->state().observe(redraw));
        connections_.push_back(tools_.timer->remaining().observe(redraw));
    }
    if (tools_.dimmer) connections_.push_back(tools_.dimmer->observe(redraw));
    if (tools_.shade) connections_.push_back(tools_.shade->observe(redraw));
}

void MenuBarPopoverView::refresh() {
    MenuBarPopoverModel::Inputs inputs;
    inputs.masterEnabled = state_.isMasterEnabled();
    inputs.accessibilityTrusted = state_.isAccessibilityTrusted().get();
    inputs.globeKeyConflict = state_.globeKeyConflict();
    inputs.hasRecoveryNotes = !state_.store().recovery().empty();
    if (const auto& unsaved = state_.store().unsaved(); !unsaved.empty()) {
        inputs.saveProblem = RingStore::saveFailureNote(unsaved);
    }
    if (tools_.keepAwake) inputs.keepAwakeIndex = tools_.keepAwake->index().get();
    if (tools_.timer) {
        inputs.timerState = tools_.timer->state().get();
        inputs.timerRemaining = tools_.timer->remaining().get();
    }
    if (tools_.dimmer) inputs.dimmerLevel = tools_.dimmer->level();
    if (tools_.shade) inputs.shadeOn = !tools_.shade->alphas().empty();
    inputs.hasUpdater = state_.updateManager().isConfigured().get();
    inputs.canCheckForUpdates = state_.updateManager().canCheckForUpdates().get();
    inputs.hasFeelLab = static_cast<bool>(actions_.feelLab);
    const MenuBarPopoverModel model = MenuBarPopoverModel::make(inputs);

    mascot_->setAsleep(model.mascotAsleep);
    {
        const QSignalBlocker quiet(masterSwitch_);
        masterSwitch_->setChecked(inputs.masterEnabled);
    }
    const QString subtitle = PopoverInk::text(state_.statusSubtitle());
    subtitle_->setText(subtitle);
    subtitle_->setToolTip(plainToolTip(subtitle));
    accessibilityBanner_->setVisible(model.showsAccessibilityBanner);
    globeKeyBanner_->setVisible(model.globeKeyBanner.has_value());
    if (model.globeKeyBanner && globeKeySentence_->text() != PopoverInk::text(*model.globeKeyBanner)) {
        globeKeySentence_->setText(PopoverInk::text(*model.globeKeyBanner));
        fitHeight(*globeKeySentence_);
    }
    recoveryLine_->setVisible(model.showsRecoveryLine);
    if (recoveryText_->text() != PopoverInk::text(model.recoveryLine)) {
        recoveryText_->setText(PopoverInk::text(model.recoveryLine));
        fitHeight(*recoveryText_);
    }
    showTools(model.tools);
    // The menu is never empty, so the first refresh always fills it.
    if (model.menu != model_.menu) showMenu(model.menu);
    model_ = model;
}

void MenuBarPopoverView::showTools(const std::vector<PopoverToolRow>& rows) {
    const double level = tools_.dimmer ? tools_.dimmer->level() : 0;
    bool fits = rows.size() == toolRows_.size();
    for (std::size_t i = 0; fits && i < rows.size(); ++i) fits = toolRows_[i]->fits(rows[i]);
    if (fits) {
        for (std::size_t i = 0; i < rows.size(); ++i) toolRows_[i]->present(rows[i], level);
    } else {
        // A row may go away from inside one of its own buttons' handlers: it is deleted once that handler is done.
        for (PopoverToolRowView* old : toolRows_) {
            old->hide();
            toolsSection_->layout()->removeWidget(old);
            old->deleteLater();
        }
        toolRows_.clear();
        for (const PopoverToolRow& entry : rows) {
            PopoverToolRowView::Handlers handlers;
            handlers.button = [this, kind = entry.kind](const std::string& title) { pressTool(kind, title); };
            handlers.slider = [this](double value) {
                if (tools_.dimmer) tools_.dimmer->set(MenuBarPopoverModel::dimmerLevel(value));
            };
            auto* view = new PopoverToolRowView(entry, level, std::move(handlers));
            toolsSection_->layout()->addWidget(view);
            // Shown at once, not on the next turn of the loop, so the popover never draws a half-built section.
            view->show();
            toolRows_.push_back(view);
        }
        NeutralButtonStyle::apply(toolsSection_);
    }
    toolsSection_->setVisible(!rows.empty());
    toolsDivider_->setVisible(!rows.empty());
}

void MenuBarPopoverView::pressTool(PopoverToolRow::Kind kind, const std::string& button) {
    switch (kind) {
    case PopoverToolRow::Kind::keepAwake:
        if (tools_.keepAwake) tools_.keepAwake->stop();
        break;
    case PopoverToolRow::Kind::timer:
        if (!tools_.timer) break;
        if (button == "Pause") {
            tools_.timer->pause();
        } else if (button == "Resume") {
            tools_.timer->resume();
        } else {
            tools_.timer->cancel();
        }
        break;
    case PopoverToolRow::Kind::dimmer:
        if (tools_.dimmer) tools_.dimmer->set(0);
        break;
    case PopoverToolRow::Kind::shade:
        if (tools_.shade) tools_.shade->setAlphas({});
        break;
    }
}

void MenuBarPopoverView::showMenu(const std::vector<PopoverMenuItem>& items) {
    menu_->clear();
    for (const PopoverMenuItem& item : items) {
        if (item.isDivider()) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(menuText(PopoverInk::text(item.title)));
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this, [run = menuAction(item.title)] {
            if (run) run();
        });
    }
}

std::function<void()> MenuBarPopoverView::menuAction(const std::string& title) const {
    if (title == "About Orvane") return actions_.about;
    if (title == "Check for Updates\u2026") return actions_.checkForUpdates;
    if (title == "Feel Lab (Debug)") return actions_.feelLab;
    if (title == "Quit Orvane") return actions_.quit;
    return {};
}

void MenuBarPopoverView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    state_.refreshPermissions(false);
    state_.refreshGlobeKeyUsage();
    refresh();
}

void MenuBarPopoverView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) tintWithAccent();
    QWidget::changeEvent(event);
}

void MenuBarPopoverView::tintWithAccent() {
    // The slider and the focus marks take the accent; it is lighter in the dark scheme, so it follows the scheme.
    const QColor accent = PopoverInk::color(Role::accent, palette());
    if (palette().color(QPalette::Highlight) == accent) return;
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, accent);
    setPalette(tinted);
}

} // namespace orvane
