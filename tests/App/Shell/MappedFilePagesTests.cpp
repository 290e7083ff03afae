#include "App/Shell/MappedFilePages.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orvane {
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

} // namespace
} // namespace orvane
