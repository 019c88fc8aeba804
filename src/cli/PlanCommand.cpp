/*
 * Implements the plan command: parsePlanOptions reads --out and the search limits, and FindPlan
 * searches for a program for the patient picture. The plan, its per-region verdicts and the report
 * are then written together through the atomic writer. A non-empty plan is run through runEval's
 * run command in jury mode into the same folder, so its evaluation files match what run writes.
 * The exit code is 0 when the plan meets all the criteria and kPlanNotFound otherwise.
 */
#include "PlanCommand.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "Arguments.h"
#include "EvalCommands.h"
#include "core/app/PatientAsset.h"
#include "core/io/AtomicFile.h"
#include "core/physics/DoseField.h"
#include "core/physics/TissueClasses.h"
#include "core/planning/PlanFinder.h"
#include "core/treatment/ProgramFile.h"
#include "core/util/NumberFormat.h"

namespace beamlab::cli {

namespace {

// Returned as a successful exit code rather than a Failure, because the best plan found is still
// written.
constexpr int kPlanNotFound = 1;

// Reads a comma list into flags indexed by beam kind; repeats do no harm, and an empty item fails.
// For example, 6mv,proton sets the 6 MV and proton entries. An empty text yields no item, so it
// fails with the message that no kind is named.
Result<std::array<bool, 3>> parseBeams(const std::string& text) {
    std::array<bool, 3> kinds{false, false, false};
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item == "6mv")
            kinds[kPhoton6MV] = true;
        else if (item == "15mv")
            kinds[kPhoton15MV] = true;
        else if (item == "proton")
            kinds[kProton] = true;
        else
            return Failure{"--beams: '" + item + "' is not one of 6mv, 15mv, proton"};
    }
    if (!kinds[0] && !kinds[1] && !kinds[2]) return Failure{"--beams names no beam kind"};
    return kinds;
}

// Writes one row per region: the criterion's dose and volume pair from the options, the value
// reached, whether it was met and the margin, with every number in exact form.
std::string verdictsCsv(const planning::PlanResult& result, const DoseCriteriaSet& criteria) {
    std::string s = "region,criterion_dose,criterion_volume,value,met,margin\n";
    for (int r = 0; r < kRegionCount; ++r) {
        const CriterionVerdict& v = result.verdicts[std::size_t(r)];
        s += std::string(kRegionNamesEnglish[std::size_t(r)]) + "," + formatExact(criteria[std::size_t(r)].first) +
             "," + formatExact(criteria[std::size_t(r)].second) + "," + formatExact(v.value) + "," +
             (v.met ? "yes" : "no") + "," + formatExact(v.margin) + "\n";
    }
    return s;
}

// Every accepted argument takes a value, so there are no positionals. A repeated option keeps its
// last value, and options not given keep PlanOptions' defaults. The folder comes back through
// outDir, and an empty --out value counts as missing.
Result<planning::PlanOptions> parsePlanOptions(const std::vector<std::string>& args, std::string& outDir) {
    planning::PlanOptions options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--out" && a != "--max-steps" && a != "--beams" && a != "--seconds")
            return Failure{"unknown argument '" + a + "'"};
        if (i + 1 >= args.size()) return Failure{a + " needs a value"};
        const std::string& v = args[++i];
        if (a == "--out") {
            outDir = v;
        } else if (a == "--max-steps") {
            const Result<int> steps = ParseIntArgument("max-steps", v, 1, 100);
            if (!steps) return steps.failure();
            options.maxSteps = *steps;
        } else if (a == "--beams") {
            const Result<std::array<bool, 3>> kinds = parseBeams(v);
            if (!kinds) return kinds.failure();
            options.beamKinds = *kinds;
        } else {
            const Result<double> seconds = ParseNumberArgument("seconds", v, 1, 86400);
            if (!seconds) return seconds.failure();
            options.seconds = *seconds;
        }
    }
    if (outDir.empty()) return Failure{"--out DIR is required"};
    return options;
}

}  // namespace

Result<int> commandPlan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string outDir;
    const Result<planning::PlanOptions> parsed = parsePlanOptions(args, outDir);
    if (!parsed) return parsed.failure();
    const planning::PlanOptions& options = *parsed;
    const Result<std::filesystem::path> folder = PrepareOutputFolder(outDir);
    if (!folder) return folder.failure();
    const std::filesystem::path& dir = *folder;

    const planning::PlanResult result = planning::FindPlan(LoadPatientPicture(), options);
    const std::filesystem::path program = dir / "plan.sug";
    // The plan files are written before the jury run, because that run reads plan.sug back from
    // disk.
    const Result<void> written = WriteFilesAtomically({{program, FormatProgramFile(result.program)},
                                                       {dir / "verdicts.csv", verdictsCsv(result, options.criteria)},
                                                       {dir / "plan.txt", planning::PlanReport(result, options)}});
    if (!written) return written.failure();
    // The evaluation the jury would write: the run command itself on the written file.
    if (!result.program.empty()) {
        // A failing nested run has already printed its own stderr line and returned 2. Passing
        // that code on as a success keeps runEval from printing a second message.
        const int rc = runEval({"run", program.string(), "--jury", "--out", dir.string()}, out, err);
        if (rc != 0) return rc;
    }
    // The duration is rounded to tenths; for example, 12.34 s prints as 12.3.
    out << (result.met ? "plan found: " : "found no plan that meets all five criteria; the best found: ")
        << program.string() << " (" << result.program.size() << " steps, " << CriteriaMet(result.verdicts)
        << " of 5 criteria met, " << formatGeneral(std::round(result.seconds * 10) / 10) << " s)\n";
    return result.met ? 0 : kPlanNotFound;
}

}  // namespace beamlab::cli
