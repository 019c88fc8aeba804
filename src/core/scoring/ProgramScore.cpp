/*
 * Runs one program file on a fresh simulation of the patient and condenses the judged dose into a
 * ProgramScore for ranking and reporting.
 */
#include "core/scoring/ProgramScore.h"

#include <algorithm>
#include <limits>

#include "core/app/Simulation.h"
#include "core/treatment/ProgramFile.h"

namespace beamlab::scoring {

// Starts from infinity so that any non-empty verdict lowers it; if none does, infinity is mapped
// to 0. Example: margins 0.10 and -0.05 give -0.05.
double SmallestRelativeMargin(const std::array<CriterionVerdict, 5>& verdicts) {
    double smallest = std::numeric_limits<double>::infinity();
    for (const CriterionVerdict& v : verdicts)
        if (!v.empty) smallest = std::min(smallest, v.relativeMargin());
    return smallest == std::numeric_limits<double>::infinity() ? 0.0 : smallest;
}

ProgramScore ScoreProgramFile(const Picture& patient, const std::filesystem::path& file) {
    ProgramScore score;
    score.path = file;
    score.file = file.filename().string();
    const Result<std::vector<TProgramStep>> read = ReadProgramFile(file);
    if (!read) {
        score.error = read.message();
        return score;
    }
    const std::vector<TProgramStep>& steps = *read;
    // An empty file loads as an empty program; scoring its untouched patient would rank zeros.
    if (steps.empty()) {
        score.error = file.string() + ": no steps";
        return score;
    }
    score.steps = int(steps.size());
    // Minutes are summed over every step; this total is the last ranking key.
    for (const TProgramStep& s : steps) score.totalMinutes += s.Minutes;

    // A fresh simulation per file: the next participant never inherits the previous one's dose.
    Simulation sim(patient);
    // The evaluation and verdicts are read only after evaluate(), which comes after the program
    // has run.
    sim.startUpHeadless();
    sim.setJuryMode(true);
    sim.replaceProgram(steps);
    sim.runProgramHeadless();
    sim.evaluate();
    score.evaluation = sim.evaluation().RegionEvaluation();
    score.verdicts = sim.evaluation().RegionVerdicts();
    score.criteriaMet = CriteriaMet(score.verdicts);
    score.smallestRelativeMargin = SmallestRelativeMargin(score.verdicts);
    return score;
}

}  // namespace beamlab::scoring
