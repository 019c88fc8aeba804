#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EvalCommands.h"
#include "TestFiles.h"
#include "TestSupport.h"
#include "core/treatment/ProgramFile.h"

namespace beamlab {
namespace {
namespace fs = std::filesystem;

struct EvalRun {
    int code;
    std::string out, err;
};
EvalRun eval(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = cli::runEval(args, out, err);
    return {code, out.str(), err.str()};
}

fs::path freshDir(const std::string& name) {
    const fs::path p = fs::temp_directory_path() / ("beamlab-eval-" + name);
    fs::remove_all(p);
    return p;
}

TEST(EvalTool, FieldWritesTheGridOfTheLoadedSetUp) {
    const fs::path dir = freshDir("field");
    const EvalRun r = eval({"field", "--beam", "15mv", "--angle", "-90", "--cross-x", "250", "--slit", "20", "--out", dir.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto grid = test::readCsvGrid(dir / "dose_rate.csv");
    ASSERT_EQ(grid.size(), 461u);
    for (const auto& row : grid) ASSERT_EQ(row.size(), 462u);

    auto sim = test::freshSimulation();
    sim->LoadStep({1, 250, 225, -90, 20, 150, 2, 0});
    for (int y = 0; y < 461; ++y)
        for (int x = 0; x < 462; ++x) ASSERT_EQ(grid[y][x], sim->DoseRate.at(x, y)) << x << "," << y;
    fs::remove_all(dir);
}

TEST(EvalTool, RunWritesDoseAndStatistics) {
    const fs::path dir = freshDir("run");
    fs::create_directories(dir);
    const fs::path program = dir / "p.sug";
    ASSERT_EQ(WriteProgramFile(program, {{0, 225, 225, 0, 5, 150, 2, 2}, {2, 225, 225, -90, 10, 150, 2, 3}}), "");
    const EvalRun r = eval({"run", program.string(), "--jury", "--out", (dir / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream stats(dir / "out" / "stats.csv");
    std::string header, first;
    std::getline(stats, header);
    std::getline(stats, first);
    EXPECT_EQ(header, "region,count,mean,std,min,max");
    EXPECT_EQ(first.rfind("Tumor#1,", 0), 0u);
    EXPECT_EQ(test::readCsvGrid(dir / "out" / "patient_dose.csv").size(), 461u);
    fs::remove_all(dir);
}

TEST(EvalTool, BadInputFailsWithOneLineAndNoOutput) {
    const fs::path dir = freshDir("bad");
    fs::create_directories(dir);
    std::ofstream(dir / "bad.sug") << "0\t225\t225\t0\t5\t150\t2\t1\r\n0\t225\t225\t0\t5\t150\t2\r\n";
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
        {{"run", (dir / "bad.sug").string(), "--out", out}, (dir / "bad.sug").string() + ":2: expected 8 integers, found 7"},
        {{"run", (dir / "none.sug").string(), "--out", out}, (dir / "none.sug").string() + ": cannot open the file"},
        {{"frobnicate"}, "unknown command 'frobnicate' (try --help)"},
    };
    for (const Case& c : cases) {
        const EvalRun r = eval(c.args);
        EXPECT_EQ(r.code, 2) << c.error;
        EXPECT_EQ(r.err.rfind("beamlab-eval: " + c.error, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(out)) << "no partial output for: " << c.error;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace beamlab
