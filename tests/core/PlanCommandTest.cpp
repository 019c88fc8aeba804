/*
 * Tests that the eval command line rejects bad plan arguments. Each case must fail with status 2,
 * write exactly one prefixed error line, and create nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "EvalCommands.h"

namespace beamlab {
namespace {
namespace fs = std::filesystem;

TEST(PlanCommand, BadArgumentsFailWithOneLineAndNoOutput) {
    const fs::path out = fs::temp_directory_path() / "beamlab-plan-bad";
    // The folder is removed first, so the exists check below shows whether a failed run created
    // it.
    fs::remove_all(out);
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"plan"}, "--out DIR is required"},
        {{"plan", "--out", out.string(), "--max-steps", "0"}, "--max-steps: 0 is outside 1..100"},
        {{"plan", "--out", out.string(), "--max-steps", "2.5"}, "--max-steps: '2.5' is not an integer"},
        {{"plan", "--out", out.string(), "--beams", "6mv,x"}, "--beams: 'x' is not one of 6mv, 15mv, proton"},
        {{"plan", "--out", out.string(), "--beams", ""}, "--beams names no beam kind"},
        {{"plan", "--out", out.string(), "--seconds", "1,5"}, "--seconds: '1,5' is not a number"},
        {{"plan", "--out", out.string(), "--seconds"}, "--seconds needs a value"},
        {{"plan", "--out", out.string(), "--fast", "1"}, "unknown argument '--fast'"},
    };
    for (const Case& c : cases) {
        std::ostringstream o, e;
        // Status 2 marks an argument error. The message names the argument and the value quoted as
        // typed.
        EXPECT_EQ(cli::runEval(c.args, o, e), 2) << c.error;
        // The whole error output is compared, so any extra line or missing newline fails.
        EXPECT_EQ(e.str(), "beamlab-eval: " + c.error + "\n");
        EXPECT_FALSE(fs::exists(out)) << c.error;
    }
}

}  // namespace
}  // namespace beamlab
