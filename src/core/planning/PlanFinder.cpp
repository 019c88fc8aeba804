#include "core/planning/PlanFinder.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/app/Simulation.h"
#include "core/physics/TissueClasses.h"
#include "core/planning/BeamReduction.h"
#include "core/planning/CandidateBeams.h"
#include "core/planning/CandidateFields.h"
#include "core/planning/JuryRun.h"
#include "core/util/NumberFormat.h"

namespace beamlab::planning {
namespace {

using Clock = std::chrono::steady_clock;

// Gy kept between a limit and what the relaxation plans for, so that few whole-minute steps and
// the source placement of the real run still land on the right side.
constexpr std::array<double, 5> kRelaxationSafety{1.0, 1.0, 0.5, 0.5, 0.5};
// The whole-minute program is solved on the exact fields of its steps; only the float copy of
// them and the thinned other tissue differ from the run.
constexpr std::array<double, 5> kExactSafety{0.01, 0.01, 0.05, 0.01, 0.1};
constexpr int kRepairsPerBeamSet = 4;

std::string Fixed(double v, int decimals = 2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Orders outcomes: more criteria met, then the smaller sum of relative shortfalls.
double Badness(const std::array<CriterionVerdict, 5>& v) {
    double sum = 0;
    for (const CriterionVerdict& c : v) sum += std::max(0.0, -c.relativeMargin());
    return (5 - CriteriaMet(v)) * 1e6 + sum;
}

std::string StepText(const TProgramStep& s) {
    static const char* kinds[] = {"6 MV", "15 MV", "proton"};
    std::string t = std::string(kinds[std::clamp(s.BeamType, 0, 2)]) + " angle " + std::to_string(s.AnglePos) +
                    " cross " + std::to_string(s.CrossXPos) + "," + std::to_string(s.CrossYPos) + " slit " +
                    std::to_string(s.Slit);
    if (s.BeamType == kProton) t += " energy " + std::to_string(s.ProtonEnergy) + " spread " + std::to_string(s.Spread);
    return t + " minutes " + std::to_string(s.Minutes);
}

class Search {
public:
    Search(const Picture& patient, const PlanOptions& options)
        : m_options(options), m_start(Clock::now()), m_deadline(m_start + std::chrono::milliseconds(long(options.seconds * 1000))),
          m_started(patient) {
        m_started.startUpHeadless();
    }

    PlanResult run() {
        m_pixels = SelectPlanPixels(m_started.Regions, m_options.otherTissueStride);
        const std::vector<TProgramStep> steps = GenerateCandidates(m_started, m_pixels, m_options);
        m_columns = ComputeCandidateColumns(m_started, m_pixels, steps, m_options.threads);
        m_result.candidates = int(steps.size());
        note(std::to_string(steps.size()) + " candidate beams and their fields at " + std::to_string(m_pixels.size()) +
             " pixels");

        MinutesProblem relaxed = baseProblem();
        relaxed.safety = kRelaxationSafety;
        relaxed.pointStride = 4;
        std::vector<int> all(steps.size());
        for (std::size_t j = 0; j < all.size(); ++j) all[j] = int(j);
        UseBeams(relaxed, m_columns, all);
        relaxed.seconds = secondsLeft() * 0.5;
        m_result.relaxation = SolveMinutes(relaxed);
        noteRelaxation(m_result.relaxation, relaxed);
        if (!m_result.relaxation.solved) return finish();

        for (int attempt = 0; secondsLeft() > 0 && !m_result.met; ++attempt) {
            if (attempt > 0) {
                // A more careful relaxation leaves room for the whole minutes and the history.
                for (double& s : relaxed.safety) s += 0.5;
                relaxed.seconds = secondsLeft() * 0.5;
                const MinutesSolution again = SolveMinutes(relaxed);
                if (!again.solved) break;
                m_relaxedMinutes = again.minutes;
                note("relaxation with safety +" + Fixed(0.5 * attempt, 1) + " Gy: objective " + Fixed(again.objective));
            } else {
                m_relaxedMinutes = m_result.relaxation.minutes;
            }
            relaxed.seconds = secondsLeft() * 0.5;
            const ReducedBeams reduced = ReduceBeams(m_columns, relaxed, m_relaxedMinutes, m_options.maxSteps);
            if (!reduced.solution.solved || reduced.beams.empty()) {
                note("reduction to " + std::to_string(m_options.maxSteps) + " beams gave no solution");
                continue;
            }
            note("reduced to " + std::to_string(reduced.beams.size()) + " beams in " + std::to_string(reduced.solves) +
                 " solves; shortfall " + Fixed(*std::max_element(reduced.solution.shortfall.begin(), reduced.solution.shortfall.end())) + " Gy");
            wholeMinutes(reduced);
        }
        return finish();
    }

private:
    MinutesProblem baseProblem() const {
        MinutesProblem p;
        p.pixels = &m_pixels;
        p.criteria = m_options.criteria;
        return p;
    }

    double secondsLeft() const { return std::chrono::duration<double>(m_deadline - Clock::now()).count(); }

    void note(const std::string& line) { m_result.log.push_back("[" + Fixed(SecondsSince(m_start), 1) + " s] " + line); }

    void noteRelaxation(const MinutesSolution& s, const MinutesProblem& p) {
        if (!s.solved) {
            note("the relaxation over all candidates found no solution in time");
            return;
        }
        note("relaxation over all candidates: objective " + Fixed(s.objective) + ", " + std::to_string(s.rows) +
             " rows, " + std::to_string(s.rounds) + " rounds");
        for (int r = 0; r < kRegionCount; ++r) {
            const std::string name = CriterionName(r, p.criteria[std::size_t(r)]);
            if (s.shortfall[std::size_t(r)] > 1e-6)
                note("  binds: " + name + " cannot be met by any mix of the candidates; short by " +
                     Fixed(s.shortfall[std::size_t(r)]) + " Gy");
            else if (s.price[std::size_t(r)] > 1e-9)
                note("  binds: " + name + ", objective falls by " + Fixed(s.price[std::size_t(r)], 4) +
                     " per Gy its limit is eased");
        }
    }

    // Whole minutes on the fields the jury's run really uses, then repairs of what the run fails.
    void wholeMinutes(const ReducedBeams& reduced) {
        std::vector<TProgramStep> program;
        for (std::size_t k = 0; k < reduced.beams.size(); ++k) {
            TProgramStep s = m_columns.steps[std::size_t(reduced.beams[k])];
            s.Minutes = std::clamp(int(std::lround(reduced.solution.minutes[k])), 1, 100);
            program.push_back(s);
        }
        CandidateColumns exact;
        for (const DoseGrid& field : JuryStepFields(m_started, program)) AppendColumn(field, m_pixels, exact);
        std::vector<int> all(program.size());
        for (std::size_t j = 0; j < all.size(); ++j) all[j] = int(j);
        MinutesProblem whole = baseProblem();
        UseBeams(whole, exact, all);
        whole.integer = true;
        whole.minMinutes = 1;
        whole.safety = kExactSafety;
        for (int repair = 0; repair < kRepairsPerBeamSet && secondsLeft() > 0; ++repair) {
            whole.seconds = std::max(0.5, secondsLeft() * 0.5);
            const MinutesSolution s = SolveMinutes(whole);
            if (!s.solved) {
                note("  whole minutes: no solution in time");
                return;
            }
            for (std::size_t k = 0; k < program.size(); ++k)
                program[k].Minutes = std::clamp(int(std::lround(s.minutes[k])), 1, 100);
            const JuryOutcome run = RunAsJury(m_started, program, m_options.criteria);
            note("  whole minutes (shortfall " + Fixed(*std::max_element(s.shortfall.begin(), s.shortfall.end())) +
                 " Gy), jury run: " + std::to_string(CriteriaMet(run.verdicts)) + " of 5 met");
            consider(program, run);
            if (run.allMet()) return;
            if (s.feasible() == false && repair > 0) return;  // these beams cannot do it in whole minutes
            for (int r = 0; r < kRegionCount; ++r)
                if (!run.verdicts[std::size_t(r)].met) whole.safety[std::size_t(r)] += -run.verdicts[std::size_t(r)].margin + 0.05;
        }
    }

    void consider(const std::vector<TProgramStep>& program, const JuryOutcome& run) {
        if (!m_result.program.empty() && Badness(run.verdicts) >= Badness(m_result.verdicts)) return;
        m_result.program = program;
        m_result.verdicts = run.verdicts;
        m_result.met = run.allMet();
    }

    PlanResult finish() {
        m_result.seconds = SecondsSince(m_start);
        if (m_result.program.empty()) {
            m_result.verdicts = RunAsJury(m_started, {}, m_options.criteria).verdicts;
        }
        note(m_result.met ? "found a program that the jury's run confirms" : "no program within the limits meets every criterion");
        return m_result;
    }

    PlanOptions m_options;
    Clock::time_point m_start, m_deadline;
    Simulation m_started;
    PlanPixels m_pixels;
    CandidateColumns m_columns;
    std::vector<double> m_relaxedMinutes;
    PlanResult m_result;
};

}  // namespace

PlanResult FindPlan(const Picture& patient, const PlanOptions& options) { return Search(patient, options).run(); }

std::string PlanReport(const PlanResult& result, const PlanOptions& options) {
    std::string s = "Plan search: at most " + std::to_string(options.maxSteps) + " steps, beams";
    static const char* kinds[] = {"6mv", "15mv", "proton"};
    for (int k = 0; k < 3; ++k)
        if (options.beamKinds[std::size_t(k)]) s += std::string(" ") + kinds[k];
    s += ", " + Fixed(options.seconds, 0) + " s allowed, " + Fixed(result.seconds, 1) + " s used\n";
    s += "Objective: the sum of the mean doses of the organs at risk and the other tissue (Gy), then " +
         formatGeneral(kMinuteWeight) + " per minute.\n\n";
    for (const std::string& line : result.log) s += line + "\n";
    s += "\n";
    s += result.met ? "RESULT: the jury's run meets all five criteria.\n" : "RESULT: no program within the limits meets all five criteria; the best found:\n";
    for (std::size_t k = 0; k < result.program.size(); ++k) s += "  step " + std::to_string(k + 1) + ": " + StepText(result.program[k]) + "\n";
    for (int r = 0; r < kRegionCount; ++r) {
        const CriterionVerdict& v = result.verdicts[std::size_t(r)];
        s += "  " + CriterionName(r, options.criteria[std::size_t(r)]) + ": " + Fixed(v.value, 3) + " Gy, " +
             (v.met ? "met" : "NOT met") + ", margin " + Fixed(v.margin, 3) + " Gy\n";
    }
    return s;
}

}  // namespace beamlab::planning
