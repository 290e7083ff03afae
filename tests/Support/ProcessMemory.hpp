#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace orvane::testing {

// A figure of a process's memory from /proc/<pid>/status, in KiB: "VmRSS" (resident now) or "VmHWM" (the most
// resident since the last reset); 0 once the process is gone.
inline long memoryKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Starts the process's peak resident memory ("VmHWM") again from what it holds now.
inline void resetPeakMemory(pid_t pid) {
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

} // namespace orvane::testing
