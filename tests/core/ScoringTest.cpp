#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "TestFiles.h"
#include "TestSupport.h"
#include "core/scoring/CompetitionScoring.h"
#include "core/scoring/Participants.h"
#include "core/scoring/Ranking.h"
#include "core/scoring/ScoreTable.h"
#include "core/scoring/ScoreText.h"
#include "core/treatment/ProgramFile.h"

namespace beamlab::scoring {
namespace {
namespace fs = std::filesystem;

fs::path freshDir(const std::string& name) {
    const fs::path p = fs::temp_directory_path() / ("beamlab-scoring-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

ProgramScore ranked(int met, double smallestMargin, int minutes, bool counted = true, std::string error = {}) {
    ProgramScore s;
    s.criteriaMet = met;
    s.smallestRelativeMargin = smallestMargin;
    s.totalMinutes = minutes;
    s.counted = counted;
    s.error = std::move(error);
    return s;
}

TEST(Ranking, MetCriteriaThenSmallestMarginThenTimeAndEqualPlansShareARank) {
    std::vector<ProgramScore> s = {
        ranked(4, 0.50, 10),             // fewer met than anything below with 5
        ranked(5, -0.10, 30),            // 5 met, a failed margin cannot be; still ordered by the number
        ranked(5, 0.20, 40),             // comfortable but slow
        ranked(5, 0.20, 20),             // comfortable and fast: first
        ranked(5, 0.20, 20),             // the same plan: shares first place
        ranked(5, 0.90, 10, false),      // not counted: no rank however good
        ranked(5, 0.90, 10, true, "x"),  // did not run: no rank
        ranked(0, -1.0, 0),
    };
    AssignRanks(s);
    const int expected[] = {5, 4, 3, 1, 1, 0, 0, 6};
    for (std::size_t k = 0; k < s.size(); ++k) EXPECT_EQ(s[k].rank, expected[k]) << k;
}

TEST(Ranking, SmallestRelativeMarginIgnoresEmptyRegions) {
    std::array<CriterionVerdict, 5> v{};
    v[0] = {false, 26, 25, true, 1};  // 4 %
    v[1] = {false, 30, 25, true, 5};  // 20 %
    v[2] = {false, 3, 6, true, 3};    // 50 %
    v[3] = {true, 0, 6, true, 0};     // empty: would read 0 %
    v[4] = {false, 3, 12, true, 9};
    EXPECT_DOUBLE_EQ(SmallestRelativeMargin(v), 0.04);
    v[2] = {false, 7.5, 6, false, -1.5};  // a failed criterion is the smallest
    EXPECT_DOUBLE_EQ(SmallestRelativeMargin(v), -0.25);
    for (auto& e : v) e.empty = true;
    EXPECT_EQ(SmallestRelativeMargin(v), 0);
}

TEST(ScoreText, EscapesAndNumbersAreIndependentOfNamesAndLocale) {
    EXPECT_EQ(CsvField("P01"), "P01");
    EXPECT_EQ(CsvField("Kovács, \"Béla\""), "\"Kovács, \"\"Béla\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(HtmlEscape("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
    EXPECT_EQ(UrlOfPath("Kovács #1/ev?.jpg"), "Kov%C3%A1cs%20%231/ev%3F.jpg");

    // The window's Qt sets the user's locale; a Hungarian one writes "2,5" through printf.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool hungarian = std::setlocale(LC_NUMERIC, "hu_HU.utf8") != nullptr;
    EXPECT_EQ(ExactNumber(2.78), "2.78");
    EXPECT_EQ(ExactNumber(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(ExactNumber(-0.0), "0");
    EXPECT_EQ(FixedNumber(-0.001, 2), "0.00");
    EXPECT_EQ(FixedNumber(24.315, 1), "24.3");
    EXPECT_EQ(FixedNumber(-1.5, 2), "-1.50");
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!hungarian) GTEST_SKIP() << "hu_HU.utf8 is not installed; only the C locale was checked";
}

TEST(Participants, NewestFileCountsUnlessOneIsPickedAndEveryProgramIsListed) {
    const fs::path root = freshDir("find");
    const auto make = [&](const fs::path& rel, int ageSeconds) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << "0\t225\t225\t0\t5\t150\t2\t1\r\n";
        fs::last_write_time(root / rel, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    };
    make("B/01.sug", 300);
    make("B/02.SUG", 100);  // newest; the extension in any case
    make("B/03.sug", 200);
    make("B/.hidden.sug", 0);  // hidden files are not programs
    make("B/notes.txt", 0);
    make("A/01.sug", 50);
    make("A/02.sug", 50);  // same time: the later name
    fs::create_directories(root / "C");
    fs::create_directories(root / "out");
    std::ofstream(root / "loose.sug") << "";  // not in a participant folder

    const Result<std::vector<Participant>> found = FindParticipants(root, "", root / "out");
    ASSERT_TRUE(found.ok()) << found.message();
    const std::vector<Participant>& all = *found;
    ASSERT_EQ(all.size(), 3u);  // A, B, C; the output folder is not a participant
    const Participant& a = all[0];
    const Participant& b = all[1];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.programs.at(std::size_t(a.counted)).filename(), "02.sug");
    ASSERT_EQ(b.programs.size(), 3u);
    EXPECT_EQ(b.programs.at(std::size_t(b.counted)).filename(), "02.SUG");
    EXPECT_EQ(all[2].counted, -1);
    EXPECT_EQ(all[2].noCountedFile, (root / "C").string() + ": no program file");

    const std::vector<Participant> picked = FindParticipants(root, "03.sug").value();
    ASSERT_EQ(picked.size(), 4u);  // "out" counts when it is not the output folder
    EXPECT_EQ(picked[0].counted, -1);
    EXPECT_EQ(picked[0].noCountedFile, (root / "A" / "03.sug").string() + ": no such file");
    EXPECT_EQ(picked[1].programs.at(std::size_t(picked[1].counted)).filename(), "03.sug");

    EXPECT_EQ(FindParticipants(root / "none", "").message(), (root / "none").string() + ": not a folder");
    fs::remove_all(root);
}

// Two participants with two programs each and one broken file: enough for several workers to
// interleave. Every number and rank must come out as one worker gives them.
TEST(CompetitionScoring, ParallelRunsEqualASequentialRun) {
    const fs::path root = freshDir("parallel");
    fs::create_directories(root / "P1");
    fs::create_directories(root / "P2");
    ASSERT_TRUE(
        WriteProgramFile(root / "P1/01.sug", {{2, 202, 198, 140, 22, 175, 2, 4}, {0, 276, 154, -40, 18, 150, 2, 3}})
            .ok());
    ASSERT_TRUE(WriteProgramFile(root / "P1/02.sug", {{1, 225, 225, 90, 10, 150, 2, 6}}).ok());
    ASSERT_TRUE(WriteProgramFile(root / "P2/01.sug", {{2, 276, 154, -40, 18, 130, 2, 5}}).ok());
    std::ofstream(root / "P2/02.sug") << "1\t2\r\n";
    const std::vector<Participant> search = FindParticipants(root, "01.sug").value();
    const Picture patient = LoadPatientPicture();

    ScoringOptions sequential;
    sequential.threads = 1;
    ScoringOptions parallel;
    parallel.threads = 3;
    std::size_t calls = 0, lastDone = 0;
    parallel.progress = [&](std::size_t done, std::size_t total, const ProgramScore&) {
        ++calls;
        EXPECT_EQ(done, lastDone + 1);
        EXPECT_EQ(total, 4u);
        lastDone = done;
    };
    const auto one = ScoreParticipants(search, patient, sequential);
    const auto many = ScoreParticipants(search, patient, parallel);
    EXPECT_EQ(calls, 4u);
    EXPECT_EQ(ScoresCsv(many), ScoresCsv(one));
    ASSERT_EQ(many.size(), 4u);
    for (std::size_t k = 0; k < many.size(); ++k) {
        EXPECT_EQ(many[k].file, one[k].file);
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(many[k].evaluation.curves[r], one[k].evaluation.curves[r]);
            EXPECT_EQ(many[k].verdicts[r].value, one[k].verdicts[r].value);
        }
    }
    // Each file runs on an unirradiated patient: P1/02 equals running it alone.
    auto sim = test::freshSimulation();
    sim->setJuryMode(true);
    sim->replaceProgram({{1, 225, 225, 90, 10, 150, 2, 6}});
    sim->runProgramHeadless();
    sim->evaluate();
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(one[1].evaluation.stats[r].Mean, sim->evaluation().RegionEvaluation().stats[r].Mean);

    // Cancelled after the first file: no further file runs, each says why, and none is ranked
    // from a half-scored competition's leftovers.
    std::atomic<bool> cancel{false};
    ScoringOptions cancelled;
    cancelled.threads = 1;
    cancelled.cancel = &cancel;
    cancelled.progress = [&](std::size_t, std::size_t, const ProgramScore&) { cancel = true; };
    const auto partial = ScoreParticipants(search, patient, cancelled);
    ASSERT_EQ(partial.size(), 4u);
    EXPECT_TRUE(partial[0].ran());
    for (std::size_t k = 1; k < partial.size(); ++k)
        EXPECT_NE(partial[k].error.find("not scored, the scoring was cancelled"), std::string::npos)
            << partial[k].error;
    fs::remove_all(root);
}

}  // namespace
}  // namespace beamlab::scoring
