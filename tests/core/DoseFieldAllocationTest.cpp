// A field evaluation must not touch the heap: every beam change ends in one. This program
// links the benchmark's counting allocation functions, so it runs as a test binary of its own.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "TestSupport.h"
#include "core/display/RoomView.h"
#include "core/physics/DoseFieldEngine.h"
#include "core/physics/DoseFieldFast.h"

namespace beamlab {
namespace {

TEST(DoseFieldEngine, EvaluatesWithoutAllocating) {
    auto sim = test::freshSimulation();
    DoseFieldEngine engine;
    DoseGrid grid;
    long long during = 0;
    int evaluations = 0;
    for (const int beam : {kPhoton6MV, kProton})
        for (const int angle : {-180, -135, 0, 45, 135, 180})
            for (const int slit : {5, 30}) {
                TProgramStep step;
                step.BeamType = beam;
                step.AnglePos = angle;
                step.Slit = slit;
                step.CrossXPos = ViewGeometry::kCrossReach + (angle == 45 ? 215 : 0);
                sim->LoadStep(step);  // may allocate: texts, curves
                const FieldInputs in = sim->fieldInputs();
                const long long before = bench::allocationCount();
                ComputeDoseRateField(in, grid, engine);
                during += bench::allocationCount() - before;
                ++evaluations;
                ASSERT_FALSE(engine.lastStats().literal);
                ASSERT_GT(engine.lastStats().fanPixels, 0);
            }
    EXPECT_EQ(evaluations, 24);
    EXPECT_EQ(during, 0) << "heap allocations in " << evaluations << " evaluations, the first included";
    // The count is real: the convenience form builds a workspace of its own.
    const long long before = bench::allocationCount();
    ComputeDoseRateField(sim->fieldInputs(), grid);
    EXPECT_GT(bench::allocationCount(), before);
}

}  // namespace
}  // namespace beamlab
