/*
 * Exercises rt::Files against a real folder tree, from path syntax up to permissions, links and
 * failed writes. The fixture points the static package and storage roots into one test folder
 * before a test runs and deletes that folder afterwards. Data mostly goes in through writeSync and
 * comes back through readSync, while stat and std::filesystem check the disk independently. The
 * path test touches no disk, so it stands outside the fixture.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runtime/Loop.h"
#include "runtime/fs/Files.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    // Leftovers of an aborted run are wiped first. The package folder is created but storage is
    // not, so the first write has to make it and its mode can be checked.
    void SetUp() override {
        base = testsupport::testFolder("cw-files");
        fs::remove_all(base);
        fs::create_directories(base / "package");
        rt::Files::setPackageRoot((base / "package").string());
        rt::Files::setStorageRoot((base / "storage").string());
    }
    void TearDown() override { fs::remove_all(base); }
    fs::path base;
};

}  // namespace

TEST(FilesPath, OnlySafeRelativePathsPass) {
    struct Case {
        const char* path;
        bool ok;
    } cases[] = {
        {"config.json", true},
        {"assets/SD/atlas_1.png", true},
        {"levels_10000.amf", true},
        {"", false},
        {"/etc/passwd", false},
        {"a/../b", false},
        {"..", false},
        {"./a", false},
        {"a//b", false},
        {"a/", false},
        {"a b", false},
        {"a\\b", false},
        {"caf\xc3\xa9", false},
        {"a?x=1", false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(rt::Files::isSafeRelativePath(c.path, &why), c.ok) << c.path;
        // A reason is given exactly when the path is refused.
        EXPECT_EQ(why.empty(), c.ok) << c.path;
    }
    // The length is passed because a plain literal would end at the NUL and be judged as the valid
    // path "a".
    EXPECT_FALSE(rt::Files::isSafeRelativePath(std::string_view("a\0b", 3)));
    std::string why;
    // The limit applies to a single segment, so a short folder in front does not help a name of
    // 256 characters.
    EXPECT_FALSE(rt::Files::isSafeRelativePath("dir/" + std::string(256, 'a'), &why));
    EXPECT_EQ(why.rfind("path segment too long", 0), 0u) << why;
}

TEST_F(FilesTest, WriteIsPrivateAndReadsBack) {
    ASSERT_TRUE(rt::Files::writeSync("sub/dir/file.json", "{\"a\":1}").ok);
    rt::Bytes out;
    ASSERT_TRUE(rt::Files::readSync(rt::Root::Storage, "sub/dir/file.json", out).ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "{\"a\":1}");
    struct stat st {};
    ASSERT_EQ(::stat((base / "storage/sub/dir/file.json").c_str(), &st), 0);
    // The mask drops the file type bits that stat puts in the same field.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((base / "storage").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Replacing leaves no temporary file behind.
    ASSERT_TRUE(rt::Files::writeSync("sub/dir/file.json", "x").ok);
    EXPECT_EQ(std::distance(fs::directory_iterator(base / "storage/sub/dir"), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, AStorageRootOpenToOthersIsNarrowedOnWrite) {
    // The mode is set with chmod because create_directories is subject to the umask.
    fs::create_directories(base / "storage");
    ::chmod((base / "storage").c_str(), 0755);
    ASSERT_TRUE(rt::Files::writeSync("a.json", "{}").ok);
    struct stat st {};
    ASSERT_EQ(::stat((base / "storage").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FilesTest, ReadsRefuseWhatIsNoFileOrTooLargeWithoutWaiting) {
    ASSERT_TRUE(rt::Files::writeSync("eleven.txt", "0123456789x").ok);
    rt::Bytes out;
    // The limit is inclusive: eleven bytes fail against 10 and pass against 11 below.
    rt::FileResult r = rt::Files::readSync(rt::Root::Storage, "eleven.txt", out, 10);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.unfit);
    EXPECT_EQ(r.error, "file too large: eleven.txt (11 bytes, at most 10)");
    EXPECT_TRUE(rt::Files::readSync(rt::Root::Storage, "eleven.txt", out, 11).ok);

    // Opening a pipe for reading normally blocks until a writer appears, so a plain open would
    // hang the test here.
    ASSERT_EQ(::mkfifo((base / "storage/pipe").c_str(), 0600), 0);
    r = rt::Files::readSync(rt::Root::Storage, "pipe", out);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.unfit);
    EXPECT_EQ(r.error, "not a file: pipe");
}

TEST_F(FilesTest, MissingFileIsReportedAsMissing) {
    rt::Bytes out;
    rt::FileResult r = rt::Files::readSync(rt::Root::Package, "nothing.amf", out);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.missing);
    // Removing what is not there counts as success.
    EXPECT_TRUE(rt::Files::removeSync("nothing.amf").ok);
}

TEST_F(FilesTest, SymbolicLinkOutOfTheRootIsRefused) {
    fs::create_directories(base / "storage");
    fs::create_directories(base / "outside");
    // The path "link/evil.txt" is harmless as text, so the refusal must come from looking at the
    // disk.
    fs::create_directory_symlink(base / "outside", base / "storage/link");
    EXPECT_FALSE(rt::Files::writeSync("link/evil.txt", "x").ok);
    EXPECT_FALSE(fs::exists(base / "outside/evil.txt"));
}

TEST_F(FilesTest, TreeRemovalDoesNotFollowLinks) {
    fs::create_directories(base / "outside");
    std::ofstream(base / "outside/keep.txt") << "keep";
    ASSERT_TRUE(rt::Files::writeSync("cache/a/b.bin", "1").ok);
    // The link sits inside the doomed tree: the link must go, its target must stay.
    fs::create_directory_symlink(base / "outside", base / "storage/cache/a/out");
    ASSERT_TRUE(rt::Files::removeTreeSync("cache").ok);
    EXPECT_FALSE(fs::exists(base / "storage/cache"));
    EXPECT_TRUE(fs::exists(base / "outside/keep.txt"));
}

TEST_F(FilesTest, AsyncCompletionsComeOnALaterTurn) {
    rt::VirtualLoop loop;
    bool wrote = false, read = false;
    std::string content;
    rt::Files::write("a.txt", rt::Bytes{'h', 'i'}, [&](const rt::FileResult& r) { wrote = r.ok; });
    // The callback must not run inside write(); it waits for the loop to turn.
    EXPECT_FALSE(wrote);
    loop.runUntilIdle();
    EXPECT_TRUE(wrote);
    rt::Files::read(rt::Root::Storage, "a.txt", [&](const rt::FileResult& r, rt::Bytes b) {
        read = r.ok;
        content.assign(b.begin(), b.end());
    });
    EXPECT_FALSE(read);
    loop.runUntilIdle();
    EXPECT_TRUE(read);
    EXPECT_EQ(content, "hi");
}

TEST_F(FilesTest, WriteThatCannotStartIsReported) {
    // A regular file cannot have children, so creating the storage root below it fails for every
    // user, root included.
    std::ofstream(base / "blocker") << "a file where a folder should be";
    rt::Files::setStorageRoot((base / "blocker/storage").string());
    rt::FileResult r = rt::Files::writeSync("f.txt", "x");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(FilesTest, WriteIntoReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    ASSERT_TRUE(rt::Files::writeSync("ro/f.txt", "old").ok);
    // The file itself stays writable, so overwriting it in place would succeed; the failure shows
    // that a write needs to create something in the folder.
    fs::permissions(base / "storage/ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(rt::Files::writeSync("ro/f.txt", "new").ok);
    // Write permission must come back before TearDown, which could not empty the folder otherwise.
    // The check above is an EXPECT, so this line is reached even if it fails.
    fs::permissions(base / "storage/ro", fs::perms::owner_all);
    rt::Bytes out;
    ASSERT_TRUE(rt::Files::readSync(rt::Root::Storage, "ro/f.txt", out).ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "old");
}
