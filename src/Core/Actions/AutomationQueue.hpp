#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/ScriptEngine.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane {

// A script's result: its text (empty when it has none) and its raw bytes.
struct AutomationReply {
    std::string text;
    std::vector<std::uint8_t> data;
    bool operator==(const AutomationReply&) const = default;
};

// Why a script gave no reply.
struct AutomationRunError {
    enum class Kind {
        failed, // `message` says why ("Script didn't compile", or the error number and message)
        denied  // the user has not allowed scripts to drive the app
    };
    Kind kind = Kind::failed;
    std::string message;

    static AutomationRunError failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static AutomationRunError denied() { return {Kind::denied, {}}; }
    bool operator==(const AutomationRunError&) const = default;
};

// Runs scripts for other apps one at a time on its own background queue, compiling each reusable source once;
// every result comes back on the main thread.
class AutomationQueue {
public:
    using Result = std::variant<AutomationReply, AutomationRunError>;

    // The label of the queue the Actions share.
    static constexpr const char* actionsLabel = "app.orvane.automation";

    // `queue` runs one block at a time; `scheduler` is the main thread's.
    AutomationQueue(std::shared_ptr<ScriptEngine> engine, std::shared_ptr<SerialQueue> queue,
                    std::shared_ptr<Scheduler> scheduler);

    // Runs `source`. With `requiring`, the app with that identifier must already allow scripts, or the run ends
    // with `denied` before anything is compiled. `reusable` keeps the compiled script for the next run of the
    // same source.
    void run(const std::string& source, const std::optional<std::string>& requiring, bool reusable,
             std::function<void(const Result&)> completion);

    const std::string& label() const { return queue_->label(); }

private:
    // Touched only on the queue.
    using Cache = std::map<std::string, std::shared_ptr<ScriptEngine::Compiled>>;

    static Result runNow(ScriptEngine& engine, Cache& compiled, const std::string& source,
                         const std::optional<std::string>& requiring, bool reusable);

    std::shared_ptr<ScriptEngine> engine_;
    std::shared_ptr<SerialQueue> queue_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<Cache> compiled_ = std::make_shared<Cache>();
};

} // namespace orvane
