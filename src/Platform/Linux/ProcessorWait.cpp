#include "Platform/Linux/ProcessorWait.hpp"

#include <charconv>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvane::linux_platform {

ProcessorWait::ProcessorWait()
    : path_("/proc/self/task/" + std::to_string(static_cast<long>(::syscall(SYS_gettid))) + "/schedstat") {}

std::chrono::nanoseconds ProcessorWait::total() const {
    // Three numbers: the time on a processor, the time waiting for one, and the number of turns, in nanoseconds.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char text[96];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return {};
    const char* const end = text + n;
    unsigned long long onProcessor = 0, waited = 0;
    auto read = std::from_chars(text, end, onProcessor);
    if (read.ec != std::errc() || read.ptr == end || *read.ptr != ' ') return {};
    read = std::from_chars(read.ptr + 1, end, waited);
    if (read.ec != std::errc()) return {};
    return std::chrono::nanoseconds(waited);
}

} // namespace orvane::linux_platform
