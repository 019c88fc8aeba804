// Speed of the hot paths: the dose-rate field (literal and fast, pair by pair), the outline, one
// evaluation with its curves and one redraw of the room view.
//
//   beamlab-bench --benchmark_filter=DoseField --benchmark_repetitions=10
//                 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// (bench/field_ratios.py runs exactly this and prints the ratio of each pair.)
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "core/app/PatientAsset.h"
#include "core/app/Simulation.h"
#include "core/physics/DoseField.h"
#include "core/physics/DoseFieldFast.h"

namespace beamlab {
namespace {

// A fresh simulation with one step loaded: the source placement depends on the placements before
// it, so every run starts from the start-up state and both variants of a pair see the same beam.
std::unique_ptr<Simulation> simulationAt(int beamType, int slit, int anglePos) {
    auto sim = std::make_unique<Simulation>(LoadPatientPicture());
    sim->startUpHeadless();
    TProgramStep step;
    step.BeamType = beamType;
    step.Slit = slit;
    step.AnglePos = anglePos;
    step.ProtonEnergy = 150;
    sim->LoadStep(step);
    return sim;
}

void DoseField_literal(benchmark::State& state) {
    const auto sim = simulationAt(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    const FieldInputs in = sim->fieldInputs();
    DoseGrid out;
    for (auto _ : state) {
        ComputeDoseRateFieldLiteral(in, out);
        benchmark::DoNotOptimize(out.cells().data());
    }
}

void DoseField_fast(benchmark::State& state) {
    const auto sim = simulationAt(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    const FieldInputs in = sim->fieldInputs();
    DoseGrid out;
    DoseFieldEngine engine;
    const long long allocationsBefore = bench::allocationCount();
    for (auto _ : state) {
        ComputeDoseRateField(in, out, engine);
        benchmark::DoNotOptimize(out.cells().data());
    }
    const long long allocations = bench::allocationCount() - allocationsBefore;
    const DoseFieldEngine::Stats& s = engine.lastStats();
    state.counters["allocs/eval"] = double(allocations) / double(state.iterations());
    state.counters["fan_px"] = s.fanPixels;
    state.counters["tests/px"] = s.fanPixels ? double(s.edgeTests) / s.fanPixels : 0.0;
    state.counters["literal_px"] = s.borderlinePixels + s.outOfIndexPixels;
    state.counters["edges"] = s.indexedEdges;
    state.counters["entries"] = s.entries;
}

// The pairs, registered side by side so that each literal run sits next to its fast twin; both
// take the same arguments, so their names differ only in literal / fast.
int registerFieldPairs() {
    for (const int beam : {0, 2})             // 6 MV, proton 150 MeV
        for (const int slit : {5, 30})        // mm
            for (const int angle : {0, 135})  // angle bar position
                for (const auto& [name, fn] :
                     {std::pair{"DoseField_literal", &DoseField_literal}, std::pair{"DoseField_fast", &DoseField_fast}})
                    benchmark::RegisterBenchmark(name, fn)
                        ->ArgNames({"beam", "slit", "angle"})
                        ->Args({beam, slit, angle})
                        ->Unit(benchmark::kMillisecond);
    return 0;
}
const int fieldPairsRegistered = registerFieldPairs();

void ContourBuild(benchmark::State& state) {
    const auto sim = simulationAt(0, 5, 0);
    for (auto _ : state) {
        Contour c = BuildContour(sim->filter().shownPatient());
        benchmark::DoNotOptimize(c.count);
    }
}
BENCHMARK(ContourBuild)->Unit(benchmark::kMillisecond);

// One beam change as the window runs it: field, overlay painting and view bookkeeping.
void BeamEvaluation(benchmark::State& state) {
    const auto sim = simulationAt(0, 30, 0);
    for (auto _ : state) {
        sim->evaluateBeam();
        benchmark::DoNotOptimize(sim->ScaleMax());
    }
}
BENCHMARK(BeamEvaluation)->Unit(benchmark::kMillisecond);

void EvaluationWithCurves(benchmark::State& state) {
    const auto sim = simulationAt(0, 30, 0);
    sim->setMinutes(10);
    sim->startIrradiation();
    while (sim->irradiation().IrradiationRunning()) sim->countdownTick();
    for (auto _ : state) {
        sim->evaluate();
        benchmark::DoNotOptimize(sim->evaluation().RegionEvaluation().maxRegionDose);
    }
}
BENCHMARK(EvaluationWithCurves)->Unit(benchmark::kMillisecond);

// The raster part of a view redraw: patient, overlay blended at the visibility, legend bar.
void ViewRedraw(benchmark::State& state) {
    const auto sim = simulationAt(0, 30, 0);
    Picture view, legend;
    for (auto _ : state) {
        sim->renderView(view, legend);
        benchmark::DoNotOptimize(view.data());
    }
}
BENCHMARK(ViewRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace beamlab
