// Only in a build configured with -DORVANE_RECORD_CALLS=ON, where every function of the program's own code calls
// this hook on entry (-finstrument-functions; this file itself is compiled without it). With ORVANE_CALLS_FILE=<path>
// set, each function's address is written once, on its first call, to <path>.<pid> as its offset from the start of
// the program's image, in hexadecimal, one a line, in the order of first use: `nm` of the same build turns them into
// names (scripts/record-hot-functions). The table and the file are kept by hand, without anything instrumented.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

extern "C" char __executable_start;

namespace {

constexpr std::size_t kSlots = std::size_t{1} << 20;
std::atomic<std::uintptr_t> seen[kSlots];
std::atomic<int> output{-2};  // -2: not opened yet; -1: nothing to record

__attribute__((no_instrument_function)) int outputFile() {
    int fd = output.load(std::memory_order_acquire);
    if (fd != -2) return fd;
    const char* path = std::getenv("ORVANE_CALLS_FILE");
    int opened = -1;
    if (path && *path) {
        char name[4096];
        std::snprintf(name, sizeof name, "%s.%d", path, int(getpid()));
        // Never through a link planted at the name.
        opened = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    int expected = -2;
    if (!output.compare_exchange_strong(expected, opened)) {
        if (opened >= 0) ::close(opened);
        return expected;
    }
    return opened;
}

// True the first time an address is offered.
__attribute__((no_instrument_function)) bool firstCall(std::uintptr_t address) {
    std::size_t slot = (address * 0x9E3779B97F4A7C15ull >> 40) & (kSlots - 1);
    for (std::size_t probes = 0; probes < kSlots; ++probes, slot = (slot + 1) & (kSlots - 1)) {
        std::uintptr_t held = seen[slot].load(std::memory_order_relaxed);
        if (held == address) return false;
        if (held == 0 && seen[slot].compare_exchange_strong(held, address)) return true;
        if (held == address) return false;
    }
    return false;
}

}  // namespace

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* function, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(function);
    if (!firstCall(address)) return;
    const int fd = outputFile();
    if (fd < 0) return;
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%lx\n",
                                     static_cast<unsigned long>(address - reinterpret_cast<std::uintptr_t>(&__executable_start)));
    if (length > 0) [[maybe_unused]] auto written = ::write(fd, line, std::size_t(length));
}

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_exit(void*, void*) {}
