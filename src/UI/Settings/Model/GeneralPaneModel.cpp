/*
 * Holds the General pane's passing state (the login switch, its problem, the backup message and
 * the copied flag) and carries out its actions through the services it was given. Actions store
 * their outcome first and then call changed(), so the host reads the notes anew from a finished
 * state. Export and import run in two halves, a file panel and then the work on the chosen path.
 * The update texts are static and depend only on the manager and the time passed in.
 */
#include "UI/Settings/Model/GeneralPaneModel.hpp"

#include "Core/App/AppState.hpp"
#include "Core/Ring/UrlReference.hpp"
#include "Core/Store/RingStoreError.hpp"
#include "Core/Updates/CrashDiagnostics.hpp"
#include "Platform/Clipboard.hpp"
#include "Platform/DesktopOpener.hpp"
#include "Platform/FilePanels.hpp"
#include "Platform/Linux/Memory/FreeHeapPages.hpp"

#include <cmath>
#include <optional>

namespace orvane {

namespace {

const std::vector<std::string> kJsonFilter{"JSON (*.json)"};

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The sentence of a failure with its full stop, which a system text may already bring.
std::string sentence(const std::string& text) {
    // An empty text becomes a lone full stop.
    return !text.empty() && text.back() == '.' ? text : text + ".";
}

std::string feedHost(const UpdateManager& updates) {
    const auto url = UrlReference::parse(updates.feedURLString());
    // Falls back to the built-in host when the feed address doesn't parse, has no host or has an
    // empty one, so the texts that name a host are never left with a gap.
    return url && url->host && !url->host->empty() ? *url->host : CrashDiagnostics::ownDownloadHost;
}

} // namespace

std::shared_ptr<GeneralPaneModel> GeneralPaneModel::make(Services services) {
    // The model must be owned by a shared_ptr from the start: the panel callbacks call
    // shared_from_this, which throws for an object without such an owner.
    return std::shared_ptr<GeneralPaneModel>(new GeneralPaneModel(std::move(services)));
}

GeneralPaneModel::GeneralPaneModel(Services services)
    : services_(std::move(services)), launchAtLogin_(services_.loginItem.hasAutostart()) {}

void GeneralPaneModel::changed() {
    // The callback is optional; without one the state still changes, and nobody is told.
    if (onChange) onChange();
}

// Messages belong to one showing of the pane, so they are dropped here. The login switch is read
// again because the autostart entry can change outside the program.
void GeneralPaneModel::shownAnew() {
    launchAtLogin_ = services_.loginItem.hasAutostart();
    launchProblem_.reset();
    backupMessage_.reset();
    copiedDiagnostics_ = false;
    changed();
}

void GeneralPaneModel::setLaunchAtLogin(bool on) {
    const DesktopEntryInstaller& item = services_.loginItem;
    // The refusal matters only for turning on; an existing entry can still be removed by a program
    // that may not install one.
    if (on && !item.refusal().empty()) {
        // No program that may be started at login: the program's own refusal, said as it is.
        launchProblem_ = item.refusal();
    } else {
        const std::string error = on ? services_.loginItem.installAutostart() : services_.loginItem.removeAutostart();
        // A desktop starts whatever autostart entry is there; nothing waits for the user's approval.
        launchProblem_ = error.empty() ? std::nullopt : std::optional<std::string>("Linux didn't accept that: " + error);
    }
    // Asks what is there instead of trusting `on`: after a failed install or removal the switch
    // shows the actual state beside the problem.
    launchAtLogin_ = item.hasAutostart();
    changed();
}

void GeneralPaneModel::exportBackup() {
    if (!services_.filePanels) return;
    FilePanels::Request request{"Export Backup", "", backupName, kJsonFilter, ""};
    // The panel keeps the model: a file chosen after the pane went away is still written.
    services_.filePanels->chooseFileToSave(request, [self = shared_from_this()](std::optional<std::string> path) {
        // No path means nothing was chosen; the earlier message then stays.
        if (path) self->exportTo(*path);
    });
}

void GeneralPaneModel::exportTo(const std::string& path) {
    // Failures arrive as exceptions and end here as a message, so a std::exception doesn't escape
    // into the panel's callback.
    try {
        services_.state.store().exportBackup(path);
        backupMessage_ = "Exported to " + fileName(path) + ".";
    } catch (const std::exception& error) {
        backupMessage_ = std::string("Couldn't export: ") + error.what();
    }
    changed();
}

void GeneralPaneModel::importBackup() {
    if (!services_.filePanels) return;
    FilePanels::Request request{"Import Backup", "", "", kJsonFilter, ""};
    services_.filePanels->chooseFileToOpen(request, [self = shared_from_this()](std::optional<std::string> path) {
        if (path) self->importFrom(*path);
    });
}

void GeneralPaneModel::importFrom(const std::string& path) {
    // A copy taken before the import, because settingsReloaded below needs the settings as they
    // were.
    const OrvaneSettings old = services_.state.settings();
    std::optional<std::string> refusal;
    try {
        services_.state.store().importBackup(path);
    } catch (const std::exception& error) {
        // Kept as a string because the exception is gone after this block, while the message is
        // written only after the heap pages are released, a step both outcomes share.
        refusal = error.what();
    }
    // Reading a file of up to 16 MB left many times that in freed memory scattered over the heap, a refused import
    // most of all; its free pages go back rather than stay with the program for its life.
    linux_platform::releaseFreeHeapPages();
    if (refusal) {
        backupMessage_ = "Nothing changed: " + sentence(*refusal);
        changed();
        return;
    }
    // Reached only after a successful import; a refused one leaves the running state without a
    // reload.
    services_.state.settingsReloaded(old);
    backupMessage_ = "Imported " + fileName(path) + ".";
    changed();
}

std::string GeneralPaneModel::diagnosticsReport() const {
    // The names the user gave matter only once a crash excerpt is attached, but the report is built the same way.
    std::vector<std::string> hidden;
    for (const auto& ring : services_.state.store().rings().custom) hidden.push_back(ring.name);
    for (const auto& knob : services_.state.store().knobs().custom) hidden.push_back(knob.title);
    const auto& system = services_.system;
    // The report needs a version and build, so empty ones become "1.0.0" and "1" here, while
    // versionLine shows a dash for them. The nullopt is the crash excerpt, which this report goes
    // without.
    return CrashDiagnostics::buildReport(services_.version.empty() ? "1.0.0" : services_.version,
                                         services_.build.empty() ? "1" : services_.build, system.systemVersion,
                                         system.architecture, std::nullopt, hidden,
                                         {system.homeFolder, system.loginName})
        .formattedText();
}

void GeneralPaneModel::copyRedactedDiagnostics() {
    // The flag is set only after the clipboard took the text, so a missing clipboard or a failed
    // write doesn't bring up the note.
    if (!services_.clipboard || !services_.clipboard->writePlainText(diagnosticsReport())) return;
    copiedDiagnostics_ = true;
    changed();
}

bool GeneralPaneModel::showDataFolder() {
    return services_.opener && services_.opener->openFolder(services_.state.store().directory(), nullptr);
}

std::string GeneralPaneModel::backupNote() const {
    // The outcome of the last export or import takes the place of the general explanation until
    // shownAnew clears it.
    return backupMessage_.value_or("One JSON file with every Ring, Custom Knob and setting. Import replaces "
                                   "everything atomically, or nothing if invalid.");
}

std::optional<std::string> GeneralPaneModel::diagnosticsNote() const {
    if (!copiedDiagnostics_) return std::nullopt;
    return "Copied a redacted diagnostic summary (no Ring names, keystrokes, paths).";
}

std::string GeneralPaneModel::versionLine() const {
    const auto shown = [](const std::string& text) { return text.empty() ? std::string("—") : text; };
    return "Version " + shown(services_.version) + " (" + shown(services_.build) + ")";
}

std::string GeneralPaneModel::updatesNote(const UpdateManager& updates) {
    return std::string(updaterName) + " checks " + feedHost(updates) +
           " only when automatic checks are on or when you click Check for Updates. Turn off automatic checks for "
           "zero background network activity.";
}

std::string GeneralPaneModel::updateStatusLine(const UpdateManager& updates, double now) {
    const auto last = updates.lastUpdateCheckDate().get();
    // Before the first check there is no time to show, so the line tells where updates come from.
    if (!last) return std::string("Signed updates via ") + updaterName + " over HTTPS (" + feedHost(updates) + ")";
    // `now` has to be in seconds on the same clock as the stored check date, or the difference
    // means nothing.
    return "Last checked " + relativeTime(now - *last);
}

std::string GeneralPaneModel::relativeTime(double secondsAgo) {
    // Rounding down makes 0.9 seconds "now", and so is a negative age, as when the clock was set
    // back after the check.
    const auto whole = static_cast<long long>(std::floor(secondsAgo));
    if (whole < 1) return "now";
    const auto ago = [](long long count, const char* unit) { return std::to_string(count) + " " + unit + " ago"; };
    if (whole < 60) return ago(whole, "sec.");
    // Units are cut, not rounded: 3599 seconds are "59 min. ago", and 172799, a second short of
    // two days, are still "1 day ago".
    if (whole < 3600) return ago(whole / 60, "min.");
    if (whole < 86400) return ago(whole / 3600, "hr.");
    const long long days = whole / 86400;
    return ago(days, days == 1 ? "day" : "days");
}

} // namespace orvane
