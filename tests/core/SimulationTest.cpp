#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "core/display/RoomView.h"
#include "core/physics/DoseField.h"

namespace beamlab {
namespace {

int ringDistance2(IntPoint s) {
    const int dx = s.x - ViewGeometry::kCentreX, dy = s.y - ViewGeometry::kCentreY;
    return dx * dx + dy * dy;
}

TEST(StartUp, StateMatchesTheControlsBeforeTheFirstField) {
    const Simulation& sim = test::startedSimulation();
    EXPECT_EQ(ViewGeometry::kPatientOrigin, (IntPoint{233, 158}));
    EXPECT_EQ(ViewGeometry::kLeft, 5);
    EXPECT_EQ(ViewGeometry::kTop, 5);
    EXPECT_EQ(sim.SlitWidth, 5);
    EXPECT_EQ(sim.BeamHalfAngle, 0.025);
    EXPECT_EQ(sim.Visibility, 0.3);
    EXPECT_EQ(sim.BeamKind, kPhoton6MV);
    EXPECT_TRUE(sim.controls.setupMode);
    EXPECT_EQ(sim.edit1Text(), "0");
    EXPECT_EQ(sim.edit2Text(), "0");
    EXPECT_EQ(sim.edit3Text(), "-90");
    EXPECT_EQ(sim.edit5Text(), "0.3");
    EXPECT_EQ(sim.statusLine(), "      Irradiation beam");
    EXPECT_EQ(sim.legendCaptionText(), TextId::DoseRateLegend);
    // From 300 px the head moves out in steps of 2 until it reaches the ring.
    EXPECT_EQ(sim.SourceDistance, 356.0);
    EXPECT_EQ(sim.SourcePos, (IntPoint{471 + 356 - 5, 388 - 5}));
    EXPECT_EQ(sim.ScaleMax, 5);
    for (double d : sim.PatientDose.cells()) ASSERT_EQ(d, 0);
    double sum = 0;
    for (double d : sim.DoseRate.cells()) sum += d;
    EXPECT_GT(sum, 0) << "the first field is shown";
}

TEST(SourcePlacement, SourceStaysOnTheRingAlongTheBeam) {
    double d = 300;
    for (int angle = -180; angle <= 180; angle += 15) {
        for (const auto& [cx, cy] : {std::pair{471, 388}, std::pair{471 - 225, 388}, std::pair{471 + 150, 388 - 160},
                                     std::pair{471, 388 + 225}}) {
            const IntPoint s = PlaceSource(d, cx, cy, angle);
            const int r2 = ringDistance2(s);
            EXPECT_GE(r2, 350 * 350) << angle;
            EXPECT_LE(r2, 355 * 355) << angle;
            // On the ray from the aim point (in view-picture coordinates) at the beam angle.
            const double vx = s.x - (cx - 5), vy = -(s.y - (cy - 5));
            const double off = std::fabs(vx * std::sin(angle * M_PI / 180) - vy * std::cos(angle * M_PI / 180));
            EXPECT_LT(off, 1.5) << angle;
            EXPECT_GT(vx * std::cos(angle * M_PI / 180) + vy * std::sin(angle * M_PI / 180), 0) << angle;
        }
    }
}

TEST(SourcePlacement, AngleNamesTheSideOfTheSourceAndMovesGoInStepsOfTwo) {
    double d = 356;
    EXPECT_GT(PlaceSource(d, 471, 388, 0).x, 466 + 300);
    EXPECT_LT(PlaceSource(d, 471, 388, 90).y, 383 - 300);
    EXPECT_GT(PlaceSource(d, 471, 388, -90).y, 383 + 300);
    EXPECT_LT(PlaceSource(d, 471, 388, 180).x, 466 - 300);
    d = 356;
    PlaceSource(d, 471 + 100, 388, 0);  // aim point moved toward the source
    EXPECT_EQ(d, 258);
    PlaceSource(d, 471 - 100, 388, 0);  // and away from it
    EXPECT_EQ(d, 456);
}

TEST(BeamHead, JawsLeaveAGapOfTheSlitWidth) {
    for (int slit : {5, 30}) {
        const BeamHead h = BeamHeadGeometry({822, 383}, 471, 388, slit, 100);
        EXPECT_EQ(h.P1.y - h.P2.y, -50);  // back of the head, across the beam
        EXPECT_NEAR(std::abs(h.T1.y - h.T2.y), slit, 1) << slit;
        EXPECT_NEAR(std::abs(h.T1.y - h.R1.y), (50 - slit - 4) / 2.0, 0.51) << slit;
        EXPECT_EQ(h.rayStart, (IntPoint{466, 383}));
    }
}

TEST(Irradiation, PresetsCountDownAndAddTheFrozenField) {
    auto sim = test::freshSimulation();
    sim->setMinutes(0);
    EXPECT_FALSE(sim->bitBtn1Click());
    EXPECT_FALSE(sim->IrradiationRunning);
    EXPECT_EQ(sim->timeLeft(), 0);

    sim->setMinutes(3);
    sim->Image2.setPixel(215, 203, {255, 255, 255});  // a filter mark
    ASSERT_TRUE(sim->bitBtn1Click());
    EXPECT_EQ(sim->Image2, sim->Regions) << "marks go before the field is frozen";
    EXPECT_EQ(sim->statusLine(), "      IRRADIATION");
    EXPECT_EQ(sim->AppliedDoseRate, sim->DoseRate);
    const DoseGrid field = sim->AppliedDoseRate;
    std::vector<int> left;
    while (sim->IrradiationRunning) {
        sim->timer2Tick();
        left.push_back(sim->timeLeft());
    }
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(sim->statusLine(), "       Irradiation beam");
    for (std::size_t k = 0; k < field.cells().size(); ++k)
        ASSERT_EQ(sim->PatientDose.cells()[k], field.cells()[k] + field.cells()[k] + field.cells()[k]);
}

TEST(Irradiation, JuryTickAddsTheWholePresetAtOnce) {
    auto sim = test::freshSimulation();
    sim->JuryMode = true;
    sim->setMinutes(5);
    ASSERT_TRUE(sim->bitBtn1Click());
    sim->timer2Tick();
    EXPECT_FALSE(sim->IrradiationRunning);
    EXPECT_EQ(sim->timeLeft(), 4);
    for (std::size_t k = 0; k < sim->DoseRate.cells().size(); ++k)
        ASSERT_EQ(sim->PatientDose.cells()[k], 5 * sim->AppliedDoseRate.cells()[k]);
}

TEST(Irradiation, NewPatientClearsTheDoseButKeepsTheProgram) {
    auto sim = test::freshSimulation();
    sim->setMinutes(1);
    sim->ProgramSteps.push_back(sim->currentStep());
    sim->bitBtn1Click();
    sim->timer2Tick();
    sim->newPatientConfirmed();
    for (double d : sim->PatientDose.cells()) ASSERT_EQ(d, 0);
    EXPECT_EQ(sim->ProgramSteps.size(), 1u);
    EXPECT_EQ(sim->RegionEvaluation.maxRegionDose, 0);
}

TEST(Evaluation, FieldFollowsChangesMadeInPatientDoseMode) {
    auto sim = test::freshSimulation();
    sim->radioButton2Click();
    EXPECT_EQ(sim->statusLine(), "The patient has no dose yet");
    sim->setAnglePos(-90);
    sim->scrollBar4Scroll(true);  // no evaluation in patient-dose mode
    sim->radioButton1Click();
    EXPECT_LT(sim->SourcePos.y, 383 - 300) << "source above the aim point";
    DoseGrid expected;
    ComputeDoseRateFieldLiteral(sim->fieldInputs(), expected);
    EXPECT_EQ(sim->DoseRate, expected);
}

TEST(LoadStep, PutsTheStepIntoTheControls) {
    auto sim = test::freshSimulation();
    const TProgramStep proton{2, 250, 200, -30, 12, 180, 3, 7};
    sim->LoadStep(proton);
    EXPECT_EQ(sim->currentStep(), proton);
    EXPECT_TRUE(sim->controls.protonPanel);
    EXPECT_EQ(sim->BeamKind, kProton);
    EXPECT_EQ(sim->EnergySpread, 3);
    EXPECT_EQ(sim->curves.params().Energy, 180);
    EXPECT_EQ(sim->SlitWidth, 12);
    EXPECT_EQ(sim->edit1Text(), "2");
    EXPECT_EQ(sim->edit2Text(), "2");
    EXPECT_EQ(sim->edit3Text(), "-60");
    EXPECT_EQ(sim->timeLeft(), 0) << "the time-left box changes only when an irradiation starts";
    sim->LoadStep({1, 225, 225, 0, 5, 180, 3, 1});
    EXPECT_FALSE(sim->controls.protonPanel);
    EXPECT_EQ(sim->curves.params().Energy, 180) << "choosing X-rays keeps the proton curve";
}

TEST(ProgramRun, RunsEveryStepAsLoadStepAndItsIrradiation) {
    const std::vector<TProgramStep> program = {
        {0, 225, 225, 0, 5, 150, 2, 2}, {2, 240, 210, 45, 10, 120, 2, 0}, {2, 200, 250, -120, 20, 200, 1, 1}};
    // Expected: the same loads by hand, each field added once per minute.
    auto byHand = test::freshSimulation();
    DoseGrid expected;
    for (const TProgramStep& s : program) {
        byHand->LoadStep(s);
        for (int m = 0; m < s.Minutes; ++m)
            for (std::size_t k = 0; k < expected.cells().size(); ++k)
                expected.cells()[k] = byHand->DoseRate.cells()[k] + expected.cells()[k];
    }
    auto sim = test::freshSimulation();
    sim->replaceProgram(program);
    sim->runProgramHeadless();
    EXPECT_FALSE(sim->programRunActive());
    EXPECT_EQ(sim->currentStep(), program.back());
    EXPECT_EQ(sim->timeLeft(), 0);
    EXPECT_EQ(sim->PatientDose, expected);
}

TEST(ProgramRun, ReplacingTheProgramStopsTheRun) {
    auto sim = test::freshSimulation();
    sim->replaceProgram({{0, 225, 225, 0, 5, 150, 2, 2}, {1, 225, 225, 90, 5, 150, 2, 2}});
    ASSERT_TRUE(sim->beginProgramRun());
    sim->timer2Tick();
    sim->replaceProgram({{2, 225, 225, 0, 5, 150, 2, 1}});  // the jury loads another file
    while (sim->IrradiationRunning) sim->timer2Tick();
    EXPECT_FALSE(sim->continueProgramRun());
    EXPECT_EQ(sim->controls.anglePos, 0) << "the second old step was never loaded";
}

TEST(ProgramRun, EmptyProgramDoesNotStart) {
    auto sim = test::freshSimulation();
    EXPECT_FALSE(sim->beginProgramRun());
    EXPECT_FALSE(sim->programRunActive());
}

TEST(ProgramList, AddModifyDeleteFollowTheSelectionRules) {
    auto sim = test::freshSimulation();
    EXPECT_FALSE(sim->addStep()) << "zero minutes";
    EXPECT_TRUE(sim->ProgramSteps.empty());
    sim->setMinutes(1);
    ASSERT_TRUE(sim->addStep());
    sim->setMinutes(2);
    ASSERT_TRUE(sim->addStep());
    sim->setMinutes(0);
    ASSERT_TRUE(sim->modifyStep(0)) << "modify accepts zero minutes";
    EXPECT_EQ(sim->ProgramSteps[0].Minutes, 0);
    ASSERT_TRUE(sim->deleteStep(1));
    EXPECT_FALSE(sim->deleteStep(1));
    EXPECT_FALSE(sim->modifyStep(1)) << "a selection past the end changes nothing";
    EXPECT_EQ(sim->ProgramSteps.size(), 1u);
}

TEST(PatientDoseMode, SaysSoWhileThereIsNoDose) {
    auto sim = test::freshSimulation();
    sim->radioButton2Click();
    EXPECT_EQ(sim->legendCaptionText(), TextId::NoDoseYetLegend);
    EXPECT_FALSE(sim->legendLabelsShown());
    EXPECT_EQ(sim->statusLine(), "The patient has no dose yet");
    sim->radioButton1Click();
    EXPECT_TRUE(sim->legendLabelsShown());
    sim->setMinutes(1);
    ASSERT_TRUE(sim->bitBtn1Click());
    sim->timer2Tick();
    sim->radioButton2Click();
    EXPECT_EQ(sim->legendCaptionText(), TextId::DoseLegend);
    EXPECT_TRUE(sim->legendLabelsShown());
    EXPECT_EQ(sim->statusLine(), "Dose distribution in patient");
}

TEST(DoseFilter, ShowMarksAndNoPointsRestores) {
    auto sim = test::freshSimulation();
    sim->setMinutes(2);
    sim->bitBtn1Click();
    while (sim->IrradiationRunning) sim->timer2Tick();
    std::array<FilterRowCells, 5> cells;
    for (auto& c : cells) c = {"=", " "};
    EXPECT_EQ(sim->showFilter(), 0) << "no condition validated yet";
    cells[4] = {">", "0"};
    ASSERT_FALSE(sim->validateFilter(cells));
    const int marked = sim->showFilter();
    EXPECT_GT(marked, 0);
    EXPECT_NE(sim->Image2, sim->Regions);
    sim->clearFilterMarks();
    EXPECT_EQ(sim->Image2, sim->Regions);
}

TEST(DoseFilter, MarksChangeNeitherTheFieldNorTheDoseGiven) {
    // The beam from above through tumour 1, the filter marking tumour 1 where the field lies.
    const TProgramStep step{0, 225, 263, -90, 20, 150, 2, 2};
    auto plain = test::freshSimulation();
    plain->LoadStep(step);
    ASSERT_TRUE(plain->bitBtn1Click());
    while (plain->IrradiationRunning) plain->timer2Tick();

    auto marked = test::freshSimulation();
    marked->LoadStep(step);
    ASSERT_TRUE(marked->bitBtn1Click());
    while (marked->IrradiationRunning) marked->timer2Tick();
    std::array<FilterRowCells, 5> cells;
    for (auto& c : cells) c = {"=", " "};
    cells[0] = {">", "0"};
    ASSERT_FALSE(marked->validateFilter(cells));
    ASSERT_GT(marked->showFilter(), 0);
    ASSERT_NE(marked->Image2, marked->Regions);

    // A field evaluated while the marks are shown, and the dose a program step then gives.
    marked->LoadStep(step);
    plain->LoadStep(step);
    EXPECT_EQ(marked->DoseRate.cells(), plain->DoseRate.cells());
    ASSERT_NE(marked->Image2, marked->Regions) << "the marks are still shown";
    marked->AppliedDoseRate = marked->DoseRate;
    plain->AppliedDoseRate = plain->DoseRate;
    marked->AddDose(1);
    plain->AddDose(1);
    EXPECT_EQ(marked->PatientDose.cells(), plain->PatientDose.cells());
}

}  // namespace
}  // namespace beamlab
