#include "UI/Settings/Permissions/PermissionsPane.hpp"

#include "Core/App/AppState.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/AllowedLabel.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsPage.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Model/PermissionCards.hpp"
#include "UI/Settings/Permissions/PrivacySummary.hpp"
#include "Platform/Workspace.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvane {

namespace {

std::optional<QColor> tintColor(PermissionCard::Tint tint, bool dark) {
    switch (tint) {
    case PermissionCard::Tint::none: return std::nullopt;
    case PermissionCard::Tint::green: return KitColors::green(dark);
    case PermissionCard::Tint::orange: return KitColors::orange(dark);
    }
    return std::nullopt;
}

// Removes and deletes every item of a layout.
void clearLayout(QVBoxLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

PermissionsPane::PermissionsPane(AppState& state, Options options, QWidget* parent)
    : QWidget(parent), state_(state), options_(std::move(options)) {
    setObjectName(QStringLiteral("permissionsPane"));
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(22);
    permissionCards_ = new QVBoxLayout;
    permissionCards_->setSpacing(22);
    cards->addLayout(permissionCards_);

    auto* refresh = new PillButton("Refresh", {"arrow.clockwise", false, std::nullopt, false}, [this] { readAutomation(); });
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    automationCard_ = new SettingsCard("Automation",
                                       "Players are driven over MPRIS on the session bus, which asks no one's "
                                       "consent. Denied Actions say so honestly in the Ring.",
                                       refresh);
    auto* rowsHost = new QWidget;
    automationRows_ = new QVBoxLayout(rowsHost);
    automationRows_->setContentsMargins(0, 0, 0, 0);
    automationRows_->setSpacing(0);
    automationCard_->addRow(rowsHost);
    cards->addWidget(automationCard_);

    auto* privacy = new SettingsCard("Privacy", std::nullopt);
    privacy->addRow(new PrivacySummary(state_.store().directory(), options_.homeFolder));
    cards->addWidget(privacy);
    cards->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsPage("Permissions", std::nullopt, content));

    const auto changed = [this](const bool&) { scheduleCards(); };
    connections_.push_back(state_.isAccessibilityTrusted().observe(changed));
    connections_.push_back(state_.isInputMonitoringGranted().observe(changed));
    showPermissionCards();
    showAutomation({});
    // Which players are installed is known once the installed apps are read, which may be after the pane opened.
    if (options_.workspace)
        connections_.push_back(options_.workspace->observeInstalledApps([this] { readAutomation(); }));
}

void PermissionsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the taskbar shows the pane as it was.
    if (event->spontaneous()) return;
    // Read both permissions again (never asking), the input devices behind the advice, then the players.
    state_.refreshPermissions(false);
    scheduleCards();
    readAutomation();
}

void PermissionsPane::scheduleCards() {
    // The cards are rebuilt after the event that asked, never under the button being clicked.
    if (cardsScheduled_) return;
    cardsScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            cardsScheduled_ = false;
            showPermissionCards();
        },
        Qt::QueuedConnection);
}

void PermissionsPane::showPermissionCards() {
    clearLayout(*permissionCards_);
    const bool dark = OrvaneAccent::isDark(palette());
    const auto facts = PermissionFacts::current(options_.session, state_.isAccessibilityTrusted().get(),
                                                state_.isInputMonitoringGranted().get(), options_.touchDevices.get());
    for (const auto& card : {PermissionCards::accessibility(facts), PermissionCards::inputMonitoring(facts)}) {
        QWidget* trailing = nullptr;
        if (card.allowed) {
            trailing = new AllowedLabel(PermissionCards::allowedText);
        } else if (!card.buttons.empty()) {
            trailing = new QWidget;
            auto* buttons = new QHBoxLayout(trailing);
            buttons->setContentsMargins(0, 0, 0, 0);
            buttons->setSpacing(8);
            for (const auto& button : card.buttons) {
                const auto action = button.action;
                const PillButton::Options look{std::nullopt, button.prominent, std::nullopt, false};
                buttons->addWidget(new PillButton(button.title, look, [this, action] {
                    if (action == PermissionButton::Action::requestInputAccess) {
                        state_.requestInputMonitoring();
                    } else {
                        state_.refreshPermissions(false);
                    }
                    // Drawn again whether or not a flag changed: the facts behind the texts may have.
                    scheduleCards();
                }));
            }
        }
        SettingsRow::Look look;
        look.status = card.status;
        if (card.statusInk == PermissionCard::Ink::orange) look.statusColor = KitColors::orange(dark);
        look.symbol = card.symbol;
        look.iconTint = tintColor(card.iconTint, dark);
        auto* widget = new SettingsCard(card.title, card.shownNote());
        widget->addRow(new SettingsRow(card.title, look, trailing));
        permissionCards_->addWidget(widget);
    }
}

void PermissionsPane::readAutomation() {
    if (!options_.mediaPlayers) return;
    options_.mediaPlayers->list([self = QPointer<PermissionsPane>(this)](std::vector<MediaPlayerInfo> players) {
        if (!self) return;
        const auto workspace = self->options_.workspace;
        self->showAutomation(AutomationRows::rows(players, [&](const std::string& bundleID) {
            return workspace && workspace->installedApp(bundleID).has_value();
        }));
    });
}

void PermissionsPane::showAutomation(const std::vector<AutomationRows::Row>& rows) {
    clearLayout(*automationRows_);
    if (rows.empty()) {
        SettingsRow::Look look;
        look.status = "Start a player that speaks MPRIS, then click Refresh.";
        look.symbol = "music.note";
        automationRows_->addWidget(new SettingsRow("No media player found", look, nullptr));
        return;
    }
    for (const auto& row : rows) {
        QWidget* trailing = nullptr;
        if (row.state == AutomationRows::State::allowed) {
            trailing = new AllowedLabel(PermissionCards::allowedText);
        } else {
            auto* label = new PlainLabel(QString::fromUtf8(AutomationRows::openAppToCheckText));
            TextStyle{11.5, QFont::Normal, true}.apply(*label);
            trailing = label;
        }
        SettingsRow::Look look;
        look.status = row.target.purpose;
        look.symbol = row.target.symbol;
        look.divider = row.divider;
        automationRows_->addWidget(new SettingsRow(row.target.name, look, trailing));
    }
}

} // namespace orvane
