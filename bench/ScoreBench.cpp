// Speed of the jury's scoring: a whole competition (40 participants, 2 programs of 5 steps each,
// with the evaluation pictures) sequential and on every core, one program alone per step, and
// one evaluation picture.
//
//   beamlab-score-bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <thread>

#include "HeadlessGui.h"
#include "ScoreCommand.h"
#include "core/app/PatientAsset.h"
#include "core/scoring/CompetitionScoring.h"
#include "core/treatment/ProgramFile.h"
#include "render/EvaluationPicture.h"
#include "render/ScoreFiles.h"

namespace beamlab {
namespace {
namespace fs = std::filesystem;

constexpr int kParticipants = 40;
constexpr int kStepsPerProgram = 5;

// Five steps that differ per participant and program, photons and protons mixed, as hand-made
// plans do.
std::vector<TProgramStep> ProgramOf(int participant, int program) {
    std::vector<TProgramStep> steps;
    for (int k = 0; k < kStepsPerProgram; ++k) {
        const int angle = -180 + (participant * 37 + program * 53 + k * 71) % 360;
        const int beam = (participant + k + program) % 3;
        steps.push_back({beam, 202 + (k % 2) * 74, 198 - (k % 2) * 44, angle, 10 + (k * 4 + participant) % 20,
                         70 + (participant * 13 + k * 29) % 170, k % 5, 1 + (participant + k) % 6});
    }
    return steps;
}

// CPU seconds of every thread of the process so far: the workers' time, which the benchmark's own
// CPU column (the main thread's) leaves out.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

class Competition {
public:
    Competition() : m_root(fs::temp_directory_path() / "beamlab-score-bench") {
        fs::remove_all(m_root);
        for (int p = 0; p < kParticipants; ++p) {
            const fs::path folder = m_root / "in" / ("P" + std::to_string(100 + p).substr(1));
            fs::create_directories(folder);
            for (int f = 0; f < 2; ++f)
                if (!WriteProgramFile(folder / ("0" + std::to_string(f + 1) + ".sug"), ProgramOf(p, f)))
                    throw std::runtime_error("cannot write the benchmark's competition");
        }
    }
    ~Competition() { fs::remove_all(m_root); }
    fs::path root() const { return m_root / "in"; }
    fs::path out() const { return m_root / "out"; }

private:
    fs::path m_root;
};

void ScoreCompetition(benchmark::State& state) {
    const cli::HeadlessGui gui;
    const Competition competition;
    TextTable texts;
    texts.choose(int(Language::English));
    const Picture patient = LoadPatientPicture();
    scoring::ScoringOptions options;
    options.threads = state.range(0) == 0 ? std::thread::hardware_concurrency() : unsigned(state.range(0));
    options.writePicture = render::EvaluationPictureWriter(competition.out(), texts);
    std::size_t rows = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        const auto participants = scoring::FindParticipants(competition.root(), "").value();
        const auto scores = scoring::ScoreParticipants(participants, patient, options);
        rows = scores.size();
        benchmark::DoNotOptimize(scores.data());
    }
    state.counters["cpu_all_threads_s"] = (ProcessCpuSeconds() - cpuBefore) / double(state.iterations());
    state.counters["programs"] = double(rows);
    state.counters["threads"] = options.threads;
}
// 0: every core the machine has.
BENCHMARK(ScoreCompetition)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void ScoreProgramPerStep(benchmark::State& state) {
    const Competition competition;
    const Picture patient = LoadPatientPicture();
    const fs::path file = competition.root() / "P07" / "01.sug";
    for (auto _ : state) benchmark::DoNotOptimize(scoring::ScoreProgramFile(patient, file));
    // Time per program step: one program's run, evaluation and verdicts over its five steps.
    state.counters["per_step"] = benchmark::Counter(
        kStepsPerProgram, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ScoreProgramPerStep)->Unit(benchmark::kMillisecond);

void EvaluationPictureJpeg(benchmark::State& state) {
    const cli::HeadlessGui gui;
    const Competition competition;
    const scoring::ProgramScore score =
        scoring::ScoreProgramFile(LoadPatientPicture(), competition.root() / "P07" / "01.sug");
    TextTable texts;
    texts.choose(int(Language::English));
    const auto write = render::EvaluationPictureWriter(competition.out(), texts);
    for (auto _ : state) benchmark::DoNotOptimize(write(score));
}
BENCHMARK(EvaluationPictureJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace beamlab
