#include "PlanCommand.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>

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

constexpr int kPlanNotFound = 1;

[[noreturn]] void usage(const std::string& message) {
    throw std::invalid_argument(message);
}

double parseNumber(const std::string& name, const std::string& text, double min, double max) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) usage("--" + name + ": '" + text + "' is not a number");
    if (!(v >= min && v <= max))
        usage("--" + name + ": " + text + " is outside " + formatGeneral(min) + ".." + formatGeneral(max));
    return v;
}

int parseInteger(const std::string& name, const std::string& text, int min, int max) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        usage("--" + name + ": '" + text + "' is not an integer");
    if (v < min || v > max)
        usage("--" + name + ": " + text + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    return v;
}

std::array<bool, 3> parseBeams(const std::string& text) {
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
            usage("--beams: '" + item + "' is not one of 6mv, 15mv, proton");
    }
    if (!kinds[0] && !kinds[1] && !kinds[2]) usage("--beams names no beam kind");
    return kinds;
}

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

}  // namespace

int commandPlan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    planning::PlanOptions options;
    std::string outDir;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--out" && a != "--max-steps" && a != "--beams" && a != "--seconds")
            usage("unknown argument '" + a + "'");
        if (i + 1 >= args.size()) usage(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--out")
            outDir = v;
        else if (a == "--max-steps")
            options.maxSteps = parseInteger("max-steps", v, 1, 100);
        else if (a == "--beams")
            options.beamKinds = parseBeams(v);
        else
            options.seconds = parseNumber("seconds", v, 1, 86400);
    }
    if (outDir.empty()) usage("--out DIR is required");
    const std::filesystem::path dir(outDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) usage(outDir + ": cannot create the output folder");

    const planning::PlanResult result = planning::FindPlan(LoadPatientPicture(), options);
    const std::filesystem::path program = dir / "plan.sug";
    const Result<void> written = WriteFilesAtomically({{program, FormatProgramFile(result.program)},
                                                       {dir / "verdicts.csv", verdictsCsv(result, options.criteria)},
                                                       {dir / "plan.txt", planning::PlanReport(result, options)}});
    if (!written) throw std::runtime_error(written.message());
    // The evaluation the jury would write: the run command itself on the written file.
    if (!result.program.empty()) {
        const int rc = runEval({"run", program.string(), "--jury", "--out", dir.string()}, out, err);
        if (rc != 0) return rc;
    }
    out << (result.met ? "plan found: " : "found no plan that meets all five criteria; the best found: ")
        << program.string() << " (" << result.program.size() << " steps, " << CriteriaMet(result.verdicts)
        << " of 5 criteria met, " << formatGeneral(std::round(result.seconds * 10) / 10) << " s)\n";
    return result.met ? 0 : kPlanNotFound;
}

}  // namespace beamlab::cli
