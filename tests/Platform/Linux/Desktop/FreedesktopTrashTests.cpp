/*
 * Checks how FreedesktopTrash empties a trash folder made of real files in a temporary home. The
 * fixture points XDG_DATA_HOME at that home before a test body runs, so a trash object made in the
 * body works on data/Trash there and not on the user's own. Tests fill the files and info folders,
 * call empty(), then look at the disk. An empty result means success or nothing to do; otherwise
 * empty() hands back a text saying what went wrong.
 */
#include "Platform/Linux/Desktop/FreedesktopTrash.hpp"

#include "Platform/Linux/TempFolder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace orvane::linux_platform {
namespace {

namespace fs = std::filesystem;

class FreedesktopTrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because the setenv below may invalidate what getenv returned. An
        // unset variable leaves previous_ empty, so TearDown can unset it again.
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
        ::setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
    }
    void TearDown() override {
        if (previous_) {
            ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }

    fs::path trash() const { return home_.path() / "data" / "Trash"; }
    static void write(const fs::path& path, const std::string& text = "x") {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // An item in the trash with its info entry.
    void trashed(const std::string& name) {
        write(trash() / "info" / (name + ".trashinfo"), "[Trash Info]\nPath=/home/user/" + name + "\n");
    }
    // Counts direct children only. The iterator throws on a missing folder, so a count of 0 also
    // shows that emptying kept the folder itself.
    static std::size_t count(const fs::path& folder) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    testing::TempFolder home_;
    std::optional<std::string> previous_;
};

TEST_F(FreedesktopTrashTest, EmptiesItemsEntriesAndLeftoversButNothingOutside) {
    FreedesktopTrash none;
    EXPECT_EQ(none.empty(), std::nullopt); // no trash yet

    write(trash() / "files" / "report.pdf");
    trashed("report.pdf");
    write(trash() / "files" / "Photos" / "2024" / "beach.jpg");
    trashed("Photos");
    const fs::path outside = home_.path() / "keep.txt";
    write(outside, "keep");
    // Deleting must take the link and not follow it, or keep.txt would go too.
    fs::create_symlink(outside, trash() / "files" / "link");
    trashed("link");
    // An item without an entry, then an entry without an item: both must go.
    write(trash() / "files" / "orphan.txt");
    trashed("gone.txt");
    write(trash() / "directorysizes", "4096 1700000000 Photos\n");

    FreedesktopTrash trash;
    EXPECT_EQ(trash.folder(), this->trash());
    EXPECT_EQ(trash.empty(), std::nullopt);
    EXPECT_EQ(count(this->trash() / "files"), 0u);
    EXPECT_EQ(count(this->trash() / "info"), 0u);
    EXPECT_FALSE(fs::exists(this->trash() / "directorysizes"));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(FreedesktopTrashTest, WhatCannotBeDeletedStaysWithItsEntry) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    write(trash() / "files" / "locked" / "inside.txt");
    trashed("locked");
    write(trash() / "files" / "free.txt");
    trashed("free.txt");
    // Without write permission on the folder, inside.txt can't be unlinked, so locked can't be
    // removed either.
    fs::permissions(trash() / "files" / "locked", fs::perms::owner_read | fs::perms::owner_exec);

    FreedesktopTrash trash;
    EXPECT_EQ(trash.empty(), "1 item couldn't be deleted");
    fs::permissions(this->trash() / "files" / "locked", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(this->trash() / "info" / "locked.trashinfo"));
    EXPECT_FALSE(fs::exists(this->trash() / "files" / "free.txt"));
    EXPECT_FALSE(fs::exists(this->trash() / "info" / "free.txt.trashinfo"));
}

TEST_F(FreedesktopTrashTest, ATrashFolderThatLinksElsewhereIsLeftAlone) {
    const fs::path elsewhere = home_.path() / "documents";
    write(elsewhere / "thesis.txt");
    fs::create_directories(trash());
    // Here files itself is the link, so emptying through it would delete thesis.txt in documents.
    fs::create_symlink(elsewhere, trash() / "files");
    trashed("thesis.txt");

    FreedesktopTrash trash;
    EXPECT_EQ(trash.empty(), (this->trash() / "files").string() + " is not a folder");
    EXPECT_TRUE(fs::exists(elsewhere / "thesis.txt"));
    EXPECT_TRUE(fs::exists(this->trash() / "info" / "thesis.txt.trashinfo"));
}

} // namespace
} // namespace orvane::linux_platform
