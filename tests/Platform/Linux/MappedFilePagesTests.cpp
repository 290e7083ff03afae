#include "Platform/Linux/Memory/MappedFilePages.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orvane::linux_platform {
namespace {

// A file of `pages` pages, each filled with its own number, mapped read-only.
struct MappedFile {
    explicit MappedFile(std::size_t pages) : size(pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        const int fd = mkstemp(name);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        data = static_cast<const char*>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
        close(fd);
    }
    // Removed only once unmapped: the pages of a file deleted meanwhile are never let go.
    ~MappedFile() {
        munmap(const_cast<char*>(data), size);
        unlink(name);
    }
    std::size_t resident() const {
        std::vector<unsigned char> pages(size / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
        // mincore tells the file cache's pages, not the mapping's: read the mapping's own from pagemap instead.
        const int pagemap = open("/proc/self/pagemap", O_RDONLY);
        std::vector<std::uint64_t> entries(pages.size());
        const auto offset = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(data) / static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)) * 8);
        EXPECT_EQ(pread(pagemap, entries.data(), entries.size() * 8, offset), static_cast<ssize_t>(entries.size() * 8));
        close(pagemap);
        std::size_t count = 0;
        for (const std::uint64_t entry : entries) count += (entry >> 63) & 1;
        return count;
    }
    char name[32] = "/tmp/orvane-mapped-XXXXXX";
    std::size_t size;
    const char* data;
};

// How many pages of [start, end) the process's page tables hold, read from pagemap alone (touching nothing).
std::size_t presentPages(std::uintptr_t start, std::uintptr_t end) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::vector<std::uint64_t> entries((end - start) / page);
    const int pagemap = open("/proc/self/pagemap", O_RDONLY);
    EXPECT_EQ(pread(pagemap, entries.data(), entries.size() * 8, static_cast<off_t>(start / page * 8)),
              static_cast<ssize_t>(entries.size() * 8));
    close(pagemap);
    std::size_t count = 0;
    for (const std::uint64_t entry : entries) count += (entry >> 63) & 1;
    return count;
}

// Pages of a read-only file mapping touched after the note are let go and read the same again; those touched
// before stay.
TEST(MappedFilePages, LetsGoOfTheFilePagesTouchedSinceTheNoteOnly) {
    const long page = sysconf(_SC_PAGESIZE);
    MappedFile file(64);
    volatile char sum = 0;
    for (int i = 0; i < 8; ++i) sum = static_cast<char>(sum + file.data[i * page]);
    const std::size_t before = file.resident();
    ASSERT_GE(before, 8u);
    const MappedFilePages noted = MappedFilePages::present();
    for (int i = 0; i < 64; ++i) sum = static_cast<char>(sum + file.data[i * page]);
    ASSERT_EQ(file.resident(), 64u);

    EXPECT_GE(MappedFilePages::releaseNewSince(noted), (64 - before) * static_cast<std::size_t>(page));
    EXPECT_EQ(file.resident(), before);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(file.data[i * page + 7], static_cast<char>(i)) << "page " << i;
}

// A page the program changed (as the loader does to a library's relocated data before it seals it) is its own, not
// the file's: it is never let go, or the change would be lost.
TEST(MappedFilePages, KeepsPagesTheProgramChangedInAMappingSealedSince) {
    const long page = sysconf(_SC_PAGESIZE);
    char name[] = "/tmp/orvane-mapped-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_EQ(ftruncate(fd, 4 * page), 0);
    const MappedFilePages noted = MappedFilePages::present();
    auto* data = static_cast<char*>(mmap(nullptr, 4 * static_cast<std::size_t>(page), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0));
    close(fd);
    std::strcpy(data + page, "relocated");
    volatile char touched = data[2 * page];
    (void)touched;
    ASSERT_EQ(mprotect(data, 4 * static_cast<std::size_t>(page), PROT_READ), 0);

    // The page only read is the file's and goes; the changed one stays.
    EXPECT_GE(MappedFilePages::releaseNewSince(noted), static_cast<std::size_t>(page));
    EXPECT_STREQ(data + page, "relocated");
    munmap(data, 4 * static_cast<std::size_t>(page));
    unlink(name);
}

// The loader's tables of a library (here the maths library's) go; what the loader made of them stays: symbols are
// still found by name, calls through the relocated tables still land, and the tables read back the same.
TEST(MappedFilePages, LetsGoOfTheLoaderTablesAndTheLibrariesStillWork) {
    using Cosine = double (*)(double);
    const auto cosine = reinterpret_cast<Cosine>(dlsym(RTLD_DEFAULT, "cos"));
    ASSERT_NE(cosine, nullptr);
    // The maths library's first segment: its headers and the loader's tables, whole pages only.
    struct Found {
        std::uintptr_t start = 0, end = 0;
    } found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (!std::strstr(info->dlpi_name, "libm.so")) return 0;
            const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
                auto& into = *static_cast<Found*>(data);
                into.start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                into.end = (into.start + info->dlpi_phdr[i].p_filesz) / page * page;
                break;
            }
            return 1;
        },
        &found);
    ASSERT_LT(found.start, found.end);
    for (std::uintptr_t at = found.start; at < found.end; at += 64) {
        volatile char touched = *reinterpret_cast<const char*>(at);
        (void)touched;
    }
    ASSERT_GT(presentPages(found.start, found.end), 0u);
    const std::string before(reinterpret_cast<const char*>(found.start), found.end - found.start);

    EXPECT_GE(MappedFilePages::releaseLoaderTables(), found.end - found.start);
    EXPECT_EQ(presentPages(found.start, found.end), 0u);
    EXPECT_EQ(reinterpret_cast<Cosine>(dlsym(RTLD_DEFAULT, "cos")), cosine);
    volatile double zero = 0.0;
    EXPECT_EQ(cosine(zero), 1.0);
    std::ostringstream written; // virtual calls through the standard library's relocated tables
    written << std::hex << 255;
    EXPECT_EQ(written.str(), "ff");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found.start), found.end - found.start), before);
}

} // namespace
} // namespace orvane::linux_platform
