#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane::linux_platform {

// Variables the program sets in, or takes out of, its own environment for the libraries inside it, and what the
// programs it starts get in their place: each as it was, so an app started from here finds the desktop as one started
// elsewhere does. The environment may change only while the program has one thread (setenv is not safe beside another
// thread's getenv), so each is changed once, at the start, and never changed back.
class ProgramEnvironment {
public:
    struct Original {
        std::string name;
        std::optional<std::string> value; // none: it was not set
    };

    // Sets `name` to `value` for the program itself. Only while the program has one thread.
    static void setForProgram(const std::string& name, const std::string& value);

    // As setForProgram, for `entry` ("NAME=VALUE") in storage the caller keeps for as long as the program runs: the
    // entry itself becomes the variable, so a character of its value changed in place later changes the variable for
    // the program's libraries without touching the environment's list, from any thread. Only while the program has one
    // thread.
    static void putForProgram(char* entry);

    // Takes `name` out of the program's own environment: its libraries find it unset. Only while the program has one
    // thread.
    static void unsetForProgram(const std::string& name);

    // Each variable set or taken out above, with the value it had first. Any thread, once they are set.
    static const std::vector<Original>& originals();

    // The value of `name` as the program found it: what the desktop gave, not what the program set for its libraries.
    static std::optional<std::string> asFound(const std::string& name);

    // The environment a started program gets: this program's, with every variable set or taken out above as it was.
    static std::vector<std::string> forStartedProgram();
};

} // namespace orvane::linux_platform
