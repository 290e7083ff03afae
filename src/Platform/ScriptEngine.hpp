#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orvane {

// Scripts that drive other apps, and the user's permission for them. Called from background queues: an
// implementation must be safe to use from several threads at once.
class ScriptEngine {
public:
    // What the system says about sending scripts to one app.
    enum class Answer {
        allowed,
        wouldAsk,      // the user has not decided yet; asking would show the consent dialog
        appNotRunning, // no app with that identifier runs
        refused        // refused, or the app cannot be scripted
    };
    // A script made ready to run; run it any number of times.
    class Compiled {
    public:
        virtual ~Compiled() = default;
    };
    struct Result {
        std::string text;               // the result's text, empty when it has none
        std::vector<std::uint8_t> data; // the result's raw bytes
    };
    struct Error {
        int number = 0; // the engine's error number; -1743 and -1744 mean the user's permission is missing
        std::string message;
    };

    virtual ~ScriptEngine() = default;

    // Whether scripts may drive the app with this reverse-DNS identifier. With `askUser` the system may show its
    // consent dialog and the call waits for the answer.
    virtual Answer permission(const std::string& bundleID, bool askUser) = 0;
    // Null when the source does not compile.
    virtual std::shared_ptr<Compiled> compile(const std::string& source) = 0;
    virtual std::variant<Result, Error> execute(Compiled& script) = 0;
};

} // namespace orvane
