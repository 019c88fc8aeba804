#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/planning/MinutesLp.h"
#include "core/planning/PlanOptions.h"
#include "core/treatment/ProgramStep.h"
#include "core/util/Picture.h"

namespace beamlab::planning {

/// What the finder found and how.
struct PlanResult {
    bool met = false;                            ///< the jury's run of `program` meets every criterion
    std::vector<TProgramStep> program;           ///< the best program found (may be empty)
    std::array<CriterionVerdict, 5> verdicts{};  ///< JudgeDose of the jury's run of `program`
    double objective = 0;                        ///< the healthy-tissue objective of the jury's run of `program`
    int candidates = 0;
    MinutesSolution relaxation;    ///< the minutes over all candidates, no step limit
    std::vector<std::string> log;  ///< what was tried, one line each
    double seconds = 0;            ///< wall-clock time of the search
    bool cancelled = false;        ///< options.cancel ended the search early
};

/// Searches a program of at most options.maxSteps steps for the patient picture whose jury run
/// meets options.criteria, with the least healthy-tissue dose the method finds (see
/// MinutesProblem). Every program it reports has been run as the jury runs it and judged.
PlanResult FindPlan(const Picture& patient, const PlanOptions& options);

/// The text of plan.txt: the options, what was tried, the relaxation's verdict on which criterion
/// binds, and the program with its five criterion values.
std::string PlanReport(const PlanResult& result, const PlanOptions& options);

}  // namespace beamlab::planning
