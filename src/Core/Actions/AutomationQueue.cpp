/*
 * Takes a script through a permission check, a cache lookup or compilation, and execution, then
 * turns the outcome into a reply or an error. All of that happens in one block on the queue. The
 * block shares ownership of the engine, scheduler and compiled scripts, so a queued run does not
 * need the AutomationQueue object to stay alive.
 */
#include "Core/Actions/AutomationQueue.hpp"

#include "Base/Support/Overloaded.hpp"

namespace orvane {
namespace {

// The engine's numbers for "the user has not allowed this" and "the user has not been asked yet".
constexpr int notPermitted = -1743;
constexpr int wouldRequireConsent = -1744;

} // namespace

AutomationQueue::AutomationQueue(std::shared_ptr<ScriptEngine> engine, std::shared_ptr<SerialQueue> queue,
                                 std::shared_ptr<Scheduler> scheduler)
    : engine_(std::move(engine)), queue_(std::move(queue)), scheduler_(std::move(scheduler)) {}

void AutomationQueue::run(const std::string& source, const std::optional<std::string>& requiring, bool reusable,
                          std::function<void(const Result&)> completion) {
    queue_->async([engine = engine_, compiled = compiled_, scheduler = scheduler_, source, requiring, reusable,
                   completion = std::move(completion)] {
        auto result = runNow(*engine, *compiled, source, requiring, reusable);
        scheduler->post([completion, result = std::move(result)] {
            if (completion) completion(result);
        });
    });
}

AutomationQueue::Result AutomationQueue::runNow(ScriptEngine& engine, Cache& compiled, const std::string& source,
                                                const std::optional<std::string>& requiring, bool reusable) {
    // Every answer but `allowed` ends here, so an app that is not running is reported as denied
    // too.
    if (requiring && engine.permission(*requiring, false) != ScriptEngine::Answer::allowed) {
        return AutomationRunError::denied();
    }
    std::shared_ptr<ScriptEngine::Compiled> script;
    if (reusable) {
        // The key is the whole source text, so any change to it compiles anew. Entries are not
        // evicted.
        if (const auto found = compiled.find(source); found != compiled.end()) script = found->second;
    }
    if (!script) {
        script = engine.compile(source);
        // A failed compilation is not cached, so the next run tries again.
        if (!script) return AutomationRunError::failed("Script didn't compile");
        if (reusable) compiled[source] = script;
    }
    auto outcome = engine.execute(*script);
    return std::visit(Overloaded{
                          [](ScriptEngine::Result& reply) -> Result {
                              return AutomationReply{std::move(reply.text), std::move(reply.data)};
                          },
                          [](ScriptEngine::Error& error) -> Result {
                              // A refusal can still surface during execution, for instance when no
                              // `requiring` was given. Other errors keep their number in front of
                              // the message.
                              if (error.number == notPermitted || error.number == wouldRequireConsent) {
                                  return AutomationRunError::denied();
                              }
                              return AutomationRunError::failed(std::to_string(error.number) + " " + error.message);
                          },
                      },
                      outcome);
}

} // namespace orvane
