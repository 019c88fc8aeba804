#include <gtest/gtest.h>

#include <atomic>

#include "TestSupport.h"
#include "core/physics/DoseField.h"
#include "core/planning/CandidateBeams.h"
#include "core/planning/CandidateFields.h"
#include "core/planning/JuryRun.h"
#include "core/planning/MinutesLp.h"
#include "core/planning/PlanFinder.h"

namespace beamlab {
namespace {
using namespace planning;

constexpr Picture::Rgb kTumourColour{255, 127, 39};  // Tumour #1
constexpr Picture::Rgb kOrganColour{34, 177, 100};   // organ at risk 2: judged by its maximum

// A round body with one round tumour at its centre and a round organ right beside it.
Picture TumourBesideOrgan() {
    Picture p = test::syntheticPatient(110);
    test::paintDisc(p, 231, 230, 16, kTumourColour);
    test::paintDisc(p, 231 + 32, 230, 10, kOrganColour);
    return p;
}

// A coarse candidate grid: the tests stay within seconds.
PlanOptions SmallSearch() {
    PlanOptions o;
    o.maxSteps = 4;
    o.angleStepDegrees = 30;
    o.aimOffsets = 0;
    o.protonLayers = 2;
    o.otherTissueStride = 8;
    o.seconds = 30;
    return o;
}

std::unique_ptr<Simulation> Started(const Picture& patient) {
    auto s = std::make_unique<Simulation>(patient);
    s->startUpHeadless();
    return s;
}

/// True when every field lies within its control's range.
bool StepInRange(const TProgramStep& s) {
    const auto f = s.fields();
    for (std::size_t k = 0; k < f.size(); ++k)
        if (f[k] < kStepFieldRanges[k].min || f[k] > kStepFieldRanges[k].max) return false;
    return true;
}

TEST(PlanFinder, FindsAProgramWhoseJuryRunMeetsEveryCriterion) {
    const Picture patient = TumourBesideOrgan();
    const PlanOptions options = SmallSearch();
    const PlanResult result = FindPlan(patient, options);
    ASSERT_TRUE(result.met) << PlanReport(result, options);
    ASSERT_FALSE(result.program.empty());
    EXPECT_LE(int(result.program.size()), options.maxSteps);
    for (const TProgramStep& s : result.program) {
        EXPECT_TRUE(StepInRange(s));
        EXPECT_GE(s.Minutes, 1);
    }
    // A run of our own, as the jury runs a loaded file, confirms every claimed value.
    Simulation sim(patient);
    sim.startUpHeadless();
    sim.setJuryMode(true);
    sim.replaceProgram(result.program);
    sim.runProgramHeadless();
    const auto verdicts = JudgeDose(sim.irradiation().PatientDose(), sim.filter().Regions());
    EXPECT_EQ(CriteriaMet(verdicts), 5);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(verdicts[r].value, result.verdicts[r].value) << r;
    EXPECT_GE(verdicts[kTumour1].value, 25);
    EXPECT_LE(verdicts[kOrganAtRisk2].value, 6);
    const std::string report = PlanReport(result, options);
    EXPECT_NE(report.find("RESULT: the jury's run meets all five criteria."), std::string::npos) << report;
}

TEST(PlanFinder, ReportsACriterionSetNoProgramMeets) {
    const Picture patient = TumourBesideOrgan();
    PlanOptions options = SmallSearch();
    options.maxSteps = 2;
    options.seconds = 20;                     // the search stops after one program once the shortfall is proven
    options.criteria[kTumour1] = {1e6, 100};  // far beyond 2 steps of 100 minutes
    const PlanResult result = FindPlan(patient, options);
    EXPECT_FALSE(result.met);
    EXPECT_FALSE(result.verdicts[kTumour1].met);
    EXPECT_LT(result.verdicts[kTumour1].margin, -9e5);
    EXPECT_GT(result.relaxation.shortfall[kTumour1], 9e5);
    EXPECT_LE(int(result.program.size()), 2);
    const std::string report = PlanReport(result, options);
    EXPECT_NE(report.find("no mix of the candidates meets the criteria together; the least shortfall: Tumor#1 "
                          "(min >= 1000000 Gy) short by"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("RESULT: found no program within the limits that meets all five criteria"),
              std::string::npos);
    EXPECT_NE(report.find("Tumor#1 (min >= 1000000 Gy): "), std::string::npos);
    EXPECT_NE(report.find("NOT met"), std::string::npos);
}

TEST(PlanFinder, ACancelStopsTheSearchAtItsNextCheckAndSaysSo) {
    const Picture patient = TumourBesideOrgan();
    // Cancelled as soon as the candidates' fields are known: no solve starts, nothing is claimed.
    std::atomic<bool> cancel{false};
    PlanOptions options = SmallSearch();
    options.seconds = 600;
    options.cancel = &cancel;
    std::vector<std::string> lines;
    options.progress = [&](const std::string& line) {
        lines.push_back(line);
        if (line.find("candidate beams") != std::string::npos) cancel = true;
    };
    const PlanResult result = FindPlan(patient, options);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.met);
    EXPECT_TRUE(result.program.empty());
    EXPECT_EQ(lines, result.log);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("cancelled"), std::string::npos);
    EXPECT_FALSE(result.relaxation.solved);
}

TEST(CandidateFields, EqualTheFieldTheFirstStepOfAJuryRunIrradiatesWith) {
    for (const Picture& patient : {TumourBesideOrgan(), LoadPatientPicture()}) {
        const auto started = Started(patient);
        const PlanPixels pixels = SelectPlanPixels(started->filter().Regions(), 4);
        std::vector<TProgramStep> steps = GenerateCandidates(*started, pixels, SmallSearch());
        ASSERT_GE(steps.size(), 20u);
        // Every fifth candidate: all beam kinds, many directions, both tumours of the shipped patient.
        std::vector<TProgramStep> sample;
        for (std::size_t k = 0; k < steps.size(); k += 5) sample.push_back(steps[k]);
        const CandidateColumns columns = ComputeCandidateColumns(*started, pixels, sample, 2);
        for (std::size_t k = 0; k < sample.size(); ++k) {
            TProgramStep step = sample[k];
            step.Minutes = 1;
            Simulation run(patient);
            run.startUpHeadless();
            run.setJuryMode(true);
            run.replaceProgram({step});
            run.runProgramHeadless();
            ASSERT_EQ(run.irradiation().PatientDose(), run.irradiation().AppliedDoseRate());
            const std::vector<double>& field = run.irradiation().AppliedDoseRate().cells();
            for (int p = 0; p < pixels.size(); ++p)
                ASSERT_EQ(columns.values[k][std::size_t(p)], float(field[std::size_t(pixels.cells[std::size_t(p)])]))
                    << "candidate " << k << " pixel " << p;
        }
    }
}

TEST(JuryRun, StepFieldsFollowTheSourceHistoryAndAddUpToTheRunsDose) {
    const auto started = Started(LoadPatientPicture());
    // Angles far apart move the source along its ring in different directions.
    const std::vector<TProgramStep> program = {
        {0, 207, 203, -90, 15, 150, 2, 3}, {2, 281, 159, 120, 18, 90, 4, 2}, {1, 207, 203, 10, 12, 150, 2, 5}};
    const std::vector<DoseGrid> fields = JuryStepFields(*started, program);
    ASSERT_EQ(fields.size(), 3u);
    DoseGrid sum;
    std::vector<double>& cells = sum.cells();
    for (std::size_t k = 0; k < fields.size(); ++k)
        for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = program[k].Minutes * fields[k].cells()[c] + cells[c];
    const JuryOutcome run = RunAsJury(*started, program, kDoseCriteria);
    EXPECT_EQ(sum, run.dose);
    EXPECT_EQ(run.verdicts[kTumour1].value, JudgeDose(run.dose, started->filter().Regions())[kTumour1].value);
}

// Two pixels of tumour, four of organ at risk 1, two beams: A cheap but hot in half the organ,
// B dearer and missing the organ.
struct TinyLp {
    PlanPixels pixels;
    std::vector<float> rateA{1, 1, 1, 1, 0, 0}, rateB{1, 1, 0, 0, 0, 0};
    std::array<double, 5> meanA{0, 0, 0, 0, 1}, meanB{0, 0, 0, 0, 2};
    MinutesProblem problem;
    TinyLp() {
        pixels.cells = {0, 1, 2, 3, 4, 5};
        pixels.regionStart = {0, 2, 2, 6, 6, 6};
        pixels.regionCount = {2, 0, 4, 0, 0};
        problem.pixels = &pixels;
        problem.rates = {&rateA, &rateB};
        problem.means = {&meanA, &meanB};
        problem.criteria = {{{25, 100}, {25, 100}, {6, 50}, {6, 100}, {12, 75}}};
    }
};

TEST(MinutesLp, HoldsTheHottestPartOfAVolumeToItsLimitAndPricesIt) {
    TinyLp lp;
    const MinutesSolution s = SolveMinutes(lp.problem);
    ASSERT_TRUE(s.feasible());
    // The hottest half of the organ is what A gives it: A may give 6 Gy, B the rest of 25.
    EXPECT_NEAR(s.minutes[0], 6, 1e-6);
    EXPECT_NEAR(s.minutes[1], 19, 1e-6);
    EXPECT_NEAR(s.objective, 6 * 1 + 19 * 2, 1e-6);
    // Easing the organ's limit by 1 Gy moves a minute from B to A.
    EXPECT_NEAR(s.price[kOrganAtRisk1], 1, 1e-6);
    EXPECT_NEAR(s.price[kTumour1], 2 + kMinuteWeight, 1e-6);
}

TEST(MinutesLp, WholeMinutesSafetyAndShortfall) {
    struct Case {
        const char* what;
        double rate, safety, maxMinutes;
        bool integer;
        double a, b, tumourShortfall;
    };
    const Case cases[] = {
        {"continuous", 1, 0, 100, false, 6, 19, 0},
        {"safety narrows both limits", 1, 0.5, 100, false, 5.5, 20, 0},
        // 0.4 Gy per minute: A 15 minutes (6 Gy), B ceil((25 − 6) / 0.4) = 48.
        {"whole minutes", 0.4, 0, 100, true, 15, 48, 0},
        {"too few minutes", 1, 0, 10, false, 6, 10, 9},
    };
    for (const Case& c : cases) {
        TinyLp lp;
        for (float& v : lp.rateA) v *= float(c.rate);
        for (float& v : lp.rateB) v *= float(c.rate);
        lp.problem.safety = {c.safety, c.safety, c.safety, c.safety, c.safety};
        lp.problem.maxMinutes = c.maxMinutes;
        lp.problem.integer = c.integer;
        const MinutesSolution s = SolveMinutes(lp.problem);
        ASSERT_TRUE(s.solved) << c.what;
        EXPECT_NEAR(s.minutes[0], c.a, 1e-6) << c.what;
        EXPECT_NEAR(s.minutes[1], c.b, 1e-6) << c.what;
        EXPECT_NEAR(s.shortfall[kTumour1], c.tumourShortfall, 1e-6) << c.what;
        EXPECT_EQ(s.feasible(), c.tumourShortfall == 0) << c.what;
    }
}

}  // namespace
}  // namespace beamlab
