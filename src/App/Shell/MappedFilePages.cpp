#include "App/Shell/MappedFilePages.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orvane {

namespace {

constexpr std::uint64_t kPresent = std::uint64_t(1) << 63;
constexpr std::uint64_t kFilePage = std::uint64_t(1) << 61;

std::uintptr_t pageSize() {
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// The read-only mappings of files, from /proc/self/maps: [start, end) each.
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> readOnlyFileMappings() {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> found;
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return found;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0, inode = 0;
        char permissions[5] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %4s %*s %*s %lu %n", &start, &end, permissions, &inode, &pathAt) < 4) continue;
        // A file's mapping that cannot be written: its pages are the file's. Not a device's (a GPU's memory, say),
        // nor shared memory (X's image segments, the sound server's), nor a file deleted since.
        const char* path = line + pathAt;
        if (inode == 0 || permissions[0] != 'r' || permissions[1] != '-' || path[0] != '/' ||
            std::strncmp(path, "/dev/", 5) == 0 || std::strncmp(path, "/memfd:", 7) == 0 ||
            std::strncmp(path, "/SYSV", 5) == 0 || std::strstr(path, "(deleted)"))
            continue;
        found.emplace_back(start, end);
    }
    std::fclose(maps);
    return found;
}

// Calls `each(range start, page index, entry)` for every page of the read-only file mappings.
template <class Each>
void forEachPage(Each each) {
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) return;
    std::vector<std::uint64_t> entries;
    for (const auto& [start, end] : readOnlyFileMappings()) {
        const std::size_t pages = (end - start) / pageSize();
        entries.assign(pages, 0);
        const auto bytes = static_cast<ssize_t>(pages * sizeof(std::uint64_t));
        const auto offset = static_cast<off_t>(start / pageSize() * sizeof(std::uint64_t));
        if (pread(pagemap, entries.data(), static_cast<std::size_t>(bytes), offset) != bytes) continue;
        for (std::size_t i = 0; i < pages; ++i) each(start, i, entries[i]);
    }
    close(pagemap);
}

} // namespace

MappedFilePages MappedFilePages::present() {
    MappedFilePages pages;
    forEachPage([&](std::uintptr_t start, std::size_t index, std::uint64_t entry) {
        if (pages.ranges_.empty() || pages.ranges_.back().start != start) pages.ranges_.push_back({start, {}});
        auto& present = pages.ranges_.back().present;
        present.resize(index + 1);
        present[index] = (entry & kPresent) && (entry & kFilePage);
    });
    return pages;
}

std::size_t MappedFilePages::pageCount() const {
    std::size_t count = 0;
    for (const Range& range : ranges_) count += static_cast<std::size_t>(std::count(range.present.begin(), range.present.end(), true));
    return count;
}

bool MappedFilePages::holds(std::uintptr_t address) const {
    // The ranges come in address order.
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), address,
                                        [](std::uintptr_t a, const Range& range) { return a < range.start; });
    if (after == ranges_.begin()) return false;
    const Range& range = *std::prev(after);
    const std::size_t index = (address - range.start) / pageSize();
    return index < range.present.size() && range.present[index];
}

std::size_t MappedFilePages::releaseNewSince(const MappedFilePages& earlier) {
    // Runs of new pages, gathered first and let go after the pagemap is read.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> runs;
    forEachPage([&](std::uintptr_t start, std::size_t index, std::uint64_t entry) {
        const std::uintptr_t address = start + index * pageSize();
        if (!(entry & kPresent) || !(entry & kFilePage) || earlier.holds(address)) return;
        if (!runs.empty() && runs.back().second == address) {
            runs.back().second += pageSize();
        } else {
            runs.emplace_back(address, address + pageSize());
        }
    });
    std::size_t released = 0;
    for (const auto& [from, to] : runs) {
        // The mapping cannot be written and the page is the file's own: the next touch maps the same content again.
        if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) released += to - from;
    }
    return released;
}

} // namespace orvane
