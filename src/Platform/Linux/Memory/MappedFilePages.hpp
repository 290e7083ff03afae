#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::linux_platform {

// Which pages of the files the program maps read-only (its libraries and program code, fonts) its own page tables
// hold at a moment. Such a page is the file's own, shared with the kernel's file cache: letting go of it costs
// nothing but a fault that maps it again on the next touch, from the cache, without reading the file. Pages the
// program changed (relocated data) and writable mappings are never counted. Linux only; where /proc/self/pagemap
// cannot be read, nothing is held and nothing let go.
class MappedFilePages {
public:
    // The pages present now.
    static MappedFilePages present();

    // Lets go of the pages present now that were not present in `earlier`; returns how many bytes went.
    static std::size_t releaseNewSince(const MappedFilePages& earlier);

    // Lets go of the tables the dynamic loader read to bind each loaded library and the program: their symbols,
    // names and relocations, in the read-only segment each object starts with. The loader reads them whole at load
    // time; afterwards only a late lookup (a library loaded later, a symbol asked for by name) reads a few of their
    // pages again. Returns how many bytes went.
    static std::size_t releaseLoaderTables();

    std::size_t pageCount() const;

private:
    struct Range {
        std::uintptr_t start = 0;
        std::vector<bool> present;
    };
    bool holds(std::uintptr_t address) const;

    std::vector<Range> ranges_;
};

} // namespace orvane::linux_platform
