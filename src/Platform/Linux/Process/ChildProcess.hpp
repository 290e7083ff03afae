#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orvane::linux_platform {

// The one way this program starts another: the child gets standard input, output and error and nothing else the
// program holds open (its X and bus sockets, the sound server's shared memory, its locks), whether or not a
// library marked those close-on-exec, and the environment as the program found it (ProgramEnvironment). GIO's
// launches (apps, default handlers) close them as well: g_spawn does unless asked not to.
class ChildProcess {
public:
    enum class Output {
        inherited, // the child writes where this program does
        discarded, // to /dev/null
    };

    enum class Group {
        shared, // the child is in this program's process group
        own,    // the child leads a process group of its own (numbered as its process), which can be ended whole
    };

    // Starts `program` (a path, or a name looked up in PATH) with `command` as its arguments, its own name first,
    // reading /dev/null, with every signal at its default and none blocked. 0 with `child` set, or the error number.
    static int start(const std::string& program, const std::vector<std::string>& command, Output output,
                     pid_t& child, Group group = Group::shared);

    // Waits for `child` to end, at most until `deadline`: its wait status, or none while it still runs. One that cannot
    // be waited for counts as ended, with a status that is no exit (-1).
    static std::optional<int> waitUntil(pid_t child, std::chrono::steady_clock::time_point deadline);

    // For a process forked without exec (a helper of this program): closes every descriptor above standard error.
    // Async-signal-safe.
    static void closeInheritedDescriptors();
};

} // namespace orvane::linux_platform
