/*
 * Drives the command-line evaluator through cli::runEval with captured streams. It checks the
 * field, run and score commands against the library, the files they write, and how they fail.
 * Tests that write files use a temporary folder from freshDir and remove it at the end. A failure
 * must exit with code 2, write one stderr line starting "beamlab-eval: ", and create no output
 * folder. The score test builds a competition folder of participant subfolders, then compares its
 * CSV, pictures and HTML report with a separate run of the same plan.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "EvalCommands.h"
#include "TestFiles.h"
#include "TestSupport.h"
#include "core/physics/TissueClasses.h"
#include "core/treatment/ProgramFile.h"

namespace beamlab {
namespace {
namespace fs = std::filesystem;

struct EvalRun {
    int code;
    std::string out, err;
};
// Runs the tool in-process and returns its exit code with everything it wrote to stdout and
// stderr.
EvalRun eval(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = cli::runEval(args, out, err);
    return {code, out.str(), err.str()};
}

// Only removes what an earlier run left behind; tests that need the folder create it themselves.
fs::path freshDir(const std::string& name) {
    const fs::path p = fs::temp_directory_path() / ("beamlab-eval-" + name);
    fs::remove_all(p);
    return p;
}

TEST(EvalTool, FieldWritesTheGridOfTheLoadedSetUp) {
    const fs::path dir = freshDir("field");
    const EvalRun r =
        eval({"field", "--beam", "15mv", "--angle", "-90", "--cross-x", "250", "--slit", "20", "--out", dir.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto grid = test::readCsvGrid(dir / "dose_rate.csv");
    ASSERT_EQ(grid.size(), 461u);
    for (const auto& row : grid) ASSERT_EQ(row.size(), 462u);

    auto sim = test::freshSimulation();
    // The same set-up as a step: beam 1 for "15mv", cross at 250,225, angle −90 and slit 20. The
    // remaining fields must equal what the command uses when those options are left out, or the
    // grids would differ.
    sim->LoadStep({1, 250, 225, -90, 20, 150, 2, 0});
    for (int y = 0; y < 461; ++y)
        for (int x = 0; x < 462; ++x) ASSERT_EQ(grid[y][x], sim->beam().DoseRate().at(x, y)) << x << "," << y;
    fs::remove_all(dir);
}

TEST(EvalTool, RunWritesDoseAndStatistics) {
    const fs::path dir = freshDir("run");
    fs::create_directories(dir);
    const fs::path program = dir / "p.sug";
    ASSERT_TRUE(WriteProgramFile(program, {{0, 225, 225, 0, 5, 150, 2, 2}, {2, 225, 225, -90, 10, 150, 2, 3}}).ok());
    const EvalRun r = eval({"run", program.string(), "--jury", "--out", (dir / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream stats(dir / "out" / "stats.csv");
    std::string header, first;
    std::getline(stats, header);
    std::getline(stats, first);
    EXPECT_EQ(header, "region,count,mean,std,min,max");
    // rfind at position 0 is a starts-with test: the first data row must belong to Tumor#1.
    EXPECT_EQ(first.rfind("Tumor#1,", 0), 0u);
    EXPECT_EQ(test::readCsvGrid(dir / "out" / "patient_dose.csv").size(), 461u);
    fs::remove_all(dir);
}

TEST(EvalTool, BadInputFailsWithOneLineAndNoOutput) {
    const fs::path dir = freshDir("bad");
    fs::create_directories(dir);
    // The second line has only seven numbers, which gives the ":2:" error below.
    std::ofstream(dir / "bad.sug") << "0\t225\t225\t0\t5\t150\t2\t1\r\n0\t225\t225\t0\t5\t150\t2\r\n";
    std::ofstream(dir / "empty.sug") << "";
    fs::create_directories(dir / "folder.sug");
    // A named pipe with no writer would block a plain open, so the tool must reject it before
    // reading.
    ASSERT_EQ(::mkfifo((dir / "pipe.sug").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::string out = (dir / "out").string();
    const Case cases[] = {
        {{"field", "--beam", "8mv", "--out", out}, "--beam: '8mv' is not one of 6mv, 15mv, proton"},
        {{"field", "--beam", "proton", "--energy", "241", "--out", out}, "--energy: 241 is outside 50..240"},
        {{"field", "--beam", "6mv", "--slit", "x", "--out", out}, "--slit: 'x' is not an integer"},
        {{"field", "--beam", "6mv"}, "--out DIR is required"},
        {{"field", "--beam", "6mv", "--bogus", "--out", out}, "unknown option --bogus"},
        {{"run", (dir / "bad.sug").string(), "--out", out},
         (dir / "bad.sug").string() + ":2: expected 8 integers, found 7"},
        {{"run", (dir / "none.sug").string(), "--out", out}, (dir / "none.sug").string() + ": cannot open the file"},
        {{"run", (dir / "empty.sug").string(), "--jury", "--out", out}, (dir / "empty.sug").string() + ": no steps"},
        // Neither a folder nor a device runs as a program, and a pipe does not hang the tool.
        {{"run", (dir / "folder.sug").string(), "--out", out},
         (dir / "folder.sug").string() + ": not an ordinary file (a folder, a device or a pipe)"},
        {{"run", (dir / "pipe.sug").string(), "--out", out},
         (dir / "pipe.sug").string() + ": not an ordinary file (a folder, a device or a pipe)"},
        {{"run", "/dev/zero", "--out", out}, "/dev/zero: not an ordinary file (a folder, a device or a pipe)"},
        {{"run", "two\nlines.sug", "--out", out}, "two\\x0Alines.sug: cannot open the file"},
        {{"score", (dir / "none").string(), "--out", out}, (dir / "none").string() + ": not a folder"},
        {{"score", dir.string()}, "--out DIR is required"},
        {{"score", dir.string(), "--pick", "../x.sug", "--out", out},
         "--pick: '../x.sug' is not the name of a .sug file"},
        {{"frobnicate"}, "unknown command 'frobnicate' (try --help)"},
    };
    for (const Case& c : cases) {
        const EvalRun r = eval(c.args);
        EXPECT_EQ(r.code, 2) << c.error;
        EXPECT_EQ(r.err.rfind("beamlab-eval: " + c.error, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Every case names the same out folder, and none may have created it.
        EXPECT_FALSE(fs::exists(out)) << "no partial output for: " << c.error;
    }
    fs::remove_all(dir);
}

TEST(EvalTool, RunReplacesAllItsResultsOrNone) {
    const fs::path dir = freshDir("run-all-or-none");
    const fs::path out = dir / "out";
    fs::create_directories(dir);
    ASSERT_TRUE(WriteProgramFile(dir / "a.sug", {{0, 225, 225, 0, 5, 150, 2, 2}}).ok());
    ASSERT_TRUE(WriteProgramFile(dir / "b.sug", {{2, 225, 225, -90, 10, 150, 2, 3}}).ok());
    ASSERT_EQ(eval({"run", (dir / "a.sug").string(), "--out", out.string()}).code, 0);
    const std::string dose = test::fileText(out / "patient_dose.csv"), stats = test::fileText(out / "stats.csv");
    // The picture cannot be written where a folder stands: the other two must stay the first run's.
    fs::remove(out / "evaluation.jpg");
    // A folder where the picture goes makes the second run fail after its CSV files could have
    // been written.
    fs::create_directory(out / "evaluation.jpg");
    const EvalRun failed = eval({"run", (dir / "b.sug").string(), "--out", out.string()});
    EXPECT_EQ(failed.code, 2);
    EXPECT_NE(failed.err.find("evaluation.jpg"), std::string::npos) << failed.err;
    EXPECT_EQ(test::fileText(out / "patient_dose.csv"), dose);
    EXPECT_EQ(test::fileText(out / "stats.csv"), stats);
    // Three entries: the two CSV files and the folder placed above.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3) << "no temporary left";
    fs::remove_all(dir);
}

TEST(EvalTool, UsageGoesToStderrWhenNothingIsAskedAndToStdoutForHelp) {
    // With no arguments the usage text goes to stderr with code 2. The three help forms must print
    // that same text to stdout with code 0.
    const EvalRun bare = eval({});
    EXPECT_EQ(bare.code, 2);
    EXPECT_TRUE(bare.out.empty()) << bare.out;
    EXPECT_EQ(bare.err.rfind("usage: beamlab-eval ", 0), 0u) << bare.err;
    for (const std::string flag : {"--help", "-h", "help"}) {
        const EvalRun help = eval({flag});
        EXPECT_EQ(help.code, 0) << flag;
        EXPECT_TRUE(help.err.empty()) << flag;
        EXPECT_EQ(help.out, bare.err) << flag;
    }
}

/// The fields of a CSV text, quoted fields unquoted.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    // Starts with one row holding one empty field. A comma opens a new field, and a line break
    // opens a new row.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        // Inside quotes, a doubled quote stands for one quote character.
        if (quoted && c == '"' && k + 1 < text.size() && text[k + 1] == '"')
            rows.back().back() += text[++k];
        else if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            rows.back().emplace_back();
        else if (!quoted && c == '\n')
            rows.emplace_back(1);
        else
            rows.back().back() += c;
    }
    // Every line ends in a break, which leaves an empty last row to drop.
    rows.pop_back();  // after the last line break
    return rows;
}

std::string fileText(const fs::path& p) {
    const auto bytes = test::fileBytes(p);
    return std::string(bytes.begin(), bytes.end());
}

// A plan that meets all five criteria (protons from eight angles on Tumor#1, three on Tumor#2).
const std::vector<TProgramStep> kGoodPlan = {
    {2, 202, 198, -130, 22, 240, 2, 1}, {2, 202, 198, -100, 22, 115, 2, 1}, {2, 202, 198, -30, 22, 145, 2, 1},
    {2, 202, 198, 100, 22, 125, 2, 1},  {2, 202, 198, 140, 22, 165, 2, 1},  {2, 202, 198, 140, 22, 170, 2, 1},
    {2, 202, 198, 140, 22, 175, 2, 5},  {2, 202, 198, 170, 22, 175, 2, 1},  {2, 276, 154, -40, 18, 130, 2, 1},
    {2, 276, 154, -40, 18, 135, 2, 2},  {2, 276, 154, -30, 18, 70, 2, 1}};

TEST(EvalTool, ScoreRanksACompetitionFolder) {
    const fs::path dir = freshDir("score");
    const fs::path root = dir / "competition";
    // The comma, quotes and angle brackets exercise both CSV quoting and HTML escaping.
    const std::string oarName = "Kovács, \"Béla\" <2>";  // what the window's folder names may hold
    for (const char* p : {"P01", "P03"}) fs::create_directories(root / p);
    fs::create_directories(root / oarName);
    // P01 handed in twice; the newer file counts, the older one is only listed.
    ASSERT_TRUE(WriteProgramFile(root / "P01/01.sug", {{1, 225, 225, 0, 30, 150, 2, 9}}).ok());
    // Backdating 01.sug by an hour makes 02.sug the newer file, and only the newer one counts.
    fs::last_write_time(root / "P01/01.sug", fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(WriteProgramFile(root / "P01/02.sug", kGoodPlan).ok());
    std::vector<TProgramStep> throughOrgan = kGoodPlan;
    throughOrgan.push_back({1, 322, 196, 90, 10, 150, 2, 2});  // 15 MV straight into OrganAtRisk#1
    ASSERT_TRUE(WriteProgramFile(root / oarName / "01.sug", throughOrgan).ok());
    std::ofstream(root / "P03/01.sug") << "0\t225\t225\t0\t5\t150\t2\t1\r\n0\t225\t225\t0\t5\t150\t2\r\n";

    const fs::path out = dir / "out";
    const EvalRun r = eval({"score", root.string(), "--out", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const auto rows = parseCsv(fileText(out / "scores.csv"));
    ASSERT_EQ(rows.size(), 5u);  // header + four program files
    std::map<std::string, std::size_t> col;
    for (std::size_t c = 0; c < rows[0].size(); ++c) col[rows[0][c]] = c;
    // Forty-four columns in all, and every row, the failed one included, must carry each of them.
    ASSERT_EQ(col.size(), 6u + 20 + 15 + 3);
    for (const auto& row : rows) ASSERT_EQ(row.size(), col.size());
    // Looks up a cell by header name, so the test does not depend on column order.
    const auto at = [&](std::size_t row, const std::string& name) { return rows[row].at(col.at(name)); };
    // Rows by participant, then file: the name with the comma sorts first ("K" < "P").
    EXPECT_EQ(at(1, "participant"), oarName);
    // Rows 2 and 3 are P01's two files, in name order.
    EXPECT_EQ(at(2, "file"), "01.sug");
    EXPECT_EQ(at(3, "file"), "02.sug");
    EXPECT_EQ(at(4, "participant"), "P03");

    // The good plan meets every criterion and ranks first.
    EXPECT_EQ(at(3, "counted"), "yes");
    for (const auto region : kRegionNamesEnglish) EXPECT_EQ(at(3, std::string(region) + " met"), "yes") << region;
    EXPECT_EQ(at(3, "criteria met"), "5");
    EXPECT_EQ(at(3, "rank"), "1");

    // The added 15 MV step fails OrganAtRisk#1 only, so the plan meets four criteria and ranks
    // second.
    EXPECT_EQ(at(1, "OrganAtRisk#1 met"), "no");
    EXPECT_LT(test::parseNumber(at(1, "OrganAtRisk#1 margin")), 0);
    EXPECT_GT(test::parseNumber(at(1, "OrganAtRisk#1 value")), 6);
    EXPECT_EQ(at(1, "Tumor#1 met"), "yes");
    EXPECT_EQ(at(1, "criteria met"), "4");
    EXPECT_EQ(at(1, "rank"), "2");

    // The older file is listed with its step count but is not counted and gets no rank.
    EXPECT_EQ(at(2, "counted"), "no");
    EXPECT_EQ(at(2, "rank"), "");
    EXPECT_EQ(at(2, "steps"), "1");

    const std::string malformed = (root / "P03/01.sug").string() + ":2: expected 8 integers, found 7";
    // The malformed file is counted, but it carries its parse error, no rank and empty statistics.
    EXPECT_EQ(at(4, "error"), malformed);
    EXPECT_EQ(at(4, "counted"), "yes");
    EXPECT_EQ(at(4, "rank"), "");
    EXPECT_EQ(at(4, "Tumor#1 mean"), "");

    // The counted file's statistics are those of `run --jury` for that file, to the last digit.
    const EvalRun alone = eval({"run", (root / "P01/02.sug").string(), "--jury", "--out", (dir / "alone").string()});
    ASSERT_EQ(alone.code, 0) << alone.err;
    const auto stats = parseCsv(fileText(dir / "alone" / "stats.csv"));
    for (int region = 0; region < 5; ++region) {
        const std::string name(kRegionNamesEnglish[std::size_t(region)]);
        // In stats.csv, row region + 1 follows the header, and columns 2 and 5 are mean and max.
        EXPECT_EQ(test::parseNumber(at(3, name + " mean")), test::parseNumber(stats[std::size_t(region) + 1][2]))
            << name;
        EXPECT_EQ(test::parseNumber(at(3, name + " max")), test::parseNumber(stats[std::size_t(region) + 1][5]))
            << name;
    }

    // Pictures for the counted files that ran, nothing for the one that failed.
    for (const std::string& p : {std::string("P01"), oarName}) {
        // Both counted files that ran get a 1190 × 918 picture in a folder named after the
        // participant.
        const test::JpegHeader h = test::readJpegHeader(test::fileBytes(out / p / "evaluation.jpg"));
        EXPECT_EQ(h.width, 1190) << p;
        EXPECT_EQ(h.height, 918) << p;
    }
    EXPECT_FALSE(fs::exists(out / "P03"));

    const std::string html = fileText(out / "report.html");
    // The name must appear only in escaped form. In the link it is percent-encoded, UTF-8 bytes
    // included.
    EXPECT_NE(html.find("Kovács, &quot;Béla&quot; &lt;2&gt;"), std::string::npos);
    EXPECT_EQ(html.find(oarName), std::string::npos) << "a folder name reaches the page unescaped";
    EXPECT_NE(html.find("href=\"Kov%C3%A1cs%2C%20%22B%C3%A9la%22%20%3C2%3E/evaluation.jpg\""), std::string::npos);
    // The program link is relative to the report; out and competition sit side by side in dir.
    EXPECT_NE(html.find("href=\"../competition/P01/02.sug\""), std::string::npos);
    EXPECT_NE(html.find(malformed), std::string::npos);
    // The report records the command line that produced it.
    EXPECT_NE(html.find("score " + root.string() + " --out " + out.string()), std::string::npos);
    std::size_t failedCells = 0;
    // Counts occurrences of the marker, searching on from one character past each match.
    for (std::size_t k = html.find("class=\"failed\""); k != std::string::npos;
         k = html.find("class=\"failed\"", k + 1))
        ++failedCells;
    EXPECT_EQ(failedCells, 1u);  // only OrganAtRisk#1 of the second plan
    // The report may not load scripts, remote addresses, stylesheets or imports.
    for (const char* outside : {"<script", "http:", "https:", "<link", "@import"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace beamlab
