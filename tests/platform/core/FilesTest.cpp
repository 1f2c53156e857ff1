/*
 * Exercises read-only and writable folders against real directories on disk, so that symlinks,
 * permissions, locks and failed writes are the system's own. Plain tests build a folder over files
 * planted by hand. The fixture instead keeps one writable folder open, and with it that folder's
 * lock, for the whole of a test. Expected failures are checked twice: by the returned value and by
 * the number of errors captured from the log.
 */
#include "platform/core/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "TempFolder.h"
#include "platform/core/Log.h"

namespace bly {
namespace {

namespace fs = std::filesystem;

// Goes round the classes under test, so a test can plant files they would refuse or hide. The
// parent folders come first because a stream does not create them, and the unnamed stream closes
// at the end of its statement, so the bytes are on file for the next line.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Folder, ReadsListsAndFindsTextResources) {
    test::TempFolder temp;
    WriteFile(temp.Path() / "maps/map.json", "{\"cells\":3}");
    WriteFile(temp.Path() / "sounds/horn.wav", "RIFF");
    WriteFile(temp.Path() / "sounds/deep/siren.wav", "RIFF");
    const AssetFolder assets(temp.Path());

    // A text resource is found by its bare name: "map" stands for maps/map.json, without folder or
    // extension.
    EXPECT_EQ(assets.ReadText("map"), "{\"cells\":3}");
    EXPECT_FALSE(assets.ReadText("missing"));
    EXPECT_TRUE(assets.Exists("sounds/horn.wav"));
    EXPECT_FALSE(assets.Read("sounds"));  // A folder is not a file.
    // Listing goes down into subfolders and gives sorted names relative to the root, so
    // "sounds/deep/..." comes before "sounds/horn.wav".
    EXPECT_EQ(assets.List("sounds"), (std::vector<std::string>{"sounds/deep/siren.wav", "sounds/horn.wav"}));
    EXPECT_EQ(assets.List().size(), 3u);
    EXPECT_TRUE(assets.List("nothing").empty());
}

TEST(Folder, RefusesNamesThatLeaveTheRoot) {
    test::TempFolder temp;
    WriteFile(temp.Path() / "outside.txt", "secret");
    fs::create_directories(temp.Path() / "root/inner");
    // This link points at the root's own parent, so "link/outside.txt" leaves the root without a
    // single "..". A check of the text alone would let it through.
    fs::create_symlink(temp.Path(), temp.Path() / "root/link");
    fs::create_symlink(temp.Path() / "outside.txt", temp.Path() / "root/inner/file");
    const Folder folder(temp.Path() / "root");

    // Three kinds of name are refused: those that climb out or are absolute, those that leave
    // through a link, and malformed ones such as "inner//x" or "./x", which are turned down even
    // though they would stay inside.
    for (const char* name : {"../outside.txt", "inner/../../outside.txt", "/etc/passwd", "..\\outside.txt",
                             "link/outside.txt", "inner/file", "", "inner//x", "./x", "inner/"}) {
        // A fresh capture for each name makes the count below one error per refusal, not a running
        // total.
        Log::Capture capture;
        EXPECT_FALSE(folder.Read(name)) << name;
        EXPECT_EQ(capture.Errors.size(), 1u) << name;
    }
}

class DataFolderTest : public testing::Test {
protected:
    test::TempFolder Temp;
    // Declared after Temp because it is built from its path. It is also destroyed first, so the
    // lock is released before the folder is removed.
    DataFolder Data{Temp.Path() / "data"};
};

TEST_F(DataFolderTest, WritesReplacesAndDeletes) {
    EXPECT_TRUE(Data.Write("tiles/a.jpg", "one"));
    EXPECT_TRUE(Data.Write("tiles/a.jpg", "two", /*durable=*/false));
    EXPECT_EQ(Data.Read("tiles/a.jpg"), "two");
    EXPECT_EQ(Data.List(), std::vector<std::string>{"tiles/a.jpg"});  // No lock or temporary file shows.
    EXPECT_TRUE(Data.Delete("tiles/a.jpg"));
    EXPECT_FALSE(Data.Exists("tiles/a.jpg"));
    EXPECT_TRUE(Data.Delete("tiles/a.jpg"));  // Nothing left to delete is no failure.
}

TEST_F(DataFolderTest, FailedWriteLeavesTheOldFileAndNoDebris) {
    ASSERT_TRUE(Data.Write("save.json", "old"));
    fs::create_directories(Data.Root() / "taken");
    {
        // Replacing a folder fails at the very last step.
        Log::Capture capture;
        EXPECT_FALSE(Data.Write("taken", "new"));
        EXPECT_EQ(capture.Errors.size(), 1u);
    }
    if (::geteuid() != 0) {  // Root writes into a read-only folder all the same.
        // Without write permission no new file can be created in the folder, while reading and
        // entering it still work.
        fs::permissions(Data.Root(), fs::perms::owner_read | fs::perms::owner_exec);
        Log::Capture capture;
        EXPECT_FALSE(Data.Write("save.json", "new"));
        EXPECT_EQ(capture.Errors.size(), 1u);
        // Restored here because TempFolder gives permissions back only to its own top folder.
        // Files in a read-only folder below it could not be removed.
        fs::permissions(Data.Root(), fs::perms::owner_all);
    }
    EXPECT_EQ(Data.Read("save.json"), "old");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Data.Root())) ++entries;
    EXPECT_EQ(entries, 3u);  // The lock, the file and the folder: no temporary file was left behind.
}

TEST_F(DataFolderTest, FullDiskLeavesTheOldFile) {
    ASSERT_TRUE(Data.Write("prefs.json", "old"));
    // A file size limit fails the write part-way, as a full disk does, even for root.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write call fail with an
    // error that the code under test can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, so the process may raise it again without privileges. The 4096
    // bytes written below run far past 8.
    small.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &small);
    Log::Capture capture;
    // The result is kept and checked later, because the limit holds for any file this process
    // writes until it is restored.
    const bool written = Data.Write("prefs.json", std::string(4096, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(capture.Errors.size(), 1u);
    EXPECT_EQ(Data.Read("prefs.json"), "old");
}

TEST_F(DataFolderTest, TemporariesOfAKilledWriteGoAtTheNextStart) {
    // A root of its own, since the fixture's folder is still open and locked.
    const fs::path root = Temp.Path() / "killed";
    { const DataFolder first(root); }
    // A leftover is known by its shape: a dot, the target's name, another dot and six characters.
    // The file ".hidden" below has no such ending and must stay.
    WriteFile(root / ".prefs.json.a1B2c3", "half");
    WriteFile(root / "tiles/.0_2.jpg.Zz9Yy8", "half");
    WriteFile(root / "prefs.json", "whole");
    WriteFile(root / ".hidden", "kept");
    // Opening the folder is what clears the leftovers, subfolders included.
    const DataFolder again(root);
    EXPECT_FALSE(fs::exists(root / ".prefs.json.a1B2c3"));
    EXPECT_FALSE(fs::exists(root / "tiles/.0_2.jpg.Zz9Yy8"));
    EXPECT_EQ(again.Read("prefs.json"), "whole");
    EXPECT_TRUE(fs::exists(root / ".hidden"));
    EXPECT_TRUE(fs::exists(root / ".lock"));
}

TEST_F(DataFolderTest, SecondGameOnTheSameFolderIsRefused) {
    try {
        // Both folders live in one process here, so the lock must also hold between two objects
        // and not just between two programs.
        const DataFolder second(Data.Root());
        FAIL() << "a second lock was granted";
    } catch (const std::runtime_error& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("another copy of the game"), std::string::npos);
    }
}

TEST_F(DataFolderTest, LockEndsWithTheFolder) {
    const fs::path root = Temp.Path() / "other";
    { const DataFolder first(root); }
    EXPECT_NO_THROW(const DataFolder again(root));
}

TEST_F(DataFolderTest, UnusedNameSkipsTakenNames) {
    // The number is added even though "prefs.json" itself is free at this point. The search then
    // counts up from 1 to the first gap.
    EXPECT_EQ(Data.UnusedName("prefs.json"), "prefs.json.1");
    ASSERT_TRUE(Data.Write("prefs.json.1", "x"));
    ASSERT_TRUE(Data.Write("prefs.json.2", "x"));
    EXPECT_EQ(Data.UnusedName("prefs.json"), "prefs.json.3");
}

}  // namespace
}  // namespace bly
