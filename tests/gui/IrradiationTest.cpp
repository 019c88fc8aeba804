/*
 * Checks the irradiation countdown in the main window: starting it with a preset of minutes, what
 * each timer tick adds to the patient dose, which controls lock while it runs, the new-patient
 * action, and closing mid-countdown. Tests drive the window through widget clicks and the
 * fixture's countdownTimer()->tick(), which reports false once the timer is inactive. Doses are
 * compared for exact equality with afterMinutes, which repeats the additions in per-minute order.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <set>

#include "GuiTestSupport.h"
#include "gui/help/PictureBox.h"

namespace beamlab::test {
namespace {

/// The objects whose own enabled state is off (not merely greyed with a disabled parent).
std::set<QString> disabledControls(const MainWindow& win) {
    // WA_ForceDisabled is set only on widgets disabled on their own, so children greyed out
    // through a disabled parent stay out. Actions are tested with isEnabled directly. Entries are
    // keyed by object name.
    std::set<QString> out;
    for (const QWidget* c : win.findChildren<QWidget*>())
        if (c->testAttribute(Qt::WA_ForceDisabled)) out.insert(c->objectName());
    for (const QAction* a : win.findChildren<QAction*>())
        if (!a->isEnabled()) out.insert(a->objectName());
    return out;
}

/// `before` + minutes × `field`, added minute by minute as the countdown does.
DoseGrid afterMinutes(const DoseGrid& before, const DoseGrid& field, int minutes, bool atOnce) {
    // With atOnce false and minutes 3, the loop makes three passes, each adding rate once per
    // cell. With atOnce true it makes one pass adding 3 × rate. Floating-point sums can differ
    // between these orders, so the expected grid has to follow the same order as the dose it is
    // compared with.
    DoseGrid d = before;
    std::vector<double>& cells = d.cells();
    const std::vector<double>& rate = field.cells();
    for (int m = 0; m < (atOnce ? 1 : minutes); ++m)
        for (std::size_t k = 0; k < cells.size(); ++k) cells[k] = (atOnce ? minutes : 1) * rate[k] + cells[k];
    return d;
}

struct Countdown {
    int preset;
    // For preset 3 the box reads "2", "1", "0"; the last entry is the tick that ends the
    // countdown.
    std::vector<QString> timeLeftAfterTicks;  // timeLeftEdit after each tick, until the countdown ends
};

void PrintTo(const Countdown& c, std::ostream* os) {
    *os << "preset " << c.preset;
}

class CountdownTest : public WindowTest, public ::testing::WithParamInterface<Countdown> {};

TEST_P(CountdownTest, OneMinuteASecondAddsTheFrozenField) {
    const Countdown& c = GetParam();
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    win.LoadStep({0, 240, 210, -30, 10, 150, 2, 0});
    setPreset(win, c.preset);
    EXPECT_EQ(w.presetEdit->text(), QString::number(c.preset));
    // Marks of the filter ("other tissue = 0 Gy" whitens it all) must not reach the frozen field.
    w.filterGrid->item(4, 2)->setText(QStringLiteral("0"));
    w.showFilterButton->click();
    ASSERT_NE(sim.filter().shownPatient(), sim.filter().Regions());
    const DoseGrid before = sim.irradiation().PatientDose();

    w.startIrradiationButton->click();
    EXPECT_EQ(w.timeLeftEdit->text(), QString::number(c.preset));
    // A zero preset starts nothing: no timer, no warning picture, and the dose is unchanged.
    if (c.preset == 0) {
        EXPECT_FALSE(sim.irradiation().IrradiationRunning());
        EXPECT_FALSE(win.countdownTimer()->isActive());
        EXPECT_TRUE(w.warningPicture->isHidden());
        EXPECT_EQ(sim.irradiation().PatientDose(), before);
        return;
    }
    EXPECT_TRUE(sim.irradiation().IrradiationRunning());
    EXPECT_TRUE(win.countdownTimer()->isActive());
    // One tick each second, and each tick adds one minute of dose.
    EXPECT_EQ(win.countdownTimer()->interval(), 1000);
    EXPECT_FALSE(w.warningPicture->isHidden());
    EXPECT_EQ(w.warningPicture->picture().size(), QSize(160, 141));
    // The lock writes 5 blanks, the evaluation that follows at the start 6.
    EXPECT_EQ(w.statusEdit->text(), "      IRRADIATION");
    EXPECT_EQ(sim.filter().shownPatient(), sim.filter().Regions()) << "the start removes the filter's marks";
    // The field frozen at the start must equal the beam's dose rate at that moment.
    const DoseGrid field = sim.irradiation().AppliedDoseRate();
    EXPECT_EQ(field, sim.beam().DoseRate());

    for (std::size_t t = 0; t < c.timeLeftAfterTicks.size(); ++t) {
        ASSERT_TRUE(win.countdownTimer()->tick());
        EXPECT_EQ(w.timeLeftEdit->text(), c.timeLeftAfterTicks[t]) << "tick " << t + 1;
        // Only the final tick stops the run and the timer and hides the warning picture.
        const bool last = t + 1 == c.timeLeftAfterTicks.size();
        EXPECT_EQ(sim.irradiation().IrradiationRunning(), !last);
        EXPECT_EQ(win.countdownTimer()->isActive(), !last);
        EXPECT_EQ(w.warningPicture->isHidden(), last);
    }
    // Summed minute by minute, as the ticks add it.
    EXPECT_EQ(sim.irradiation().PatientDose(), afterMinutes(before, field, c.preset, false));
    EXPECT_EQ(w.statusEdit->text(), "       Irradiation beam");
    EXPECT_EQ(w.presetEdit->text(), QString::number(c.preset)) << "the preset stays for the next irradiation";
}

INSTANTIATE_TEST_SUITE_P(Presets, CountdownTest,
                         ::testing::Values(Countdown{0, {}}, Countdown{1, {"0"}}, Countdown{3, {"2", "1", "0"}}),
                         [](const ::testing::TestParamInfo<Countdown>& info) {
                             // Tests are named by preset, e.g. preset3.
                             return "preset" + std::to_string(info.param.preset);
                         });

TEST_F(WindowTest, CountdownLocksExactlyTheSetUpControlsAndUnlocksAtItsEnd) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    // Controls already disabled when idle are taken out, so only what the countdown itself
    // disables remains. The set must match exactly: any extra or missing name fails.
    const std::set<QString> idle = disabledControls(win);
    setPreset(win, 2);
    w.startIrradiationButton->click();

    std::set<QString> locked = disabledControls(win);
    for (const QString& name : idle) locked.erase(name);
    EXPECT_EQ(locked, (std::set<QString>{"startIrradiationButton",
                                         "presetUpDown",
                                         "slitUpDown",
                                         "crossXBar",
                                         "crossYBar",
                                         "angleBar",
                                         "saveProgramAction",
                                         "loadProgramAction",
                                         "newPatientAction",
                                         "planningModeButton",
                                         "patientDoseModeButton",
                                         "beamKindList",
                                         "newProgramButton",
                                         "addStepButton",
                                         "deleteStepButton",
                                         "runProgramButton",
                                         "energyBar",
                                         "spreadUpDown",
                                         "modifyStepButton",
                                         "evaluateButton"}));
    // What stays usable: visibility, tabs, load selected step, the filter, saving the evaluation.
    for (QWidget* c : std::initializer_list<QWidget*>{w.visibilityUpDown, w.pages, w.loadStepButton, w.filterGrid,
                                                      w.showFilterButton, w.clearFilterButton, w.showHistogramButton,
                                                      w.evaluationGrid, w.programGrid})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    // These menu actions stay enabled throughout the countdown.
    for (QAction* a : {w.juryLoadProgramAction, w.saveEvaluationAction, w.saveHistogramsAction, w.exitAction,
                       w.menuBarExitAction, w.aboutAction})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

    // Tabs and visibility redraw during the countdown without touching the dose being added.
    const DoseGrid field = win.simulation().irradiation().AppliedDoseRate();
    w.pages->setCurrentWidget(w.dataPage);
    // Raising visibility during the countdown must leave the frozen field and the status text
    // unchanged.
    QTest::mouseClick(w.visibilityUpDown->upButton(), Qt::LeftButton);
    w.pages->setCurrentWidget(w.roomPage);
    EXPECT_EQ(win.simulation().irradiation().AppliedDoseRate(), field);
    EXPECT_EQ(w.statusEdit->text(), "      IRRADIATION");

    // Preset 2 ends after exactly two ticks, and every control disabled by the start is enabled
    // again.
    EXPECT_EQ(tickUntilStopped(win), 2);
    EXPECT_EQ(disabledControls(win), idle);
    EXPECT_TRUE(w.startIrradiationButton->isEnabled());
}

TEST_F(WindowTest, NewPatientClearsTheDoseKeepsTheProgramAndTheTab) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    addStep(win, {0, 225, 225, 0, 5, 150, 2, 2});
    w.startIrradiationButton->click();
    tickUntilStopped(win);
    w.evaluateButton->click();
    // The evaluation must show a non-zero value here first, so the later zero check proves it was
    // cleared.
    ASSERT_NE(w.evaluationGrid->item(5, 1)->text(), "       0.0");
    w.pages->setCurrentWidget(w.roomPage);
    const auto program = gridTexts(*w.programGrid);
    const DoseGrid applied = sim.irradiation().AppliedDoseRate();

    // No: nothing changes.
    dialogs.questionAnswers = {false};
    w.newPatientAction->trigger();
    ASSERT_EQ(dialogs.shown.back().kind, "question");
    EXPECT_EQ(dialogs.shown.back().caption, "*** CONFIRMATION ***");
    EXPECT_EQ(dialogs.shown.back().text,
              "Everything will be cleared, except the irradiation program!\r\n" + QString(24, ' ') + "Continue? (Y/N)");
    EXPECT_NE(sim.irradiation().PatientDose(), DoseGrid());

    dialogs.questionAnswers = {true};
    w.newPatientAction->trigger();
    EXPECT_EQ(sim.irradiation().PatientDose(), DoseGrid());
    // All 5 × 4 value cells of the evaluation read zero after the confirmed clear.
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(w.evaluationGrid->item(r, c)->text(), "       0.0") << r << "," << c;
    EXPECT_EQ(w.pages->currentWidget(), w.roomPage) << "the evaluation runs without bringing the Data tab";
    EXPECT_EQ(gridTexts(*w.programGrid), program);
    EXPECT_EQ(sim.program().ProgramSteps().size(), 1u);
    // The new patient keeps the applied field, the preset and the planning mode as well as the
    // program.
    EXPECT_EQ(sim.irradiation().AppliedDoseRate(), applied);
    EXPECT_EQ(w.presetEdit->text(), "2");
    EXPECT_TRUE(w.planningModeButton->isChecked());
}

TEST_F(WindowTest, ClosingDuringACountdownStopsIt) {
    MainWindow& win = startAndTick();
    setPreset(win, 5);
    win.widgets().startIrradiationButton->click();
    ASSERT_TRUE(win.countdownTimer()->tick());
    // Answers the close question with yes, so the window closes while the countdown is running.
    dialogs.questionAnswers = {true};
    win.close();
    EXPECT_FALSE(win.countdownTimer()->isActive());
    // tick() returns false once the timer is stopped, so no further minute is added.
    EXPECT_FALSE(win.countdownTimer()->tick());
    window.reset();  // destroying the window in the middle of the countdown is clean
}

}  // namespace
}  // namespace beamlab::test
