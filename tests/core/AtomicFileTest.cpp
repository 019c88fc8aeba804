/*
 * Tests WriteFileAtomically and WriteFilesAtomically in a fresh temporary folder per test, named
 * after the test so tests share no files. They check that planted links at likely temporary names
 * are not followed, that replaced files keep their mode and links keep pointing at their targets,
 * that folders, pipes and dangling links are refused with fixed messages, and that a set is
 * replaced whole or not at all. entries() counts the folder's entries to show no temporary is
 * left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "TestFiles.h"
#include "core/io/AtomicFile.h"

namespace beamlab {
namespace {
namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("beamlab-atomic-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing before creating means leftovers from an interrupted earlier run cannot change
        // the entry counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::size_t entries() const {
        return std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
};

TEST_F(AtomicFile, APlantedLinkAtATemporaryNameIsNeverFollowed) {
    // Participants can write into the program folder: links where a writer might put its temporary.
    std::ofstream(dir / "victim") << "victim";
    for (const char* name : {"01.sug.tmp~", "01.sug.tmp", ".01.sug.tmp", "01.sug~"})
        fs::create_symlink(dir / "victim", dir / name);
    ASSERT_TRUE(WriteFileAtomically(dir / "01.sug", "program").ok());
    EXPECT_EQ(test::fileText(dir / "victim"), "victim");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "01.sug")));
    EXPECT_EQ(test::fileText(dir / "01.sug"), "program");
    // The six entries are victim, the four links and 01.sug.
    EXPECT_EQ(entries(), 6u) << "the planted links stay, no temporary is left";
}

TEST_F(AtomicFile, AReplacedFileKeepsItsModeAndALinkedFileIsWrittenThrough) {
    std::ofstream(dir / "beamlab.ini") << "old";
    fs::permissions(dir / "beamlab.ini", fs::perms(0640));
    ASSERT_TRUE(WriteFileAtomically(dir / "beamlab.ini", "new").ok());
    // The replaced file must still have mode 0640.
    EXPECT_EQ(fs::status(dir / "beamlab.ini").permissions(), fs::perms(0640));

    // A link is kept, and the file it names gets the new content.
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real" / "settings.ini") << "old";
    fs::create_symlink(dir / "real" / "settings.ini", dir / "link.ini");
    ASSERT_TRUE(WriteFileAtomically(dir / "link.ini", "new").ok());
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(test::fileText(dir / "real" / "settings.ini"), "new");
    // The linked folder holds only settings.ini, so no temporary was left beside the file the link
    // names.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
}

TEST_F(AtomicFile, TargetsThatAreNoOrdinaryFileAreRefusedAndKept) {
    fs::create_directories(dir / "folder.jpg");
    fs::create_symlink(dir / "nowhere", dir / "dangling.ini");
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    struct Case {
        fs::path target;
        std::string message;
    };
    const Case cases[] = {
        {dir / "folder.jpg", ": not an ordinary file (a folder, a device or a pipe)"},
        {dir / "pipe.csv", ": not an ordinary file (a folder, a device or a pipe)"},
        {dir / "dangling.ini", ": the link names no existing file"},
    };
    // Each message is the target path followed by the fixed text for its case.
    for (const Case& c : cases) EXPECT_EQ(WriteFileAtomically(c.target, "x").message(), c.target.string() + c.message);
    EXPECT_TRUE(fs::is_directory(dir / "folder.jpg"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.ini"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    // Only folder.jpg, dangling.ini and pipe.csv remain; nothing was created, not even the file
    // the dangling link names.
    EXPECT_EQ(entries(), 3u);
}

TEST_F(AtomicFile, ASetIsReplacedWholeOrNotAtAll) {
    ASSERT_TRUE(WriteFilesAtomically({{dir / "a.csv", "a1"}, {dir / "b.csv", "b1"}}).ok());
    EXPECT_EQ(test::fileText(dir / "a.csv"), "a1");
    EXPECT_EQ(test::fileText(dir / "b.csv"), "b1");
    fs::create_directories(dir / "c.jpg");
    // The folder at c.jpg makes the third target fail, so a.csv and b.csv must keep their first
    // contents.
    const Result<void> failed =
        WriteFilesAtomically({{dir / "a.csv", "a2"}, {dir / "b.csv", "b2"}, {dir / "c.jpg", "c"}});
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(test::fileText(dir / "a.csv"), "a1");
    EXPECT_EQ(test::fileText(dir / "b.csv"), "b1");
    // The three entries are a.csv, b.csv and the c.jpg folder.
    EXPECT_EQ(entries(), 3u) << "no temporary left";
}

}  // namespace
}  // namespace beamlab
