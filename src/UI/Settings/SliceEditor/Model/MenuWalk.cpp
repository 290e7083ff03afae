/*
 * Walks an app's menus one level at a time, without waiting for the app. Choosing an app, going
 * back or picking a submenu starts a load, which sets the trail, takes a new ticket and starts
 * both a deadline and a read; whichever comes back first lists the level. The ticket is what tells
 * a current answer from a stale one, so each change of level must raise it. The walk must be owned
 * by a shared_ptr, since callbacks reach it through a weak one.
 */
#include "UI/Settings/SliceEditor/Model/MenuWalk.hpp"

#include "Base/Support/Text.hpp"

#include <algorithm>

namespace orvane {

MenuWalk::MenuWalk(Reader reader, std::shared_ptr<Scheduler> scheduler, double deadline)
    : reader_(std::move(reader)), scheduler_(std::move(scheduler)), deadline_(deadline) {}

std::vector<RunningApp> MenuWalk::offeredApps(const Workspace& workspace) {
    const auto own = workspace.ownPID();
    std::vector<RunningApp> apps;
    for (auto& app : workspace.runningApps()) {
        if (app.policy != AppActivationPolicy::regular || app.bundleID.empty() || app.pid == own) continue;
        apps.push_back(std::move(app));
    }
    // Names that differ only in letter case compare equal, and the stable sort leaves those apps
    // in the workspace's order.
    std::stable_sort(apps.begin(), apps.end(), [](const RunningApp& a, const RunningApp& b) {
        return text::folded(a.name) < text::folded(b.name);
    });
    return apps;
}

std::string MenuWalk::appTitle(const RunningApp& app) { return app.name.empty() ? "App" : app.name; }

std::string MenuWalk::pathText(const std::vector<std::string>& path) {
    std::string joined;
    for (const auto& title : path) {
        if (!joined.empty()) joined += " › ";
        joined += title;
    }
    return joined;
}

SliceDefinition MenuWalk::sliceWith(const SliceDefinition& slice, const RingAction::Menu& command) {
    SliceDefinition changed = slice;
    changed.content = SliceContent::action(RingAction::menu(command.bundleID, command.path));
    // Cutting by graphemes keeps a long title from ending in half a character.
    changed.title = command.path.empty() ? "Menu Command" : text::graphemePrefix(command.path.back(), 40);
    return changed;
}

void MenuWalk::chooseApp(const RunningApp& app) {
    app_ = app;
    // A command picked in the previous app must not still be readable once this one is being
    // browsed.
    command_.reset();
    load({});
}

void MenuWalk::back() {
    // Loading needs a chosen app, hence the first test. From "File", "Export" this goes to "File",
    // and from "File" to the menu bar itself, the empty trail.
    if (!app_ || trail_.empty()) return;
    auto up = trail_;
    up.pop_back();
    load(std::move(up));
}

MenuWalk::Pick MenuWalk::pick(const std::string& title) {
    if (phase_ != Phase::listed) return Pick::ignored;
    // Rows are found by title, so of two rows with the same title the first decides.
    const auto row = std::find_if(choices_.begin(), choices_.end(),
                                  [&](const AppMenus::Choice& choice) { return choice.title == title; });
    if (row == choices_.end()) return Pick::ignored;
    auto path = trail_;
    path.push_back(title);
    if (row->submenu) {
        load(std::move(path));
        return Pick::descended;
    }
    const auto action = RingAction::menu(app_->bundleID, path);
    // A refused command leaves the level listed and the earlier `command()` untouched, so the user
    // can pick another row.
    if (!action.isValid()) return Pick::ignored;
    command_ = RingAction::Menu{app_->bundleID, std::move(path)};
    return Pick::saved;
}

void MenuWalk::reset() {
    // Raising the ticket is what drops a read in progress, as the read itself cannot be cancelled
    // here.
    ++ticket_;
    deadlineTask_.cancel();
    phase_ = Phase::noApp;
    app_.reset();
    trail_.clear();
    choices_.clear();
    command_.reset();
    changed();
}

std::optional<std::string> MenuWalk::emptyText() const {
    switch (phase_) {
    case Phase::noApp: return std::string(noAppText);
    case Phase::reading: return std::nullopt;
    case Phase::listed: return choices_.empty() ? std::optional<std::string>(unreadableText) : std::nullopt;
    }
    return std::nullopt;
}

void MenuWalk::load(std::vector<std::string> trail) {
    trail_ = std::move(trail);
    choices_.clear();
    phase_ = Phase::reading;
    const auto ticket = ++ticket_;
    const std::weak_ptr<MenuWalk> weak = weak_from_this();
    // Both the answer and the deadline reach the walk only through the main thread's queue, and only while it
    // still exists.
    deadlineTask_ = scheduler_->after(deadline_, [weak, ticket] {
        if (auto walk = weak.lock()) walk->answer(ticket, {});
    });
    // Listeners see the reading phase before the read starts. They must not reset the walk from
    // this call, because the app is dereferenced just below.
    changed();
    // The read holds neither the walk nor the scheduler: it may end after both when the app is slow.
    const std::weak_ptr<Scheduler> mainThread = scheduler_;
    reader_(app_->pid, trail_, [weak, ticket, mainThread](Choices choices) {
        const auto scheduler = mainThread.lock();
        if (!scheduler) return;
        scheduler->post([weak, ticket, choices = std::move(choices)]() mutable {
            if (auto walk = weak.lock()) walk->answer(ticket, std::move(choices));
        });
    });
}

void MenuWalk::answer(std::uint64_t ticket, Choices choices) {
    // If a level is loaded with ticket 4 and the user goes back, the new load has 5 and the late
    // answer with 4 is ignored. A deadline arrives as an empty list, which `emptyText` then
    // reports as unreadable.
    if (ticket != ticket_ || phase_ != Phase::reading) return;
    ++ticket_; // the first of the answer and the deadline settles the level
    deadlineTask_.cancel();
    choices_ = std::move(choices);
    phase_ = Phase::listed;
    changed();
}

void MenuWalk::changed() const {
    if (onChange_) onChange_();
}

MenuWalk::Reader backgroundMenuReader(std::shared_ptr<const AppMenus> menus, std::shared_ptr<SerialQueue> queue) {
    return [menus = std::move(menus), queue = std::move(queue)](std::int32_t pid, std::vector<std::string> path,
                                                                std::function<void(MenuWalk::Choices)> done) {
        // Answering at once with nothing ends the level as empty instead of leaving it to wait for
        // the deadline.
        if (!menus || !queue) return done({});
        // The job shares ownership of the menus, so they stay alive even if the walk and its
        // reader go away during the read.
        queue->async([menus, pid, path = std::move(path), done = std::move(done)] { done(menus->choices(path, pid)); });
    };
}

} // namespace orvane
