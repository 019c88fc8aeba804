// Where an installed program keeps its files: nothing in a read-only program folder, the jury
// settings from the system folder first.
#include <gtest/gtest.h>

#include <fstream>

#include "core/app/Identification.h"
#include "core/app/ProgramFolders.h"

namespace beamlab {
namespace {
namespace fs = std::filesystem;

// Each test gets a scratch base named after the test. The program folder is created, but the
// system settings file and the data folder are only named, so tests can check when they appear.
class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        base = fs::temp_directory_path() / ("beamlab-folders-" + name);
        // Cleared first in case an earlier run left the folder behind.
        fs::remove_all(base);
        program = base / "bin";
        system = base / "etc" / "beamlab.ini";
        data = base / "home" / "data";
        fs::create_directories(program);
    }
    void TearDown() override { fs::remove_all(base); }

    fs::path base, program, system, data;
};

TEST_F(ProgramFoldersTest, FolderWritableTellsFoldersThatCannotBeWrittenInto) {
    std::ofstream(base / "file") << "x";
    EXPECT_TRUE(FolderWritable(program));
    EXPECT_FALSE(FolderWritable(base / "file")) << "a file is no folder";
    EXPECT_FALSE(FolderWritable(base / "file" / "bin")) << "a folder under a file can never exist";
    EXPECT_FALSE(FolderWritable(base / "missing"));
    EXPECT_TRUE(ProgramFolderWritable(program));
    // Root may write there, but an installed program's folder never takes participants' data.
    for (const char* system : {"/usr/bin", "/usr/local/bin", "/bin"})
        EXPECT_FALSE(ProgramFolderWritable(system)) << system;
}

TEST_F(ProgramFoldersTest, ParticipantsStayBesideAWritableProgram) {
    // With a writable program, the participants' root is the program folder itself, ending in a
    // separator, and no error is set.
    const ParticipantRoot root = ChooseParticipantRoot(program, data, true);
    EXPECT_EQ(root.path, FolderWithSeparator(program));
    EXPECT_TRUE(root.besideProgram);
    EXPECT_EQ(root.error, "");
    EXPECT_FALSE(fs::exists(data)) << "the data folder is made only when it is used";
}

TEST_F(ProgramFoldersTest, ParticipantsGoToTheDataFolderOfAReadOnlyProgram) {
    // For a read-only program, the data folder is created and used, and nothing is written into
    // the program folder.
    const ParticipantRoot root = ChooseParticipantRoot(program, data, false);
    EXPECT_EQ(root.path, FolderWithSeparator(data));
    EXPECT_FALSE(root.besideProgram);
    EXPECT_EQ(root.error, "");
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::is_empty(program));
}

TEST_F(ProgramFoldersTest, ADataFolderThatCannotBeMadeIsAnError) {
    // A file standing where the home folder should be makes the data folder impossible to create.
    // With an empty data path, the error names the program folder instead.
    std::ofstream(base / "home") << "a file where the home folder should be";
    for (const fs::path& bad : {data, fs::path()}) {
        const ParticipantRoot root = ChooseParticipantRoot(program, bad, false);
        EXPECT_FALSE(root.besideProgram);
        EXPECT_NE(root.error.find(bad.empty() ? program.string() : bad.string()), std::string::npos) << root.error;
    }
    EXPECT_TRUE(fs::is_empty(program));
}

TEST_F(ProgramFoldersTest, JurySettingsAreReadAndStoredWhereTheWindowLooks) {
    const fs::path beside = program / "beamlab.ini";
    // Each case gives whether the system file exists and whether the program folder is writable,
    // then the file the settings are read from and the file they are stored to. An existing system
    // file is used for both.
    const struct {
        bool systemExists;
        bool programWritable;
        fs::path read, stored;
    } cases[] = {
        {false, true, beside, beside},   // a build or an unpacked copy: everything beside the program
        {false, false, beside, system},  // installed, no system file yet: the store makes it
        {true, true, system, system},
        {true, false, system, system},
    };
    for (const auto& c : cases) {
        // The system folder is removed before every case, so a file made for one case does not
        // carry into the next.
        fs::remove_all(system.parent_path());
        if (c.systemExists) {
            fs::create_directories(system.parent_path());
            std::ofstream(system) << "[Jury]\n";
        }
        SCOPED_TRACE(::testing::Message() << "system file " << c.systemExists << ", writable " << c.programWritable);
        EXPECT_EQ(JurySettingsFile(program, system), c.read);
        EXPECT_EQ(JurySettingsTarget(program, system, c.programWritable), c.stored);
    }
}

}  // namespace
}  // namespace beamlab
