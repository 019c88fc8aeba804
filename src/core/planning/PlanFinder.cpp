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
// The integer program chooses the steps among this many times the step limit.
constexpr int kPoolFactor = 2;

// Without the process locale: a window in Hungarian would otherwise log decimal commas.
std::string Fixed(double v, int decimals = 2) {
    return formatFixed(v, 0, decimals);
}

double MaxOf(const std::array<double, 5>& v) {
    return *std::max_element(v.begin(), v.end());
}

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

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
        : m_options(options),
          m_start(Clock::now()),
          m_deadline(m_start + std::chrono::milliseconds(long(options.seconds * 1000))),
          m_started(patient) {
        m_started.startUpHeadless();
    }

    PlanResult run() {
        m_pixels = SelectPlanPixels(m_started.filter().Regions(), m_options.otherTissueStride);
        const std::vector<TProgramStep> steps = GenerateCandidates(m_started, m_pixels, m_options);
        m_columns = ComputeCandidateColumns(m_started, m_pixels, steps, m_options.threads, m_options.cancel);
        if (cancelled()) return finish();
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

        m_impossible = ProvenImpossible(m_result.relaxation, relaxed);
        for (int attempt = 0; secondsLeft() > 0 && !m_result.met && !(m_impossible && attempt > 0); ++attempt) {
            if (attempt > 0) {
                // The criteria the best run misses get a wider berth in the next relaxation, so that
                // whole minutes and the source's history stay on the right side.
                std::string widened;
                for (int r = 0; r < kRegionCount; ++r)
                    if (!m_result.verdicts[std::size_t(r)].met) {
                        relaxed.safety[std::size_t(r)] = 2 * relaxed.safety[std::size_t(r)] + 0.5;
                        widened += " " + std::string(kRegionNamesEnglish[std::size_t(r)]) + " " +
                                   Fixed(relaxed.safety[std::size_t(r)], 1) + " Gy";
                    }
                relaxed.seconds = secondsLeft() * 0.5;
                const MinutesSolution again = SolveMinutes(relaxed);
                if (!again.solved) break;
                m_relaxedMinutes = again.minutes;
                note("relaxation with safety" + widened + ": objective " + Fixed(again.objective));
            } else {
                m_relaxedMinutes = m_result.relaxation.minutes;
            }
            relaxed.seconds = secondsLeft() * 0.4;
            const ReducedBeams reduced =
                ReduceBeams(m_columns, relaxed, m_relaxedMinutes, m_options.maxSteps, kPoolFactor * m_options.maxSteps);
            if (reduced.solution.solved && !reduced.beams.empty())
                note("reduced to " + std::to_string(reduced.beams.size()) + " beams in " +
                     std::to_string(reduced.solves) + " solves (shortfall " + Fixed(MaxOf(reduced.solution.shortfall)) +
                     " Gy), a pool of " + std::to_string(reduced.pool.size()) + " kept");
            else
                note("the reduction to " + std::to_string(m_options.maxSteps) + " beams ran out of time; a pool of " +
                     std::to_string(reduced.pool.size()) + " kept");
            wholeMinutes(reduced);
        }
        return finish();
    }

private:
    MinutesProblem baseProblem() const {
        MinutesProblem p;
        p.cancel = m_options.cancel;
        p.pixels = &m_pixels;
        p.criteria = m_options.criteria;
        return p;
    }

    bool cancelled() const { return m_options.cancel && m_options.cancel->load(); }

    // A cancelled search has no time left, so every loop that watches the clock ends.
    double secondsLeft() const {
        return cancelled() ? -1.0 : std::chrono::duration<double>(m_deadline - Clock::now()).count();
    }

    void note(const std::string& line) {
        m_result.log.push_back("[" + Fixed(SecondsSince(m_start), 1) + " s] " + line);
        if (m_options.progress) m_options.progress(m_result.log.back());
    }

    // When the relaxation falls short, the least shortfall of the per-pixel criteria, without
    // safety or objective, decides whether any mix of the candidates meets them together.
    bool ProvenImpossible(const MinutesSolution& s, const MinutesProblem& p) {
        if (MaxOf(s.shortfall) <= 1e-6) return false;
        MinutesProblem least = p;
        least.shortfallOnly = true;
        least.safety = {};
        least.seconds = secondsLeft() * 0.3;
        const MinutesSolution l = SolveMinutes(least);
        double worst = 0;
        for (int r = 0; r < kRegionCount; ++r)
            if (JudgedPerPixel(r, p.criteria[std::size_t(r)])) worst = std::max(worst, l.shortfall[std::size_t(r)]);
        if (!l.solved || worst <= 1e-6) return false;
        std::string which;
        for (int r = 0; r < kRegionCount; ++r)
            if (JudgedPerPixel(r, p.criteria[std::size_t(r)]) && l.shortfall[std::size_t(r)] > 1e-6)
                which += (which.empty() ? "" : ", ") + CriterionName(r, p.criteria[std::size_t(r)]) + " short by " +
                         Fixed(l.shortfall[std::size_t(r)]) + " Gy";
        note("  no mix of the candidates meets the criteria together; the least shortfall: " + which +
             "; one program is still tried");
        return true;
    }

    void noteRelaxation(const MinutesSolution& s, const MinutesProblem& p) {
        if (!s.solved) {
            note("the relaxation over all candidates found no solution in time");
            return;
        }
        note("relaxation over all candidates: objective " + Fixed(s.objective) + ", " + std::to_string(s.rows) +
             " rows, " + std::to_string(s.rounds) + " rounds" +
             (s.complete ? "" : " (time ran out before every tumour and organ pixel had its row)"));
        for (int r = 0; r < kRegionCount; ++r) {
            const std::string name = CriterionName(r, p.criteria[std::size_t(r)]);
            if (s.shortfall[std::size_t(r)] > 1e-6)
                note("  binds: " + name + " cannot be met by the relaxation (with " +
                     Fixed(p.safety[std::size_t(r)], 1) + " Gy safety" +
                     (JudgedPerPixel(r, p.criteria[std::size_t(r)])
                          ? ""
                          : ", the mean of the hottest part held to the limit") +
                     "); short by " + Fixed(s.shortfall[std::size_t(r)]) + " Gy");
            else if (s.price[std::size_t(r)] > 1e-9)
                note("  binds: " + name + ", objective falls by " + Fixed(s.price[std::size_t(r)], 4) +
                     " per Gy its limit is eased");
        }
    }

    // The steps of candidates `beams` with minutes, in that order.
    std::vector<TProgramStep> Program(const std::vector<int>& beams, const std::vector<double>& minutes) const {
        std::vector<TProgramStep> program;
        for (std::size_t k = 0; k < beams.size(); ++k) {
            TProgramStep s = m_columns.steps[std::size_t(beams[k])];
            s.Minutes = std::clamp(int(std::lround(k < minutes.size() ? minutes[k] : 1.0)), 1, 100);
            program.push_back(s);
        }
        return program;
    }

    // The problem over the fields the jury's run of `program` irradiates with, in whole minutes.
    MinutesProblem ExactProblem(const std::vector<TProgramStep>& program, CandidateColumns& exact) const {
        exact = CandidateColumns();
        for (const DoseGrid& field : JuryStepFields(m_started, program)) AppendColumn(field, m_pixels, exact);
        std::vector<int> all(exact.values.size());
        for (std::size_t j = 0; j < all.size(); ++j) all[j] = int(j);
        MinutesProblem p = baseProblem();
        UseBeams(p, exact, all);
        p.integer = true;
        p.safety = kExactSafety;
        p.pointStride = 4;
        p.volumeStride = 2;
        p.seconds = std::max(0.5, secondsLeft() * 0.4);
        return p;
    }

    // Whole minutes for at most maxSteps beams: chosen from the pool by an integer program on the
    // fields of the pool's run, then solved again on the fields of the chosen steps' own run and
    // repaired until the jury's run meets the criteria.
    void wholeMinutes(const ReducedBeams& reduced) {
        std::vector<int> beams = reduced.beams;
        if (!reduced.solution.solved || int(beams.size()) > m_options.maxSteps) {
            beams = reduced.pool;
            beams.resize(std::min(beams.size(), std::size_t(m_options.maxSteps)));
        }
        if (beams.empty()) return;
        std::vector<TProgramStep> program =
            Program(beams, reduced.solution.solved ? reduced.solution.minutes : std::vector<double>());
        judge(program, "rounded minutes of the reduction");
        // A program that already meets everything still gets whole minutes from the integer
        // program on its own fields, which may give less healthy-tissue dose.
        if (m_impossible) return;
        const bool roundedMet = m_lastRun.allMet();

        CandidateColumns exact;
        if (!roundedMet && reduced.pool.size() > beams.size() && secondsLeft() > 0) {
            const std::vector<TProgramStep> poolProgram = Program(reduced.pool, {});
            MinutesProblem choose = ExactProblem(poolProgram, exact);
            choose.maxBeams = m_options.maxSteps;
            const MinutesSolution s = SolveMinutes(choose);
            if (s.solved) {
                program.clear();
                for (std::size_t k = 0; k < poolProgram.size(); ++k)
                    if (s.minutes[k] >= 0.5) {
                        program.push_back(poolProgram[k]);
                        program.back().Minutes = std::clamp(int(std::lround(s.minutes[k])), 1, 100);
                    }
                note("  chose " + std::to_string(program.size()) + " of the pool's " +
                     std::to_string(poolProgram.size()) + " beams in whole minutes (shortfall " +
                     Fixed(MaxOf(s.shortfall)) + " Gy)");
                judge(program, "chosen steps");
                if (m_result.met || program.empty()) return;
            }
        }
        // A step may lose all its minutes; it then leaves the program, which changes the source's
        // history for the steps after it, so the fields are taken again from the shorter run.
        MinutesProblem whole = ExactProblem(program, exact);
        for (int repair = 0; repair < kRepairsPerBeamSet && secondsLeft() > 0 && !program.empty(); ++repair) {
            whole.seconds = std::max(0.5, secondsLeft() * 0.4);
            const MinutesSolution s = SolveMinutes(whole);
            if (!s.solved) {
                note("  whole minutes: no solution in time");
                return;
            }
            std::vector<TProgramStep> next;
            for (std::size_t k = 0; k < program.size(); ++k)
                if (s.minutes[k] >= 0.5) {
                    next.push_back(program[k]);
                    next.back().Minutes = std::clamp(int(std::lround(s.minutes[k])), 1, 100);
                }
            const bool dropped = next.size() != program.size();
            program = next;
            const JuryOutcome& run = judge(
                program, "whole minutes on the run's own fields (shortfall " + Fixed(MaxOf(s.shortfall)) + " Gy)");
            if (run.allMet()) return;
            if (!s.feasible() && repair > 0 && !dropped) return;  // these beams cannot do it in whole minutes
            // What the run misses, the next solve keeps clear of.
            std::array<double, 5> safety = whole.safety;
            for (int r = 0; r < kRegionCount; ++r)
                if (!run.verdicts[std::size_t(r)].met)
                    safety[std::size_t(r)] += -run.verdicts[std::size_t(r)].margin + 0.05;
            if (dropped) whole = ExactProblem(program, exact);
            whole.safety = safety;
        }
    }

    const JuryOutcome& judge(const std::vector<TProgramStep>& program, const std::string& what) {
        m_lastRun = RunAsJury(m_started, program, m_options.criteria);
        std::string failed;
        for (int r = 0; r < kRegionCount; ++r)
            if (!m_lastRun.verdicts[std::size_t(r)].met)
                failed += std::string(failed.empty() ? "; fails " : ", ") +
                          std::string(kRegionNamesEnglish[std::size_t(r)]) + " by " +
                          Fixed(-m_lastRun.verdicts[std::size_t(r)].margin) + " Gy";
        note("  " + what + ", " + std::to_string(program.size()) + " steps: the jury's run meets " +
             std::to_string(CriteriaMet(m_lastRun.verdicts)) + " of 5" + failed + "; objective " +
             Fixed(HealthyObjective(program, m_lastRun.dose), 3));
        consider(program, m_lastRun);
        return m_lastRun;
    }

    // The objective of MinutesProblem, read from the run's dose.
    double HealthyObjective(const std::vector<TProgramStep>& program, const DoseGrid& dose) const {
        std::array<double, 5> sum{};
        const std::vector<double>& cells = dose.cells();
        for (std::size_t c = 0; c < cells.size(); ++c)
            if (const int r = m_pixels.regionOfCell[c]; r >= 0) sum[std::size_t(r)] += cells[c];
        double objective = 0;
        for (int r : {kOrganAtRisk1, kOrganAtRisk2, kOtherTissue})
            if (m_pixels.regionCount[std::size_t(r)])
                objective += sum[std::size_t(r)] / m_pixels.regionCount[std::size_t(r)];
        for (const TProgramStep& s : program) objective += kMinuteWeight * s.Minutes;
        return objective;
    }

    void consider(const std::vector<TProgramStep>& program, const JuryOutcome& run) {
        const double objective = HealthyObjective(program, run.dose);
        if (!m_result.program.empty()) {
            const bool better = run.allMet() && m_result.met ? objective < m_result.objective
                                                             : Badness(run.verdicts) < Badness(m_result.verdicts);
            if (!better) return;
        }
        m_result.program = program;
        m_result.verdicts = run.verdicts;
        m_result.met = run.allMet();
        m_result.objective = objective;
    }

    PlanResult finish() {
        m_result.cancelled = cancelled();
        m_result.seconds = SecondsSince(m_start);
        if (m_result.program.empty()) {
            m_result.verdicts = RunAsJury(m_started, {}, m_options.criteria).verdicts;
        }
        note(std::string(m_result.cancelled ? "cancelled; " : "") +
             (m_result.met ? "found a program that the jury's run confirms, objective " + Fixed(m_result.objective, 3)
                           : "found no program within the limits that meets every criterion"));
        return m_result;
    }

    PlanOptions m_options;
    Clock::time_point m_start, m_deadline;
    Simulation m_started;
    PlanPixels m_pixels;
    CandidateColumns m_columns;
    std::vector<double> m_relaxedMinutes;
    JuryOutcome m_lastRun;
    bool m_impossible = false;  // the relaxation proves that no program meets every criterion
    PlanResult m_result;
};

}  // namespace

PlanResult FindPlan(const Picture& patient, const PlanOptions& options) {
    PlanResult result = Search(patient, options).run();
    // The window searches on a thread that ends right after: nothing of the solver may stay behind.
    ReleaseSolverMemory();
    return result;
}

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
    s += result.met ? "RESULT: the jury's run meets all five criteria.\n"
                    : "RESULT: found no program within the limits that meets all five criteria; the best found:\n";
    for (std::size_t k = 0; k < result.program.size(); ++k)
        s += "  step " + std::to_string(k + 1) + ": " + StepText(result.program[k]) + "\n";
    for (int r = 0; r < kRegionCount; ++r) {
        const CriterionVerdict& v = result.verdicts[std::size_t(r)];
        s += "  " + CriterionName(r, options.criteria[std::size_t(r)]) + ": " + Fixed(v.value, 3) + " Gy, " +
             (v.met ? "met" : "NOT met") + ", margin " + Fixed(v.margin, 3) + " Gy\n";
    }
    return s;
}

}  // namespace beamlab::planning
