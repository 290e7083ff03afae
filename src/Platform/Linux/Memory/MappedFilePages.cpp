#include "Platform/Linux/Memory/MappedFilePages.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orvane::linux_platform {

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

// Calls `each(range start, page index, entry)` for every page of the given ranges (by default the read-only file
// mappings).
template <class Each>
void forEachPage(Each each, const std::vector<std::pair<std::uintptr_t, std::uintptr_t>>& ranges = readOnlyFileMappings()) {
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) return;
    std::vector<std::uint64_t> entries;
    for (const auto& [start, end] : ranges) {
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

namespace {

// Lets go of the present file pages of `ranges` (read-only file mappings) that `keep` does not claim.
template <class Keep>
std::size_t releasePresentPages(const std::vector<std::pair<std::uintptr_t, std::uintptr_t>>& ranges, Keep keep) {
    // Runs of pages, gathered first and let go after the pagemap is read.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> runs;
    forEachPage([&](std::uintptr_t start, std::size_t index, std::uint64_t entry) {
        const std::uintptr_t address = start + index * pageSize();
        if (!(entry & kPresent) || !(entry & kFilePage) || keep(address)) return;
        if (!runs.empty() && runs.back().second == address) {
            runs.back().second += pageSize();
        } else {
            runs.emplace_back(address, address + pageSize());
        }
    }, ranges);
    std::size_t released = 0;
    for (const auto& [from, to] : runs) {
        // The mapping cannot be written and the page is the file's own: the next touch maps the same content again.
        if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) released += to - from;
    }
    return released;
}

} // namespace

std::size_t MappedFilePages::releaseNewSince(const MappedFilePages& earlier) {
    return releasePresentPages(readOnlyFileMappings(), [&](std::uintptr_t address) { return earlier.holds(address); });
}

std::size_t MappedFilePages::releaseLoaderTables() {
    // Each object's first loadable segment, when it is only readable: headers, symbol and name tables, hash table,
    // versions and relocations. Executable or writable first segments (objects laid out the old way) are left.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> tables;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& found = *static_cast<std::vector<std::pair<std::uintptr_t, std::uintptr_t>>*>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                if (segment.p_offset == 0 && segment.p_flags == PF_R) {
                    const std::uintptr_t start = (info->dlpi_addr + segment.p_vaddr) / pageSize() * pageSize();
                    // Only whole pages of the file: the segment's last page may be shared with what follows.
                    const std::uintptr_t end = (info->dlpi_addr + segment.p_vaddr + segment.p_filesz) / pageSize() * pageSize();
                    if (end > start) found.emplace_back(start, end);
                }
                break;
            }
            return 0;
        },
        &tables);
    // Only where a read-only file mapping covers the range (not the kernel's own objects).
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
    const auto mappings = readOnlyFileMappings();
    for (const auto& [start, end] : tables) {
        for (const auto& [from, to] : mappings) {
            const std::uintptr_t a = std::max(start, from), b = std::min(end, to);
            if (a < b) ranges.emplace_back(a, b);
        }
    }
    std::sort(ranges.begin(), ranges.end());
    return releasePresentPages(ranges, [](std::uintptr_t) { return false; });
}

} // namespace orvane::linux_platform
