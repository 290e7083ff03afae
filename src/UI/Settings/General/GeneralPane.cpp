/*
 * Builds the General settings page as a column of cards and keeps their controls equal to three
 * sources: the stored settings, the update manager and the pane's model. The card methods create
 * the controls and keep in members those that change later; the constructor then subscribes to the
 * sources. A control's callback writes to its source, and the source's notice brings the result
 * back through showSettings, showUpdates or showModel. These three use the members without null
 * checks, so the cards have to be built before any of them runs.
 */
#include "UI/Settings/General/GeneralPane.hpp"

#include "Core/App/AppState.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Brand/Wordmark.hpp"
#include "UI/Brand/Wubbet.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsPage.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"
#include "UI/Settings/Model/GeneralPaneModel.hpp"
#include "UI/Settings/Permissions/PrivacySummary.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Describes a row's look. The divider is passed as false for the last row of a card and true for
// rows with another one below; status is the optional second text.
SettingsRow::Look rowLook(const std::string& symbol, bool divider, std::optional<std::string> status = std::nullopt) {
    SettingsRow::Look look;
    look.symbol = symbol;
    look.divider = divider;
    look.status = std::move(status);
    return look;
}

const PillButton::Options kPlain{std::nullopt, false, std::nullopt, false};

// Several trailing controls side by side.
QWidget* buttonRow(std::initializer_list<QWidget*> buttons) {
    // Adding the buttons to the layout gives them to the host widget, so a row can take the whole
    // group as its single trailing control. They stand from left to right in the order passed.
    auto* host = new QWidget;
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (QWidget* button : buttons) row->addWidget(button);
    return host;
}

// The order has to match the values of ColorCopyFormat, since the menu index is cast to that type
// and back.
const std::vector<std::string> kColorFormats{"Hex", "RGB", "SwiftUI"};

// Lists the distances in the order of the menu, which must also be the numeric order of
// DetentSensitivity, because the index is cast to and from it.
std::vector<std::string> dragDistances() {
    std::vector<std::string> titles;
    for (const auto value : {DetentSensitivity::fine, DetentSensitivity::medium, DetentSensitivity::coarse}) {
        std::string title(rawValue(value));
        // Makes the first letter a capital by its ASCII distance: 'm' is 109, and 109 - 97 + 65 is
        // 77, 'M'. This needs a raw value that is not empty and starts with a lowercase ASCII
        // letter.
        title.front() = static_cast<char>(title.front() - 'a' + 'A');
        titles.push_back(title);
    }
    return titles;
}

} // namespace

GeneralPane::GeneralPane(AppState& state, std::shared_ptr<GeneralPaneModel> model, Options options, QWidget* parent)
    : QWidget(parent), state_(state), model_(std::move(model)), options_(std::move(options)) {
    setObjectName(QStringLiteral("generalPane"));
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(22);
    // A braced list is evaluated from left to right, so the cards are created in the same order in
    // which they stand on the page.
    for (QWidget* card : {appCard(), updatesCard(), utilitiesCard(), backupCard(), privacyCard(), versionCard()}) {
        cards->addWidget(card);
    }
    cards->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsPage("General", std::nullopt, content));

    connections_.push_back(state_.store().observeSettings([this](const OrvaneSettings&) { showSettings(); }));
    auto& updates = state_.updateManager();
    // Generic, because the observed values differ in type. Whichever of them changes, the whole
    // card is brought up to date.
    const auto updatesChanged = [this](const auto&) { showUpdates(); };
    connections_.push_back(updates.isConfigured().observe(updatesChanged));
    connections_.push_back(updates.canCheckForUpdates().observe(updatesChanged));
    connections_.push_back(updates.lastUpdateCheckDate().observe(updatesChanged));
    connections_.push_back(updates.automaticallyChecksForUpdates().observe(updatesChanged));
    // The model has room for one listener, and this one captures the pane, so the destructor has
    // to clear it before the pane is gone.
    model_->onChange = [this] { showModel(); };
    // The first fill covers the updates and the model, whose notes, status line, button state and
    // card visibility are not set while the cards are built. The settings need none, since their
    // controls were created with the current values.
    showUpdates();
    showModel();
}

// A file panel still open keeps the model; it has no pane to tell any more.
GeneralPane::~GeneralPane() { model_->onChange = nullptr; }

void GeneralPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the taskbar shows the pane as it was.
    if (!event->spontaneous()) model_->shownAnew();
}

// Makes a switch for one boolean setting, with the pointer to member saying which field it reads
// and writes. The field needs a line in showSettings as well, or the switch will not follow
// changes made elsewhere.
SettingsToggle* GeneralPane::fieldToggle(const std::string& title, const std::string& symbol,
                                         bool OrvaneSettings::*field, bool divider) {
    return new SettingsToggle(
        title, rowLook(symbol, divider), state_.settings().*field,
        [this, field](bool on) {
            // The settings are copied at the moment of the click and stored back whole. A copy
            // taken when the switch was made would undo later changes, for example turning Recent
            // Clips off again while the user changes vertical dialing.
            OrvaneSettings settings = state_.settings();
            settings.*field = on;
            state_.setSettings(settings);
        },
        options_.detent);
}

QWidget* GeneralPane::appCard() {
    app_ = new SettingsCard("App", std::nullopt);
    // The master switch goes through its own setter on the state, not through a changed copy of
    // the settings, yet showSettings reads it back from the settings like the others.
    master_ = new SettingsToggle("Orvane is on", rowLook("power", true), state_.isMasterEnabled(),
                                 [this](bool on) { state_.setMasterEnabled(on); }, options_.detent);
    // This value belongs to the model and not to the stored settings, so showModel keeps it
    // current and also shows a problem with it as the card's note.
    openAtLogin_ = new SettingsToggle("Open at login", rowLook("arrow.right.circle", true), model_->launchAtLogin(),
                                      [this](bool on) { model_->setLaunchAtLogin(on); }, options_.detent);
    // Does nothing when no way to open the welcome window was passed in.
    auto* replay = new PillButton("Replay", {"play.fill", false, std::nullopt, false}, [this] {
        if (options_.openWelcome) options_.openWelcome();
    });
    app_->addRow(master_);
    app_->addRow(openAtLogin_);
    app_->addRow(new SettingsRow("Getting Started",
                                 rowLook("sparkles", false, "Spin & Flick, Practice and the tour"), replay));
    return app_;
}

QWidget* GeneralPane::updatesCard() {
    auto& updates = state_.updateManager();
    // The note is worked out once, here; showUpdates later changes the status line, the switch,
    // the button and whether the card is visible.
    updates_ = new SettingsCard("Updates", GeneralPaneModel::updatesNote(updates));
    autoCheck_ = new SettingsToggle("Automatically check for updates", rowLook("arrow.triangle.2.circlepath", true),
                                    updates.automaticallyChecksForUpdates().get(),
                                    [this](bool on) { state_.updateManager().setAutomaticallyChecksForUpdates(on); },
                                    options_.detent);
    // Whether the button can be pressed is left to showUpdates, which asks the update manager.
    checkNow_ = new PillButton("Check for Updates…", kPlain, [this] { state_.updateManager().checkForUpdates(); });
    updates_->addRow(autoCheck_);
    updates_->addRow(new SettingsRow("Check now", rowLook("arrow.down.circle", false, GeneralPaneModel::checkNowStatus),
                                     checkNow_));
    return updates_;
}

QWidget* GeneralPane::utilitiesCard() {
    auto* card = new SettingsCard("Ring utilities", "Recent Clips keeps up to eight text clips on this computer, in "
                                                    "memory only. Turning it off clears them. Marked private clips "
                                                    "are skipped.");
    // Read for the first values of the two menus only; their callbacks fetch the settings again
    // before changing them.
    const OrvaneSettings& settings = state_.settings();
    recentClips_ = fieldToggle("Recent Clips", "list.clipboard", &OrvaneSettings::recentClips, true);
    keepMic_ = fieldToggle("Keep built-in mic on Bluetooth", "mic", &OrvaneSettings::keepBuiltInMic, true);
    colorFormat_ = new SettingsMenu("Color format", kColorFormats, static_cast<int>(settings.colorFormat),
                                    [this](int index) {
                                        OrvaneSettings changed = state_.settings();
                                        // The index is the enum value: picking "RGB", the second
                                        // title, stores the value 1. A new format needs its title
                                        // at the matching place in kColorFormats.
                                        changed.colorFormat = static_cast<ColorCopyFormat>(index);
                                        state_.setSettings(changed);
                                    });
    verticalScrub_ = fieldToggle("Dial sliders vertically", "arrow.up.and.down", &OrvaneSettings::verticalScrub, true);
    // Works like the color menu: the second title is made from medium, so its index 1 has to be
    // the value of medium.
    dragDistance_ = new SettingsMenu("Distance", dragDistances(), static_cast<int>(settings.scrubSensitivity),
                                     [this](int index) {
                                         OrvaneSettings changed = state_.settings();
                                         changed.scrubSensitivity = static_cast<DetentSensitivity>(index);
                                         state_.setSettings(changed);
                                     });
    card->addRow(recentClips_);
    card->addRow(keepMic_);
    card->addRow(new SettingsRow("Copy colors as", rowLook("eyedropper", true), colorFormat_));
    card->addRow(verticalScrub_);
    card->addRow(new SettingsRow("Slider drag distance", rowLook("slider.horizontal.3", false), dragDistance_));
    return card;
}

QWidget* GeneralPane::backupCard() {
    // Kept in a member because the outcome of an import or export is shown as this card's note,
    // which showModel sets from the model.
    backup_ = new SettingsCard("Backup", std::nullopt);
    auto* show = new PillButton("Show in Files", kPlain, [this] { model_->showDataFolder(); });
    auto* import = new PillButton("Import…", kPlain, [this] { model_->importBackup(); });
    auto* exportButton = new PillButton("Export…", kPlain, [this] { model_->exportBackup(); });
    backup_->addRow(new SettingsRow("Rings & settings", rowLook("externaldrive", false),
                                    buttonRow({show, import, exportButton})));
    return backup_;
}

QWidget* GeneralPane::privacyCard() {
    diagnostics_ = new SettingsCard("Privacy & Diagnostics", std::nullopt);
    diagnostics_->addRow(new PrivacySummary(state_.store().directory(), options_.homeFolder));
    diagnostics_->addRow(new Hairline(Qt::Horizontal));
    SettingsRow::Look crashLook = rowLook("doc.text.magnifyingglass", true);
    crashLook.status = "Off by default. Lets you opt in to redacted crash diagnostics; revocable anytime.";
    crashReports_ = new SettingsToggle(
        "Optional crash diagnostics", crashLook, state_.settings().crashReportsOptIn,
        [this](bool on) {
            OrvaneSettings settings = state_.settings();
            settings.crashReportsOptIn = on;
            state_.setSettings(settings);
        },
        options_.detent);
    // Kept because its text changes: showModel switches it between "Copy Info" and "Copied"
    // according to the model.
    copyInfo_ = new PillButton("Copy Info", kPlain, [this] { model_->copyRedactedDiagnostics(); });
    diagnostics_->addRow(crashReports_);
    diagnostics_->addRow(new SettingsRow(
        "Redacted diagnostic info",
        rowLook("doc.on.clipboard", false,
                "App version, Linux version and architecture only — never Rings, shortcuts, paths, or keys"),
        copyInfo_));
    return diagnostics_;
}

QWidget* GeneralPane::versionCard() {
    auto* card = new SettingsCard(std::nullopt, std::nullopt);
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(12);
    row->addWidget(new Wubbet(44, false), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new Wordmark(19), 0, Qt::AlignLeft);
    auto* version = new PlainLabel(QString::fromStdString(model_->versionLine()));
    version->setObjectName(QStringLiteral("versionLine"));
    TextStyle{11.5, QFont::Normal, true}.apply(*version);
    // Lets the user select the version with the mouse to copy it.
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(version);
    row->addLayout(texts);
    row->addStretch(1);
    // Read as one element: the name and the version.
    line->setAccessibleName(QStringLiteral("Orvane, ") + version->text());
    // The line is added as one plain widget, not as a SettingsRow, so it brings its own vertical
    // margins of 10.
    card->addRow(line);
    return card;
}

// Writes the stored values into the controls whichever of them changed, so a change made elsewhere
// shows here too. The casts to int are the reverse of those in the menu callbacks. A new control
// bound to the settings has to be added here.
void GeneralPane::showSettings() {
    const OrvaneSettings& settings = state_.settings();
    master_->setOn(settings.masterEnabled);
    recentClips_->setOn(settings.recentClips);
    keepMic_->setOn(settings.keepBuiltInMic);
    colorFormat_->setSelected(static_cast<int>(settings.colorFormat));
    verticalScrub_->setOn(settings.verticalScrub);
    dragDistance_->setSelected(static_cast<int>(settings.scrubSensitivity));
    crashReports_->setOn(settings.crashReportsOptIn);
}

// Brings everything that depends on the model up to date in one go, since onChange does not say
// what changed. The three notes land on different cards: the login problem on App, the backup
// result on Backup and the copy result on diagnostics.
void GeneralPane::showModel() {
    openAtLogin_->setOn(model_->launchAtLogin());
    app_->setNote(model_->launchProblem());
    backup_->setNote(model_->backupNote());
    diagnostics_->setNote(model_->diagnosticsNote());
    copyInfo_->setText(model_->copiedDiagnostics() ? QStringLiteral("Copied") : QStringLiteral("Copy Info"));
    // The two texts differ in width, so the layout has to ask the button for its size again.
    copyInfo_->updateGeometry();
}

void GeneralPane::showUpdates() {
    auto& updates = state_.updateManager();
    // The current time in Unix seconds, or 0 when no clock was passed in; the status line is
    // worked out relative to it.
    const double now = options_.wallClock ? options_.wallClock->unixSeconds() : 0;
    autoCheck_->setStatus(GeneralPaneModel::updateStatusLine(updates, now));
    // Set from the update manager and not from the click, so the switch shows what the manager
    // holds.
    autoCheck_->setOn(updates.automaticallyChecksForUpdates().get());
    checkNow_->setEnabled(updates.canCheckForUpdates().get());
    // A build without an updater (every Linux package: they update through the package manager) shows no card
    // rather than a switch for checks that never happen.
    updates_->setVisible(updates.isConfigured().get());
}

} // namespace orvane
