/*
 * Plays back scripted answers in place of running scripts. Permissions are looked up by bundle ID,
 * while compile failures and outcomes are looked up by the exact source text, which a compiled
 * script carries with it. One mutex guards the tables and counters.
 */
#include "Platform/Sim/SimScriptEngine.hpp"

namespace orvane::sim {

class SimScriptEngine::Script final : public ScriptEngine::Compiled {
public:
    explicit Script(std::string source) : source(std::move(source)) {}
    const std::string source;
};

ScriptEngine::Answer SimScriptEngine::permission(const std::string& bundleID, bool askUser) {
    std::lock_guard lock(mutex_);
    ++checks_;
    const auto found = answers_.find(bundleID);
    if (found == answers_.end()) return Answer::appNotRunning;
    // The pair holds the silent answer and the one after asking. Copying the second over the first
    // makes later silent checks give the user's decision too.
    if (askUser) found->second.first = found->second.second; // the user decided
    return found->second.first;
}

std::shared_ptr<ScriptEngine::Compiled> SimScriptEngine::compile(const std::string& source) {
    std::lock_guard lock(mutex_);
    // Counted before the failure check, so refused sources count as well.
    ++compiles_;
    if (broken_.count(source)) return nullptr;
    return std::make_shared<Script>(source);
}

std::variant<ScriptEngine::Result, ScriptEngine::Error> SimScriptEngine::execute(Compiled& script) {
    // The cast is unchecked: the script must come from this class's compile().
    const auto& source = static_cast<Script&>(script).source;
    std::lock_guard lock(mutex_);
    // Recorded before the outcome is looked up, so scripts that end in an error are listed too. An
    // outcome set after compiling still applies, and a source without one gives a default Result.
    executed_.push_back(source);
    const auto found = outcomes_.find(source);
    if (found == outcomes_.end()) return Result{};
    return found->second;
}

void SimScriptEngine::setAnswer(const std::string& bundleID, Answer answer, std::optional<Answer> afterAsking) {
    std::lock_guard lock(mutex_);
    answers_[bundleID] = {answer, afterAsking.value_or(answer)};
}

void SimScriptEngine::failToCompile(const std::string& source) {
    std::lock_guard lock(mutex_);
    broken_.insert(source);
}

void SimScriptEngine::setOutcome(const std::string& source, std::variant<Result, Error> outcome) {
    std::lock_guard lock(mutex_);
    outcomes_.insert_or_assign(source, std::move(outcome));
}

int SimScriptEngine::compileCount() const {
    std::lock_guard lock(mutex_);
    return compiles_;
}

int SimScriptEngine::permissionChecks() const {
    std::lock_guard lock(mutex_);
    return checks_;
}

std::vector<std::string> SimScriptEngine::executed() const {
    std::lock_guard lock(mutex_);
    return executed_;
}

} // namespace orvane::sim
