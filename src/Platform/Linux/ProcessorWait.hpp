#pragma once

#include <chrono>
#include <string>

namespace orvane::linux_platform {

// How long one thread of this process has waited for a processor while it was ready to run, as the kernel counts
// it. On a loaded machine a thread that has work waits its turn; that wait tells how busy the machine is, not how
// the thread is doing.
class ProcessorWait {
public:
    // The calling thread; any thread may read its count.
    ProcessorWait();

    // Since the thread began; zero where the kernel keeps no such count. The wait going on now is counted once the
    // thread runs again.
    std::chrono::nanoseconds total() const;

private:
    std::string path_;
};

} // namespace orvane::linux_platform
