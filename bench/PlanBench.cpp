// Speed of the plan finder on the shipped patient with the default limits: the candidate beams
// and their fields, the relaxation over all of them, and the whole search (target: 60 s).
// Process CPU time is reported beside the wall time, since the fields are computed on two threads.
//
//   beamlab-plan-bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include "core/app/PatientAsset.h"
#include "core/planning/BeamReduction.h"
#include "core/planning/CandidateBeams.h"
#include "core/planning/CandidateFields.h"
#include "core/planning/PlanFinder.h"

namespace beamlab {
namespace {
using namespace planning;

struct Prepared {
    Simulation started{LoadPatientPicture()};
    PlanOptions options;
    PlanPixels pixels;
    std::vector<TProgramStep> steps;
    Prepared() {
        started.startUpHeadless();
        pixels = SelectPlanPixels(started.filter().Regions(), options.otherTissueStride);
        steps = GenerateCandidates(started, pixels, options);
    }
};

void Plan_candidateFields(benchmark::State& state) {
    Prepared p;
    for (auto _ : state) {
        const auto steps = GenerateCandidates(p.started, p.pixels, p.options);
        const CandidateColumns columns = ComputeCandidateColumns(p.started, p.pixels, steps, p.options.threads);
        benchmark::DoNotOptimize(columns.values.data());
    }
    state.counters["candidates"] = double(p.steps.size());
}

void Plan_relaxation(benchmark::State& state) {
    Prepared p;
    const CandidateColumns columns = ComputeCandidateColumns(p.started, p.pixels, p.steps, p.options.threads);
    std::vector<int> all(p.steps.size());
    for (std::size_t j = 0; j < all.size(); ++j) all[j] = int(j);
    MinutesSolution s;
    for (auto _ : state) {
        MinutesProblem problem;
        problem.pixels = &p.pixels;
        problem.safety = {1.0, 1.0, 0.5, 0.5, 0.5};
        problem.pointStride = 4;
        problem.seconds = 60;
        UseBeams(problem, columns, all);
        s = SolveMinutes(problem);
    }
    state.counters["rows"] = s.rows;
    state.counters["feasible"] = s.feasible();
}

void Plan_wholeSearch(benchmark::State& state) {
    const Picture patient = LoadPatientPicture();
    PlanResult result;
    for (auto _ : state) result = FindPlan(patient, PlanOptions());
    state.counters["met"] = result.met;
    state.counters["steps"] = double(result.program.size());
    state.counters["objective"] = result.objective;
}

BENCHMARK(Plan_candidateFields)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(Plan_relaxation)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(Plan_wholeSearch)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
}  // namespace beamlab
