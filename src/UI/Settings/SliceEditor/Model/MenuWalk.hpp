#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Core/Actions/AppMenus.hpp"
#include "Core/Ring/RingAction.hpp"
#include "Core/Store/SliceDefinition.hpp"
#include "Platform/Workspace.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The browsing of a running app's menu bar in the menu command editor: the chosen app, the menu titles walked so
// far and the items one level below them. Reading a level asks the app over the accessibility bus, which a busy or
// hung app may answer late or never, so each level is read away from the main thread and its answer comes back
// through the scheduler; a level that has not answered when the deadline passes counts as unreadable. An answer
// for a level the user has left (another app, back, a closed browser or editor) is dropped. Main thread only.
class MenuWalk final : public std::enable_shared_from_this<MenuWalk> {
public:
    using Choices = std::vector<AppMenus::Choice>;
    // Reads the items under `path` in the app's menu bar and calls `done` once with them, from any thread (empty
    // when the menus cannot be read). Must not block the caller.
    using Reader = std::function<void(std::int32_t pid, std::vector<std::string> path,
                                      std::function<void(Choices)> done)>;

    // How long one level may take before the browser gives up on it.
    static constexpr double deadlineSeconds = 3.0;

    static constexpr const char* noAppText = "Open the target app, then choose it here.";
    static constexpr const char* unreadableText =
        "No readable commands. Check Accessibility and that the app is running.";

    enum class Phase {
        noApp,     // no app chosen yet
        reading,   // waiting for the level's items
        listed,    // the items are there (maybe none)
    };

    // What a click on a row did.
    enum class Pick {
        descended, // the row opens a submenu, now being read
        saved,     // a valid command: `command()` holds it and the browser is done
        ignored,   // not a command the Ring can run (a menu-bar title without a submenu, a bad identifier)
    };

    MenuWalk(Reader reader, std::shared_ptr<Scheduler> scheduler, double deadline = deadlineSeconds);

    // The apps the browser offers: ordinary apps with an identifier, other than this program, by name with letter
    // case folded.
    static std::vector<RunningApp> offeredApps(const Workspace& workspace);
    // The title an offered app shows: its name, or "App" when it has none.
    static std::string appTitle(const RunningApp& app);
    // A menu path as the editor shows it: the titles joined with " › ".
    static std::string pathText(const std::vector<std::string>& path);
    // `slice` holding the menu command, titled after the command's last title (at most 40 characters; "Menu
    // Command" for an empty path); identifier, symbol and tint kept.
    static SliceDefinition sliceWith(const SliceDefinition& slice, const RingAction::Menu& command);

    // Chooses an app (again) and reads its menu-bar titles.
    void chooseApp(const RunningApp& app);
    // Moves one level up; nothing at the top.
    void back();
    // A click on the listed row with this title.
    Pick pick(const std::string& title);
    // Forgets the app and the walk; any read still under way is dropped when it answers.
    void reset();

    Phase phase() const { return phase_; }
    const std::optional<RunningApp>& app() const { return app_; }
    const std::vector<std::string>& trail() const { return trail_; }
    const Choices& choices() const { return choices_; }
    // The line shown in place of an empty list: none while a level is being read or when items are listed.
    std::optional<std::string> emptyText() const;
    // The command the last `saved` pick chose.
    const std::optional<RingAction::Menu>& command() const { return command_; }

    // Runs after every change the view shows (a new level, its items, the deadline).
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    void load(std::vector<std::string> trail);
    void answer(std::uint64_t ticket, Choices choices);
    void changed() const;

    Reader reader_;
    std::shared_ptr<Scheduler> scheduler_;
    double deadline_;
    std::function<void()> onChange_;

    Phase phase_ = Phase::noApp;
    std::optional<RunningApp> app_;
    std::vector<std::string> trail_;
    Choices choices_;
    std::optional<RingAction::Menu> command_;
    // Names the level being read; an answer carrying another ticket belongs to a level the user has left.
    std::uint64_t ticket_ = 0;
    ScopedTask deadlineTask_;
};

// The reader the program uses: each level is read through `menus` on `queue` (the platform's menu queue), never on
// the main thread; a read ends by the walk's deadline however the app answers. The answer of a read that outlives
// its browser is thrown away by the browser.
MenuWalk::Reader backgroundMenuReader(std::shared_ptr<const AppMenus> menus, std::shared_ptr<SerialQueue> queue);

} // namespace orvane
