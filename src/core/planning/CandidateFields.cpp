/*
 * Turns each candidate step's dose-rate field into a column: float values at the plan's pixels
 * plus the mean over each counted region. ComputeCandidateColumns sizes every slot first, then
 * hands the steps round-robin to up to 16 threads. Each thread works on its own copy of the
 * started simulation and writes only its own slots, so the threads share no written state.
 */
#include "core/planning/CandidateFields.h"

#include <algorithm>
#include <thread>

namespace beamlab::planning {
namespace {

std::vector<float> ValuesAt(const DoseGrid& field, const PlanPixels& pixels) {
    std::vector<float> v(pixels.cells.size());
    const std::vector<double>& cells = field.cells();
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = float(cells[std::size_t(pixels.cells[k])]);
    return v;
}

std::array<double, 5> RegionMeans(const DoseGrid& field, const PlanPixels& pixels) {
    std::array<double, 5> sum{};
    const std::vector<double>& cells = field.cells();
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // A negative region marks a cell that no region counts; a region with no pixels keeps a
        // mean of zero.
        const int r = pixels.regionOfCell[c];
        if (r >= 0) sum[std::size_t(r)] += cells[c];
    }
    for (std::size_t r = 0; r < sum.size(); ++r)
        if (pixels.regionCount[r]) sum[r] /= pixels.regionCount[r];
    return sum;
}

}  // namespace

void FirstStepField(const Simulation& started, Simulation& work, const TProgramStep& step) {
    // The source's placement starts from where the last placement left it, so every candidate
    // starts from the state a jury run starts from.
    work = started;
    work.LoadStep(step);
}

void AppendColumn(const DoseGrid& field, const PlanPixels& pixels, CandidateColumns& columns) {
    columns.values.push_back(ValuesAt(field, pixels));
    columns.regionMeans.push_back(RegionMeans(field, pixels));
}

CandidateColumns ComputeCandidateColumns(const Simulation& started, const PlanPixels& pixels,
                                         const std::vector<TProgramStep>& steps, int threads,
                                         const std::atomic<bool>* cancel) {
    CandidateColumns columns;
    columns.steps = steps;
    columns.values.resize(steps.size());
    columns.regionMeans.resize(steps.size());
    const int cores = int(std::thread::hardware_concurrency());
    // hardware_concurrency may report 0; the clamp keeps at least one worker and at most 16.
    const int workers = std::clamp(threads > 0 ? threads : cores, 1, 16);
    auto work = [&](int first) {
        Simulation sim = started;
        // Worker w takes steps w, w + workers, and so on: with 3 workers, worker 1 computes steps
        // 1, 4, 7 and so on.
        for (std::size_t j = std::size_t(first); j < steps.size(); j += std::size_t(workers)) {
            // A cancelled worker stops and leaves its remaining slots empty.
            if (cancel && cancel->load()) return;
            FirstStepField(started, sim, steps[j]);
            columns.values[j] = ValuesAt(sim.beam().DoseRate(), pixels);
            columns.regionMeans[j] = RegionMeans(sim.beam().DoseRate(), pixels);
        }
    };
    std::vector<std::thread> pool;
    for (int w = 1; w < workers; ++w) pool.emplace_back(work, w);
    // The calling thread does worker 0's share itself before it joins the others.
    work(0);
    for (std::thread& t : pool) t.join();
    return columns;
}

}  // namespace beamlab::planning
