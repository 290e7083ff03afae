#pragma once

#include "Platform/ScriptEngine.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace orvane::sim {

// A script engine that runs nothing: a test says what the system answers for each app and what each script
// source gives, and reads how often the engine was asked. Safe from any thread.
class SimScriptEngine final : public ScriptEngine {
public:
    Answer permission(const std::string& bundleID, bool askUser) override;
    std::shared_ptr<Compiled> compile(const std::string& source) override;
    std::variant<Result, Error> execute(Compiled& script) override;

    // The silent answer for an app (apps without one are not running); `afterAsking` is what the consent dialog
    // gives (by default the silent answer).
    void setAnswer(const std::string& bundleID, Answer answer, std::optional<Answer> afterAsking = std::nullopt);
    void failToCompile(const std::string& source);
    void setOutcome(const std::string& source, std::variant<Result, Error> outcome);

    int compileCount() const;
    int permissionChecks() const;
    std::vector<std::string> executed() const;

private:
    class Script;

    mutable std::mutex mutex_;
    std::map<std::string, std::pair<Answer, Answer>> answers_;
    std::set<std::string> broken_;
    std::map<std::string, std::variant<Result, Error>> outcomes_;
    int compiles_ = 0;
    int checks_ = 0;
    std::vector<std::string> executed_;
};

} // namespace orvane::sim
