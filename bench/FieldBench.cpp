// Speed of the hot paths: one dose-rate field, one evaluation with its curves.
#include <benchmark/benchmark.h>

#include "core/app/PatientAsset.h"
#include "core/app/Simulation.h"
#include "core/physics/DoseField.h"

namespace beamlab {
namespace {

Simulation& started() {
    static Simulation sim = [] {
        Simulation s(LoadPatientPicture());
        s.startUpHeadless();
        return s;
    }();
    return sim;
}

void setUp(Simulation& sim, int beamType, int slit, int anglePos) {
    TProgramStep step;
    step.BeamType = beamType;
    step.Slit = slit;
    step.AnglePos = anglePos;
    sim.LoadStep(step);
}

void DoseField_literal(benchmark::State& state) {
    Simulation& sim = started();
    setUp(sim, int(state.range(0)), int(state.range(1)), int(state.range(2)));
    const FieldInputs in = sim.fieldInputs();
    DoseGrid out;
    for (auto _ : state) {
        ComputeDoseRateFieldLiteral(in, out);
        benchmark::DoNotOptimize(out.cells().data());
    }
}
// beam type (0 = 6 MV, 2 = proton 150 MeV), slit mm, angle position
BENCHMARK(DoseField_literal)->ArgNames({"beam", "slit", "angle"})->Args({0, 30, 0})->Args({2, 30, 0})->Unit(benchmark::kMillisecond);

void EvaluationWithCurves(benchmark::State& state) {
    Simulation& sim = started();
    setUp(sim, 0, 30, 0);
    sim.setMinutes(10);
    sim.bitBtn1Click();
    while (sim.IrradiationRunning) sim.timer2Tick();
    for (auto _ : state) {
        sim.evaluate();
        benchmark::DoNotOptimize(sim.RegionEvaluation.maxRegionDose);
    }
}
BENCHMARK(EvaluationWithCurves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace beamlab
