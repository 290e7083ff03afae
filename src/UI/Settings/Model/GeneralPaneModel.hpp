#pragma once

#include "Core/Shell/DesktopEntryInstaller.hpp"
#include "Platform/SystemDescription.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

class AppState;
class Clipboard;
class DesktopOpener;
class FileSystem;
class FilePanels;
class UpdateManager;

// The rules of the General pane: the login item, the backup dialogs and their results, the diagnostic summary, and
// the texts of the updates and version cards. Keeps the pane's view state (lost with the pane); the settings
// themselves go through AppState's write path. Main thread only.
class GeneralPaneModel : public std::enable_shared_from_this<GeneralPaneModel> {
public:
    struct Services {
        AppState& state;
        // Absent ones leave their buttons doing nothing.
        std::shared_ptr<FilePanels> filePanels;
        std::shared_ptr<Clipboard> clipboard;
        std::shared_ptr<DesktopOpener> opener;
        // Writes and removes the program's autostart entry; its refusal is shown as it is.
        DesktopEntryInstaller loginItem;
        SystemDescription system;
        // The program's version and build; empty when unknown.
        std::string version;
        std::string build;
    };

    static constexpr const char* backupName = "Orvane Backup.json";
    static constexpr const char* updaterName = "Orvane's updater";

    static std::shared_ptr<GeneralPaneModel> make(Services services);

    // Told after every change of the view state below.
    std::function<void()> onChange;

    bool launchAtLogin() const { return launchAtLogin_; }
    const std::optional<std::string>& launchProblem() const { return launchProblem_; }
    const std::optional<std::string>& backupMessage() const { return backupMessage_; }
    bool copiedDiagnostics() const { return copiedDiagnostics_; }

    // The pane is shown anew: its notes and "Copied" start over and the autostart entry is looked for again.
    void shownAnew();
    // Writes or removes the autostart entry, then reads back whether it is there.
    void setLaunchAtLogin(bool on);
    // The save and open panels; the result goes to the backup note once the user chose a file.
    void exportBackup();
    void importBackup();
    // The redacted report onto the clipboard.
    void copyRedactedDiagnostics();
    // Opens the data folder in the file manager; false when refused at once (a later refusal is logged).
    bool showDataFolder();

    // Card texts.
    std::string backupNote() const;
    std::optional<std::string> diagnosticsNote() const;
    std::string versionLine() const;
    std::string diagnosticsReport() const;
    // The texts of the updates card, which shows only while the updater is configured.
    static std::string updatesNote(const UpdateManager& updates);
    // The status of the automatic-check toggle, at `now` (Unix seconds).
    static std::string updateStatusLine(const UpdateManager& updates, double now);
    static constexpr const char* checkNowStatus = "Signed with EdDSA · keeps keyring & Accessibility permissions";
    // "now", "5 sec. ago", "3 min. ago", "2 hr. ago", "4 days ago"; a time ahead reads "now".
    static std::string relativeTime(double secondsAgo);

private:
    explicit GeneralPaneModel(Services services);
    void changed();
    void exportTo(const std::string& path);
    void importFrom(const std::string& path);

    Services services_;
    bool launchAtLogin_ = false;
    std::optional<std::string> launchProblem_;
    std::optional<std::string> backupMessage_;
    bool copiedDiagnostics_ = false;
};

} // namespace orvane
