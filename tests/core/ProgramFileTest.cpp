/*
 * Checks the treatment program file format. WriteProgramFile writes each step as eight
 * tab-separated integers and ends every line with CR LF. ReadProgramFile and ParseProgramFile read
 * those lines back, accepting spaces, blank lines, signs and a leading byte order mark. They
 * reject malformed or out-of-range lines with file:line messages worded in the language of a
 * TextTable. The tests also cover the limits on file size and step count, the messages for missing
 * and unwritable paths, and the naming and counting of program files in a folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/treatment/ProgramFile.h"

namespace beamlab {
namespace {
namespace fs = std::filesystem;

// Scratch folder for one test, removed again on destruction. Its name holds the run's random seed
// and the test's name. It is removed before being created in case an earlier run left it behind.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("beamlab-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Reads the whole file as raw bytes. Binary mode keeps the CR LF pairs as written, so the writer's
// line endings can be compared exactly.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ProgramFile, WritesTabSeparatedCrLfLinesAndReadsThemBack) {
    TempDir dir;
    const std::vector<TProgramStep> steps = {{0, 225, 225, 0, 5, 150, 2, 10}, {2, 0, 450, -45, 30, 240, 4, 100}};
    ASSERT_TRUE(WriteProgramFile(dir.path / "01.sug", steps).ok());
    // A tab separates every field, and every line ends in CR LF, the last line included.
    EXPECT_EQ(slurp(dir.path / "01.sug"), "0\t225\t225\t0\t5\t150\t2\t10\r\n2\t0\t450\t-45\t30\t240\t4\t100\r\n");
    const Result<std::vector<TProgramStep>> back = ReadProgramFile(dir.path / "01.sug");
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(*back, steps);
    // A single entry in the folder shows that the write left no temporary file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1) << "no temporary left";
}

TEST(ProgramFile, ReaderAcceptsWhatWritersOfTextFilesProduce) {
    struct Case {
        const char* text;
        std::size_t steps;
    };
    // Each case pairs a text with the number of steps it must yield. An empty text is read as an
    // empty program, not as an error.
    const Case cases[] = {
        {"0\t225\t225\t0\t5\t150\t2\t10", 1},                                 // no final line break
        {"0 225 225 0 5 150 2 10\n\n   \r\n1\t1\t2\t3\t6\t50\t0\t0\r\n", 2},  // blanks and blank lines
        {"+0\t225\t225\t-0\t5\t150\t2\t10\r\n", 1},
        {"", 0},
    };
    for (const Case& c : cases) {
        const Result<std::vector<TProgramStep>> r = ParseProgramFile(c.text, "p.sug");
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.message();
        EXPECT_EQ(r->size(), c.steps) << c.text;
    }
}

TEST(ProgramFile, RejectsMalformedLinesNamingFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const std::string good = "0\t225\t225\t0\t5\t150\t2\t10\r\n";
    const Case cases[] = {
        {"0\t225\t225\t0\t5\t150\t2\r\n", "p.sug:2: expected 8 integers, found 7"},
        {"0\t225\t225\t0\t5\t150\t2\t10\t1\r\n", "p.sug:2: expected 8 integers, found 9"},
        {"0\t225\t225\t0\t5\t150\t2\t1.5\r\n", "p.sug:2: '1.5' is not a valid integer"},
        {"0\t225\t225\t0\t5\t150\t2\tx\r\n", "p.sug:2: 'x' is not a valid integer"},
        {"3\t225\t225\t0\t5\t150\t2\t10\r\n", "p.sug:2: beam type 3 is outside 0..2"},
        {"0\t225\t225\t-181\t5\t150\t2\t10\r\n", "p.sug:2: angle -181 is outside -180..180"},
        {"0\t225\t225\t0\t4\t150\t2\t10\r\n", "p.sug:2: slit 4 is outside 5..30"},
        {"0\t225\t225\t0\t5\t150\t2\t101\r\n", "p.sug:2: minutes 101 is outside 0..100"},
        {"0\t225\t225\t0\t5\t150\t2\t99999999999\r\n", "p.sug:2: '99999999999' is not a valid integer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseProgramFile(good + c.text, "p.sug").message(), c.error) << c.text;
    }
}

TEST(ProgramFile, ByteOrderMarkIsAcceptedAndInvisibleCharactersShowInMessages) {
    const std::string step = "0\t225\t225\t0\t5\t150\t2\t10\r\n";
    // A byte order mark at the very start is skipped, so both steps are read.
    const Result<std::vector<TProgramStep>> bom = ParseProgramFile("\xEF\xBB\xBF" + step + step, "p.sug");
    ASSERT_TRUE(bom.ok()) << bom.message();
    EXPECT_EQ(bom->size(), 2u);

    struct Case {
        std::string text;
        const char* error;
    };
    // Invisible or unusual characters inside a refused field appear in the message as U+ code
    // points or backslash-x byte escapes, while a printable letter is quoted as it stands. This
    // shows why a number that looks right was refused.
    const Case cases[] = {
        // A second mark, where a file was pasted after another, is no part of a number.
        {step + "\xEF\xBB\xBF" + step, "p.sug:2: '<U+FEFF>0' is not a valid integer"},
        {"1\xC2\xA0\t225\t225\t0\t5\t150\t2\t10\r\n", "p.sug:1: '1<U+00A0>' is not a valid integer"},
        {"1\x7F\t225\t225\t0\t5\t150\t2\t10\r\n", "p.sug:1: '1\\x7F' is not a valid integer"},
        {"\xFF\xFE"
         "0\t225\t225\t0\t5\t150\t2\t10\r\n",
         "p.sug:1: '\\xFF\\xFE0' is not a valid integer"},
        {"0\t225\t225\t0\t5\t150\t2\t10\xE2\x80\x8B\r\n", "p.sug:1: '10<U+200B>' is not a valid integer"},
        {"0\t225\t225\t0\t5\t150\t2\t\xC3\xA9\r\n", "p.sug:1: '\xC3\xA9' is not a valid integer"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseProgramFile(c.text, "p.sug").message(), c.error);
}

TEST(ProgramFile, OversizedFilesAndProgramsAreRefused) {
    TempDir dir;
    const std::string step = "0\t225\t225\t0\t5\t150\t2\t10\r\n";
    {
        std::ofstream out(dir.path / "big.sug", std::ios::binary);
        // Writes one step more than kMaxProgramFileBytes divided by the step size, so the file
        // ends just over the limit.
        for (std::uintmax_t n = 0; n <= kMaxProgramFileBytes / step.size(); ++n) out << step;
    }
    ASSERT_GT(fs::file_size(dir.path / "big.sug"), kMaxProgramFileBytes);
    EXPECT_EQ(
        ReadProgramFile(dir.path / "big.sug").message(),
        (dir.path / "big.sug").string() + ": the file is larger than 1000000 bytes, too large for a program file");

    std::string many;
    for (std::size_t n = 0; n < kMaxProgramSteps; ++n) many += step;
    const Result<std::vector<TProgramStep>> most = ParseProgramFile(many, "p.sug");
    ASSERT_TRUE(most.ok());
    EXPECT_EQ(most->size(), kMaxProgramSteps);
    EXPECT_EQ(ParseProgramFile(many + "\r\n" + step, "p.sug").message(),
              "p.sug:10002: the program has more than 10000 steps");
}

TEST(ProgramFile, MessagesSpeakTheInterfaceLanguage) {
    // Choosing Hungarian in the TextTable makes the parser, reader and writer word their messages
    // in it, while the file:line prefix keeps its form.
    TextTable hungarian;
    hungarian.choose(int(Language::Hungarian));
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"0\t225\t225\t0\t5\t150\t2\r\n", "p.sug:1: 8 egész számot vártam, 7 található"},
        {"0\t225\t225\t0\t5\t150\t2\tx\r\n", "p.sug:1: 'x' nem érvényes egész szám"},
        {"0\t225\t225\t0\t4\t150\t2\t1\r\n", "p.sug:1: blende: 4 kívül esik a(z) 5..30 tartományon"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseProgramFile(c.text, "p.sug", hungarian).message(), c.message);
    TempDir dir;
    const std::string missing = ReadProgramFile(dir.path / "none.sug", hungarian).message();
    // Only the start is compared, since the system's reason in parentheses can vary.
    EXPECT_EQ(missing.rfind((dir.path / "none.sug").string() + ": a fájl nem nyitható meg (", 0), 0u) << missing;
    // A folder given as the file gets its own message, not an open failure.
    EXPECT_EQ(ReadProgramFile(dir.path, hungarian).message(),
              dir.path.string() + ": nem közönséges fájl (mappa, eszköz vagy csővezeték)");
    const fs::path unwritable = dir.path / "no-folder" / "01.sug";
    const std::string failedWrite = WriteFileAtomically(unwritable, "x", hungarian).message();
    EXPECT_EQ(failedWrite.rfind(unwritable.string() + ": a fájl nem hozható létre (", 0), 0u) << failedWrite;
}

TEST(ProgramFile, MissingFileAndUnwritableTargetReportErrors) {
    TempDir dir;
    const Result<std::vector<TProgramStep>> r = ReadProgramFile(dir.path / "none.sug");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("none.sug"), std::string::npos);
    // Writing into a folder that does not exist fails and leaves nothing behind.
    EXPECT_FALSE(WriteProgramFile(dir.path / "missing" / "01.sug", {{0, 225, 225, 0, 5, 150, 2, 1}}).ok());
    // The failed write does not create the missing folder either.
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
}

TEST(ProgramFile, ProposedNamesCountTheProgramFilesOfTheFolder) {
    // The proposed name is count plus one, modulo 100, in two digits: 98 gives 99.sug, 99 gives
    // 00.sug and 100 gives 01.sug.
    EXPECT_EQ(ProposedProgramFileName(0), "01.sug");
    EXPECT_EQ(ProposedProgramFileName(3), "04.sug");
    EXPECT_EQ(ProposedProgramFileName(98), "99.sug");
    EXPECT_EQ(ProposedProgramFileName(99), "00.sug");
    EXPECT_EQ(ProposedProgramFileName(100), "01.sug");
    TempDir dir;
    for (const char* name : {"01.sug", "02.SUG", "03.sug", ".hidden.sug", "notes.txt"})
        std::ofstream(dir.path / name) << "x";
    fs::create_directories(dir.path / "folder.sug");
    // Three files count: the regular, non-hidden files whose extension is sug in any case. The
    // hidden file, the text file and the folder named like a program do not count, and an absent
    // folder counts as zero.
    EXPECT_EQ(CountProgramFiles(dir.path), 3);
    EXPECT_EQ(CountProgramFiles(dir.path / "absent"), 0);
}

}  // namespace
}  // namespace beamlab
