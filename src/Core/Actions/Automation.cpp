/*
 * Translates the script engine's answers into permissions and remembers the latest one per app.
 * Requests and refreshes ask on the background queue, then post back through the scheduler, where
 * the cache is written, so the cache has no lock. Those blocks share the engine and scheduler but
 * hold the cache weakly, so they may outlive this object.
 */
#include "Core/Actions/Automation.hpp"

#include <algorithm>

namespace orvane {

Automation::Automation(std::shared_ptr<ScriptEngine> engine, std::shared_ptr<Workspace> workspace,
                       std::shared_ptr<Scheduler> scheduler, std::shared_ptr<SerialQueue> background)
    : engine_(std::move(engine)), workspace_(std::move(workspace)), scheduler_(std::move(scheduler)),
      background_(std::move(background)) {}

Automation::Permission Automation::permissionFrom(ScriptEngine::Answer answer) {
    switch (answer) {
    case ScriptEngine::Answer::allowed:
        return Permission::granted;
    case ScriptEngine::Answer::wouldAsk:
        return Permission::notAsked;
    case ScriptEngine::Answer::appNotRunning:
        return Permission::notRunning;
    case ScriptEngine::Answer::refused:
        return Permission::denied;
    }
    return Permission::denied;
}

bool Automation::isRunning(const std::string& bundleID) const {
    if (!workspace_) return false;
    const auto apps = workspace_->runningApps();
    return std::any_of(apps.begin(), apps.end(), [&](const RunningApp& app) { return app.bundleID == bundleID; });
}

Automation::Permission Automation::permission(const std::string& bundleID) const {
    if (!isRunning(bundleID)) return Permission::notRunning;
    return permissionFrom(engine_->permission(bundleID, false));
}

void Automation::request(const std::string& bundleID, std::function<void(Permission)> completion) {
    background_->async([engine = engine_, scheduler = scheduler_, weak = std::weak_ptr<Cache>(cache_), bundleID,
                        completion = std::move(completion)] {
        const auto permission = permissionFrom(engine->permission(bundleID, true));
        scheduler->post([weak, bundleID, permission, completion] {
            // The completion still runs when the cache is gone; only the recording is skipped.
            if (const auto cache = weak.lock()) cache->known[bundleID] = permission;
            if (completion) completion(permission);
        });
    });
}

void Automation::record(Permission permission, const std::string& bundleID) { cache_->known[bundleID] = permission; }

Automation::Permission Automation::lastKnownPermission(const std::string& bundleID) {
    if (!isRunning(bundleID)) return Permission::notRunning;
    // The lookup below does not wait for this refresh, so a changed permission may show only on a
    // later call.
    refresh(bundleID);
    const auto found = cache_->known.find(bundleID);
    return found == cache_->known.end() ? Permission::notAsked : found->second;
}

void Automation::refreshKnownPermissions() {
    // The refresh touches `checking` here, and its later write assigns to a key already in
    // `known`, so the iteration is not disturbed.
    for (const auto& [bundleID, permission] : cache_->known) {
        if (isRunning(bundleID)) refresh(bundleID);
    }
}

void Automation::refresh(const std::string& bundleID) {
    // The mark is erased only when the answer lands, so repeated calls in between queue nothing
    // more.
    if (!cache_->checking.insert(bundleID).second) return; // one refresh per app at a time
    background_->async([engine = engine_, scheduler = scheduler_, weak = std::weak_ptr<Cache>(cache_), bundleID] {
        const auto permission = permissionFrom(engine->permission(bundleID, false));
        scheduler->post([weak, bundleID, permission] {
            const auto cache = weak.lock();
            if (!cache) return;
            cache->known[bundleID] = permission;
            cache->checking.erase(bundleID);
        });
    });
}

} // namespace orvane
