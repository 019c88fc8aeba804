/*
 * Drives a Simulation through start-up, source placement, irradiation, program runs, the step
 * list, patient-dose mode and the dose filter. State is read back through its beam, irradiation,
 * program, filter and evaluation views and its status and legend texts. Most tests take a new
 * simulation from test::freshSimulation, and the start-up test takes an already started one. Doses
 * are compared cell by cell with fields summed by hand, so an irradiation must add the dose-rate
 * field frozen at its start once per minute. PlaceSource and BeamHeadGeometry are checked directly
 * against the ring around the view centre.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "core/display/RoomView.h"
#include "core/physics/DoseField.h"

namespace beamlab {
namespace {

// Squared distance from the view centre, kept in integers so it can be compared with squared radii
// such as 350 * 350.
int ringDistance2(IntPoint s) {
    const int dx = s.x - ViewGeometry::kCentreX, dy = s.y - ViewGeometry::kCentreY;
    return dx * dx + dy * dy;
}

TEST(StartUp, StateMatchesTheControlsBeforeTheFirstField) {
    const Simulation& sim = test::startedSimulation();
    EXPECT_EQ(ViewGeometry::kPatientOrigin, (IntPoint{233, 158}));
    EXPECT_EQ(ViewGeometry::kLeft, 5);
    EXPECT_EQ(ViewGeometry::kTop, 5);
    EXPECT_EQ(sim.beam().SlitWidth(), 5);
    EXPECT_EQ(sim.beam().BeamHalfAngle(), 0.025);
    EXPECT_EQ(sim.beam().Visibility(), 0.3);
    EXPECT_EQ(sim.beam().BeamKind(), kPhoton6MV);
    EXPECT_TRUE(sim.beam().controls().setupMode);
    EXPECT_EQ(sim.beam().crossXText(), "0");
    EXPECT_EQ(sim.beam().crossYText(), "0");
    EXPECT_EQ(sim.beam().angleText(), "-90");
    EXPECT_EQ(sim.beam().visibilityText(), "0.3");
    EXPECT_EQ(sim.statusLine(), "      Irradiation beam");
    EXPECT_EQ(sim.legendCaptionText(), TextId::DoseRateLegend);
    // From 300 px the head moves out in steps of 2 until it reaches the ring.
    EXPECT_EQ(sim.beam().SourceDistance(), 356.0);
    // The source lies 356 px to the right of the aim point 471,388. Both are shifted by the 5 px
    // of kLeft and kTop into view-picture coordinates.
    EXPECT_EQ(sim.beam().SourcePos(), (IntPoint{471 + 356 - 5, 388 - 5}));
    EXPECT_EQ(sim.ScaleMax(), 5);
    // No dose has been given yet, but the dose-rate field of the starting settings is already
    // computed.
    for (double d : sim.irradiation().PatientDose().cells()) ASSERT_EQ(d, 0);
    double sum = 0;
    for (double d : sim.beam().DoseRate().cells()) sum += d;
    EXPECT_GT(sum, 0) << "the first field is shown";
}

TEST(SourcePlacement, SourceStaysOnTheRingAlongTheBeam) {
    // PlaceSource takes d by reference and adjusts it. Because d carries over from one case to the
    // next, each placement starts from the distance the previous one left.
    double d = 300;
    for (int angle = -180; angle <= 180; angle += 15) {
        for (const auto& [cx, cy] : {std::pair{471, 388}, std::pair{471 - 225, 388}, std::pair{471 + 150, 388 - 160},
                                     std::pair{471, 388 + 225}}) {
            const IntPoint s = PlaceSource(d, cx, cy, angle);
            // Whatever the aim point and angle, the source must end between 350 and 355 px from
            // the view centre.
            const int r2 = ringDistance2(s);
            EXPECT_GE(r2, 350 * 350) << angle;
            EXPECT_LE(r2, 355 * 355) << angle;
            // On the ray from the aim point (in view-picture coordinates) at the beam angle.
            const double vx = s.x - (cx - 5), vy = -(s.y - (cy - 5));
            // off is the cross product of the source offset with the beam direction, which is the
            // distance from the beam line. Staying under 1.5 px allows for rounding to whole
            // pixels.
            const double off = std::fabs(vx * std::sin(angle * M_PI / 180) - vy * std::cos(angle * M_PI / 180));
            EXPECT_LT(off, 1.5) << angle;
            // A positive dot product puts the source on the angle's side of the aim point, not
            // behind it.
            EXPECT_GT(vx * std::cos(angle * M_PI / 180) + vy * std::sin(angle * M_PI / 180), 0) << angle;
        }
    }
}

TEST(SourcePlacement, AngleNamesTheSideOfTheSourceAndMovesGoInStepsOfTwo) {
    double d = 356;
    // Angle 0 puts the source to the right, 90 above, -90 below and 180 to the left, each more
    // than 300 px from the shifted aim point 466,383.
    EXPECT_GT(PlaceSource(d, 471, 388, 0).x, 466 + 300);
    EXPECT_LT(PlaceSource(d, 471, 388, 90).y, 383 - 300);
    EXPECT_GT(PlaceSource(d, 471, 388, -90).y, 383 + 300);
    EXPECT_LT(PlaceSource(d, 471, 388, 180).x, 466 - 300);
    d = 356;
    PlaceSource(d, 471 + 100, 388, 0);  // aim point moved toward the source
    // To keep the source on the ring, moving the aim 100 px toward it shortens d by 98, from 356
    // to 258. Moving it 100 px the other side lengthens d to 456. Both changes are even because d
    // moves in steps of 2.
    EXPECT_EQ(d, 258);
    PlaceSource(d, 471 - 100, 388, 0);  // and away from it
    EXPECT_EQ(d, 456);
}

TEST(BeamHead, JawsLeaveAGapOfTheSlitWidth) {
    for (int slit : {5, 30}) {
        // The back of the head spans 50 px, and the jaw tips T1 and T2 leave a gap of the slit
        // width. Each jaw takes half of what remains after the slit and 4 px, for example (50 - 5
        // - 4) / 2 = 20.5 for slit 5.
        const BeamHead h = BeamHeadGeometry({822, 383}, 471, 388, slit, 100);
        EXPECT_EQ(h.P1.y - h.P2.y, -50);  // back of the head, across the beam
        EXPECT_NEAR(std::abs(h.T1.y - h.T2.y), slit, 1) << slit;
        EXPECT_NEAR(std::abs(h.T1.y - h.R1.y), (50 - slit - 4) / 2.0, 0.51) << slit;
        EXPECT_EQ(h.rayStart, (IntPoint{466, 383}));
    }
}

TEST(Irradiation, PresetsCountDownAndAddTheFrozenField) {
    auto sim = test::freshSimulation();
    // Zero minutes refuses to start, and nothing is left running.
    sim->setMinutes(0);
    EXPECT_FALSE(sim->startIrradiation());
    EXPECT_FALSE(sim->irradiation().IrradiationRunning());
    EXPECT_EQ(sim->irradiation().timeLeft(), 0);

    sim->setMinutes(3);
    std::array<FilterRowCells, 5> cells;
    for (auto& c : cells) c = {"=", " "};
    // A filter is shown before starting, to check that starting brings back the unmarked region
    // picture.
    cells[0] = {"=", "0"};  // before any dose, tumour 1 is marked whole
    ASSERT_FALSE(sim->validateFilter(cells));
    ASSERT_GT(sim->showFilter(), 0);
    ASSERT_TRUE(sim->startIrradiation());
    EXPECT_EQ(sim->filter().shownPatient(), sim->filter().Regions()) << "marks go before the field is frozen";
    EXPECT_EQ(sim->statusLine(), "      IRRADIATION");
    EXPECT_EQ(sim->irradiation().AppliedDoseRate(), sim->beam().DoseRate());
    const DoseGrid field = sim->irradiation().AppliedDoseRate();
    std::vector<int> left;
    // Each tick takes one minute off, so 3 minutes give 2, 1 and 0. The patient dose then equals
    // three times the frozen field.
    while (sim->irradiation().IrradiationRunning()) {
        sim->countdownTick();
        left.push_back(sim->irradiation().timeLeft());
    }
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(sim->statusLine(), "       Irradiation beam");
    for (std::size_t k = 0; k < field.cells().size(); ++k)
        ASSERT_EQ(sim->irradiation().PatientDose().cells()[k], field.cells()[k] + field.cells()[k] + field.cells()[k]);
}

TEST(Irradiation, JuryTickAddsTheWholePresetAtOnce) {
    auto sim = test::freshSimulation();
    // In jury mode, one tick adds all 5 minutes of dose and ends the irradiation, while the time
    // left drops by only one, to 4.
    sim->setJuryMode(true);
    sim->setMinutes(5);
    ASSERT_TRUE(sim->startIrradiation());
    sim->countdownTick();
    EXPECT_FALSE(sim->irradiation().IrradiationRunning());
    EXPECT_EQ(sim->irradiation().timeLeft(), 4);
    for (std::size_t k = 0; k < sim->beam().DoseRate().cells().size(); ++k)
        ASSERT_EQ(sim->irradiation().PatientDose().cells()[k], 5 * sim->irradiation().AppliedDoseRate().cells()[k]);
}

TEST(Irradiation, NewPatientClearsTheDoseButKeepsTheProgram) {
    auto sim = test::freshSimulation();
    sim->setMinutes(1);
    ASSERT_TRUE(sim->addStep());
    sim->startIrradiation();
    sim->countdownTick();
    // A confirmed new patient clears dose and evaluation, but the one added step stays in the
    // program.
    sim->newPatientConfirmed();
    for (double d : sim->irradiation().PatientDose().cells()) ASSERT_EQ(d, 0);
    EXPECT_EQ(sim->program().ProgramSteps().size(), 1u);
    EXPECT_EQ(sim->evaluation().RegionEvaluation().maxRegionDose, 0);
}

TEST(Evaluation, FieldFollowsChangesMadeInPatientDoseMode) {
    auto sim = test::freshSimulation();
    // Changing the angle in patient-dose mode does not evaluate the field. Returning to planning
    // mode must then recompute it for the new angle, matching ComputeDoseRateFieldLiteral on the
    // same inputs.
    sim->choosePatientDoseMode();
    EXPECT_EQ(sim->statusLine(), "The patient has no dose yet");
    sim->setAnglePos(-90);
    sim->angleScrolled(true);  // no evaluation in patient-dose mode
    sim->choosePlanningMode();
    EXPECT_LT(sim->beam().SourcePos().y, 383 - 300) << "source above the aim point";
    DoseGrid expected;
    ComputeDoseRateFieldLiteral(sim->fieldInputs(), expected);
    EXPECT_EQ(sim->beam().DoseRate(), expected);
}

TEST(LoadStep, PutsTheStepIntoTheControls) {
    auto sim = test::freshSimulation();
    const TProgramStep proton{2, 250, 200, -30, 12, 180, 3, 7};
    // Loading sets the controls from the step. Beam type 2 opens the proton panel, and the slit,
    // energy and energy spread come from the fifth, sixth and seventh fields. The cross and angle
    // texts are converted from the step, not copied.
    sim->LoadStep(proton);
    EXPECT_EQ(sim->currentStep(), proton);
    EXPECT_TRUE(sim->beam().controls().protonPanel);
    EXPECT_EQ(sim->beam().BeamKind(), kProton);
    EXPECT_EQ(sim->beam().EnergySpread(), 3);
    EXPECT_EQ(sim->beam().curves().params().Energy, 180);
    EXPECT_EQ(sim->beam().SlitWidth(), 12);
    EXPECT_EQ(sim->beam().crossXText(), "2");
    EXPECT_EQ(sim->beam().crossYText(), "2");
    EXPECT_EQ(sim->beam().angleText(), "-60");
    EXPECT_EQ(sim->irradiation().timeLeft(), 0) << "the time-left box changes only when an irradiation starts";
    sim->LoadStep({1, 225, 225, 0, 5, 180, 3, 1});
    EXPECT_FALSE(sim->beam().controls().protonPanel);
    EXPECT_EQ(sim->beam().curves().params().Energy, 180) << "choosing X-rays keeps the proton curve";
}

TEST(ProgramRun, RunsEveryStepAsLoadStepAndItsIrradiation) {
    const std::vector<TProgramStep> program = {
        {0, 225, 225, 0, 5, 150, 2, 2}, {2, 240, 210, 45, 10, 120, 2, 0}, {2, 200, 250, -120, 20, 200, 1, 1}};
    // Expected: the same loads by hand, each field added once per minute.
    auto byHand = test::freshSimulation();
    // The expected dose loads each step by hand and adds its dose-rate field once per minute, so
    // the zero-minute step adds nothing.
    DoseGrid expected;
    for (const TProgramStep& s : program) {
        byHand->LoadStep(s);
        for (int m = 0; m < s.Minutes; ++m)
            for (std::size_t k = 0; k < expected.cells().size(); ++k)
                expected.cells()[k] = byHand->beam().DoseRate().cells()[k] + expected.cells()[k];
    }
    auto sim = test::freshSimulation();
    sim->replaceProgram(program);
    // runProgramHeadless runs every step in one call. It ends with the last step loaded, no run
    // active and no time left.
    sim->runProgramHeadless();
    EXPECT_FALSE(sim->program().runActive());
    EXPECT_EQ(sim->currentStep(), program.back());
    EXPECT_EQ(sim->irradiation().timeLeft(), 0);
    EXPECT_EQ(sim->irradiation().PatientDose(), expected);
}

TEST(ProgramRun, ReplacingTheProgramStopsTheRun) {
    auto sim = test::freshSimulation();
    sim->replaceProgram({{0, 225, 225, 0, 5, 150, 2, 2}, {1, 225, 225, 90, 5, 150, 2, 2}});
    // The program is replaced during the first step's irradiation. That irradiation finishes, but
    // the run ends, so the old second step at angle 90 is never loaded.
    ASSERT_TRUE(sim->beginProgramRun());
    sim->countdownTick();
    sim->replaceProgram({{2, 225, 225, 0, 5, 150, 2, 1}});  // the jury loads another file
    while (sim->irradiation().IrradiationRunning()) sim->countdownTick();
    EXPECT_FALSE(sim->continueProgramRun());
    EXPECT_EQ(sim->beam().controls().anglePos, 0) << "the second old step was never loaded";
}

TEST(ProgramRun, EmptyProgramDoesNotStart) {
    auto sim = test::freshSimulation();
    // With no steps there is nothing to run, so the run is refused.
    EXPECT_FALSE(sim->beginProgramRun());
    EXPECT_FALSE(sim->program().runActive());
}

TEST(ProgramList, AddModifyDeleteFollowTheSelectionRules) {
    auto sim = test::freshSimulation();
    // addStep refuses zero minutes, while modifyStep accepts them. Both modifyStep and deleteStep
    // refuse an index past the end.
    EXPECT_FALSE(sim->addStep()) << "zero minutes";
    EXPECT_TRUE(sim->program().ProgramSteps().empty());
    sim->setMinutes(1);
    ASSERT_TRUE(sim->addStep());
    sim->setMinutes(2);
    ASSERT_TRUE(sim->addStep());
    sim->setMinutes(0);
    ASSERT_TRUE(sim->modifyStep(0)) << "modify accepts zero minutes";
    EXPECT_EQ(sim->program().ProgramSteps()[0].Minutes, 0);
    ASSERT_TRUE(sim->deleteStep(1));
    EXPECT_FALSE(sim->deleteStep(1));
    EXPECT_FALSE(sim->modifyStep(1)) << "a selection past the end changes nothing";
    EXPECT_EQ(sim->program().ProgramSteps().size(), 1u);
}

TEST(PatientDoseMode, SaysSoWhileThereIsNoDose) {
    auto sim = test::freshSimulation();
    // Before any dose, patient-dose mode shows the no-dose legend without labels. After one
    // irradiated minute, it shows the dose legend, its labels and the dose status.
    sim->choosePatientDoseMode();
    EXPECT_EQ(sim->legendCaptionText(), TextId::NoDoseYetLegend);
    EXPECT_FALSE(sim->legendLabelsShown());
    EXPECT_EQ(sim->statusLine(), "The patient has no dose yet");
    sim->choosePlanningMode();
    EXPECT_TRUE(sim->legendLabelsShown());
    sim->setMinutes(1);
    ASSERT_TRUE(sim->startIrradiation());
    sim->countdownTick();
    sim->choosePatientDoseMode();
    EXPECT_EQ(sim->legendCaptionText(), TextId::DoseLegend);
    EXPECT_TRUE(sim->legendLabelsShown());
    EXPECT_EQ(sim->statusLine(), "Dose distribution in patient");
}

TEST(DoseFilter, ShowMarksAndNoPointsRestores) {
    auto sim = test::freshSimulation();
    // The filter marks need a dose, so two minutes are given first.
    sim->setMinutes(2);
    sim->startIrradiation();
    while (sim->irradiation().IrradiationRunning()) sim->countdownTick();
    std::array<FilterRowCells, 5> cells;
    for (auto& c : cells) c = {"=", " "};
    // showFilter returns how many pixels it marked, 0 until a condition has been validated. A
    // false result from validateFilter is taken as acceptance here.
    EXPECT_EQ(sim->showFilter(), 0) << "no condition validated yet";
    cells[4] = {">", "0"};
    ASSERT_FALSE(sim->validateFilter(cells));
    const int marked = sim->showFilter();
    EXPECT_GT(marked, 0);
    EXPECT_NE(sim->filter().shownPatient(), sim->filter().Regions());
    // Clearing the marks brings the shown patient back to the plain region picture.
    sim->clearFilterMarks();
    EXPECT_EQ(sim->filter().shownPatient(), sim->filter().Regions());
}

TEST(DoseFilter, MarksChangeNeitherTheFieldNorTheDoseGiven) {
    // The beam from above through tumour 1, the filter marking tumour 1 where the field lies.
    const TProgramStep step{0, 225, 263, -90, 20, 150, 2, 2};
    auto plain = test::freshSimulation();
    plain->LoadStep(step);
    ASSERT_TRUE(plain->startIrradiation());
    while (plain->irradiation().IrradiationRunning()) plain->countdownTick();

    // Both simulations get the same step and the same irradiation, and only this one then shows
    // filter marks.
    auto marked = test::freshSimulation();
    marked->LoadStep(step);
    ASSERT_TRUE(marked->startIrradiation());
    while (marked->irradiation().IrradiationRunning()) marked->countdownTick();
    std::array<FilterRowCells, 5> cells;
    for (auto& c : cells) c = {"=", " "};
    cells[0] = {">", "0"};
    ASSERT_FALSE(marked->validateFilter(cells));
    ASSERT_GT(marked->showFilter(), 0);
    ASSERT_NE(marked->filter().shownPatient(), marked->filter().Regions());

    // A field evaluated while the marks are shown, and the dose a program step then gives.
    marked->LoadStep(step);
    // Reloading the step while the marks are shown must give the same dose-rate field. A further
    // irradiation must give the same patient dose, so the marks change only what is shown.
    plain->LoadStep(step);
    EXPECT_EQ(marked->beam().DoseRate().cells(), plain->beam().DoseRate().cells());
    ASSERT_NE(marked->filter().shownPatient(), marked->filter().Regions()) << "the marks are still shown";
    for (Simulation* sim : {marked.get(), plain.get()}) {
        ASSERT_TRUE(sim->startIrradiation());
        while (sim->irradiation().IrradiationRunning()) sim->countdownTick();
    }
    EXPECT_EQ(marked->irradiation().PatientDose().cells(), plain->irradiation().PatientDose().cells());
}

}  // namespace
}  // namespace beamlab
