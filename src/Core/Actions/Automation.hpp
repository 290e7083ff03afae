#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Core/Actions/AutomationQueue.hpp"
#include "Platform/ScriptEngine.hpp"
#include "Platform/Workspace.hpp"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace orvane {

// Whether the program may drive other apps with scripts: asking the system quietly or with the consent dialog,
// and a cache of the last known answers that refreshes itself in the background, so a slice can say at once why
// it will not work. Main thread only; the system is asked on `background`.
class Automation {
public:
    enum class Permission { granted, notAsked, denied, notRunning };
    using Queue = AutomationQueue;
    using Reply = AutomationReply;
    using RunError = AutomationRunError;

    Automation(std::shared_ptr<ScriptEngine> engine, std::shared_ptr<Workspace> workspace,
               std::shared_ptr<Scheduler> scheduler, std::shared_ptr<SerialQueue> background);

    // Asks now, without the consent dialog; the cache is not touched.
    Permission permission(const std::string& bundleID) const;
    // Asks in the background, letting the system show its consent dialog; records the answer and hands it to
    // `completion` on the main thread.
    void request(const std::string& bundleID, std::function<void(Permission)> completion);
    void record(Permission permission, const std::string& bundleID);
    // Answers at once from the cache (notAsked when nothing is known yet) and refreshes that entry quietly, so
    // the next call sees a change. An app that is not running answers notRunning and nothing is refreshed.
    Permission lastKnownPermission(const std::string& bundleID);
    // Refreshes every cached app that runs.
    void refreshKnownPermissions();

    static Permission permissionFrom(ScriptEngine::Answer answer);

private:
    struct Cache {
        std::map<std::string, Permission> known;
        std::set<std::string> checking; // refreshes in flight
    };

    bool isRunning(const std::string& bundleID) const;
    void refresh(const std::string& bundleID);

    std::shared_ptr<ScriptEngine> engine_;
    std::shared_ptr<Workspace> workspace_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<SerialQueue> background_;
    std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
};

} // namespace orvane
