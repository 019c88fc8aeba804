// The jury's scoring of every participant and the plan search: worker threads behind progress
// dialogs, waited for through the window's signals.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <fstream>
#include <sstream>

#include "GuiTestSupport.h"
#include "ScoreCommand.h"
#include "TestFiles.h"
#include "core/scoring/CompetitionScoring.h"
#include "core/treatment/ProgramFile.h"
#include "gui/ScoringResultsDlg.h"

namespace beamlab::test {
namespace {
namespace fs = std::filesystem;

// Three minutes in milliseconds. Every QSignalSpy::wait below uses it, so a worker that never
// finishes fails the test after that time instead of hanging the run.
constexpr int kWaitMs = 180000;  // a bound for a hung worker, not a speed target

/// Presses the progress dialog's cancel button, as the jury does.
void cancelWork(MainWindow& window) {
    // findChild returns the first QPushButton under the progress dialog. Callers first assert that
    // workProgress() is non-null, since calling findChild through a null pointer would crash
    // before this assertion.
    QPushButton* cancel = window.workProgress()->findChild<QPushButton*>();
    // An ASSERT inside a void helper returns only from this helper, so the calling test carries on
    // after a failure here.
    ASSERT_NE(cancel, nullptr);
    cancel->click();
}

class JuryWorkTest : public WindowTest {
protected:
    // Every test in this file starts its window here, passing 1 and kJuryCode to startAndTick.
    MainWindow& startJury() { return startAndTick(1, QString::fromLatin1(kJuryCode)); }

    /// Three participants: two programs of one, one program of another, a malformed file of the third.
    fs::path competition() {
        // Each participant is one subfolder of the competition folder, holding that participant's
        // .sug files.
        const fs::path root = programFolder / "competition";
        for (const char* p : {"P01", "P02", "P03"}) fs::create_directories(root / p);
        // Each step is eight integers in the program grid's column order: beam type, x, y, angle,
        // slit, energy, EN-scatter and minutes.
        EXPECT_TRUE(WriteProgramFile(root / "P01" / "01.sug", {{0, 205, 215, -40, 20, 150, 2, 5}}).ok());
        EXPECT_TRUE(WriteProgramFile(root / "P01" / "02.sug",
                                     {{2, 281, 159, -50, 18, 82, 4, 3}, {2, 207, 203, -40, 15, 131, 4, 3}})
                        .ok());
        // P02 has a single file, which is therefore the one that counts for it.
        EXPECT_TRUE(WriteProgramFile(root / "P02" / "01.sug", {{1, 225, 200, 170, 10, 150, 2, 2}}).ok());
        // Only six integers where eight are expected, so P03's only file cannot be read. Its row
        // in the results names "01.sug:1", as checked in the scoring test.
        std::ofstream(root / "P03" / "01.sug") << "2 230 220 30 8 190\n";
        // The newest file counts: P01's second one.
        fs::last_write_time(root / "P01" / "02.sug",
                            fs::last_write_time(root / "P01" / "01.sug") + std::chrono::seconds(5));
        return root;
    }
};

TEST_F(JuryWorkTest, ScoringEveryParticipantShowsTheCommandsRankingAndSavesTheCommandsFiles) {
    const fs::path root = competition();
    MainWindow& jury = startJury();
    const MainWindowWidgets& w = jury.widgets();
    const fs::path windowOut = programFolder / "window-report";
    fs::create_directories(windowOut);
    // The two file answers are used in order: the first picks the folder to score, the second the
    // folder the report is saved into when SaveReportButton is pressed.
    dialogs.fileAnswers = {QString::fromStdString(root.string()), QString::fromStdString(windowOut.string())};
    std::vector<std::vector<QString>> shownRows;
    int loadedScore = -1;
    // Runs when the window shows the ScoringResultsDlg. The rows are copied first, so the
    // re-sorting below does not change what the checks after the wait compare.
    dialogs.dialogAnswers.push_back([&](QDialog& d) {
        auto& results = dynamic_cast<ScoringResultsDlg&>(d);
        QTableWidget& table = *results.table();
        shownRows = gridTexts(table);
        // Sorting by another column and back keeps each row's program.
        table.sortByColumn(1, Qt::DescendingOrder);
        // Sorting descending by participant puts P03, the largest name, at the top.
        EXPECT_EQ(table.item(0, 1)->text(), "P03");
        table.sortByColumn(0, Qt::AscendingOrder);
        // Writes the report into windowOut, the second file answer, which is compared below with
        // the command's output.
        find<QPushButton>(d, "SaveReportButton")->click();
        // The ranking's winner, loaded by a double-click on its row.
        loadedScore = results.scoreIndexOfRow(0);
        emit table.cellDoubleClicked(0, 2);
        EXPECT_FALSE(d.isVisible()) << "the dialog closes once the program is loaded";
    });
    // The spy is connected before the trigger, so a finish signal emitted at any point after it is
    // caught.
    QSignalSpy finished(&jury, &MainWindow::scoringFinished);
    // trigger returns while the worker runs, which is why the progress dialog and the action
    // states can be checked before the wait.
    w.scoreAllAction->trigger();
    ASSERT_NE(jury.workProgress(), nullptr);
    EXPECT_FALSE(w.scoreAllAction->isEnabled()) << "one worker at a time";
    EXPECT_TRUE(w.juryLoadProgramAction->isEnabled()) << "the window stays live";
    // wait returns false if scoringFinished has not been emitted within kWaitMs.
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(jury.workProgress(), nullptr);
    EXPECT_TRUE(w.scoreAllAction->isEnabled());

    // The command on the same folder: the same rows to the last digit, the same pictures.
    const fs::path commandOut = programFolder / "command-report";
    std::ostringstream o, e;
    // runScore takes command-line words and writes to the two streams. An exit code of 0 means
    // success; on failure its error text is printed.
    ASSERT_EQ(cli::runScore({"score", root.string(), "--out", commandOut.string()}, o, e), 0) << e.str();
    EXPECT_EQ(fileText(windowOut / "scores.csv"), fileText(commandOut / "scores.csv"));
    for (const char* p : {"P01", "P02"})
        EXPECT_EQ(fileText(windowOut / p / "evaluation.jpg"), fileText(commandOut / p / "evaluation.jpg")) << p;
    // P03 has no program that runs, so no folder is written for it.
    EXPECT_FALSE(fs::exists(windowOut / "P03"));
    EXPECT_NE(fileText(windowOut / "report.html").find("beamlab-eval score"), std::string::npos);

    // The table: every program file, sorted by rank, the ranked ones first.
    const std::vector<scoring::ProgramScore>& scores = jury.scores();
    // One entry per program file: P01's two, P02's one and P03's malformed one.
    ASSERT_EQ(scores.size(), 4u);
    ASSERT_EQ(shownRows.size(), 4u);
    EXPECT_EQ(shownRows[0][0], "1");
    int ranked = 0;
    // A row counts as ranked when its rank cell is not empty.
    for (const auto& row : shownRows) ranked += !row[0].isEmpty();
    EXPECT_EQ(ranked, 2) << "P01's counted file and P02's; P03's file does not run";
    for (const auto& row : shownRows)
        if (row[1] == "P03") {
            // The last column of the failing file's row carries the fault's location, file and
            // line.
            EXPECT_NE(row.back().toStdString().find("01.sug:1"), std::string::npos);
        }

    // The double-clicked row's program is in the grid, as Betöltés loads it.
    ASSERT_GE(loadedScore, 0);
    // loadedScore stays -1 unless the dialog callback ran, hence the assertion just above.
    const scoring::ProgramScore& loaded = scores[std::size_t(loadedScore)];
    EXPECT_EQ(loaded.rank, 1);
    EXPECT_EQ(jury.simulation().program().ProgramSteps(), ReadProgramFile(loaded.path).value());
    // The edit shows the path below programFolder, prefixed by three spaces.
    EXPECT_EQ(w.programFileEdit->text().toStdString(), "   competition/" + loaded.participant + "/" + loaded.file);
}

// Cancellation must leave jury.scores() empty and end with a notice showing text 575 of the
// simulation's text table.
TEST_F(JuryWorkTest, ACancelledScoringRanksNothing) {
    const fs::path root = competition();
    MainWindow& jury = startJury();
    dialogs.fileAnswers = {QString::fromStdString(root.string())};
    QSignalSpy finished(&jury, &MainWindow::scoringFinished);
    jury.widgets().scoreAllAction->trigger();
    ASSERT_NE(jury.workProgress(), nullptr);
    cancelWork(jury);
    // Even after a cancel, the worker still emits scoringFinished, and the test waits for it.
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_TRUE(jury.scores().empty());
    EXPECT_EQ(dialogs.shown.back().kind, "notice");
    EXPECT_EQ(dialogs.shown.back().text.toStdString(), jury.simulation().texts().textOf(575));
}

/// A coarse candidate grid, protons only: the search takes seconds.
planning::PlanOptions smallSearch() {
    planning::PlanOptions o;
    o.angleStepDegrees = 30;
    o.aimOffsets = 0;
    o.protonLayers = 2;
    o.otherTissueStride = 8;
    return o;
}

class PlanSearchTest : public JuryWorkTest {
protected:
    // Builds on WindowTest::options() and adds the small search grid, so every plan search in
    // these tests stays short.
    MainWindowOptions options() override {
        MainWindowOptions o = WindowTest::options();
        o.planSearch = smallSearch();
        return o;
    }
    // Returns a dialog answer that fills the search limits and beam kinds, then presses OK. kinds
    // follows the order of names: 6 MV, 15 MV, proton.
    static ScriptedDialogs::Answer searchWith(int steps, int seconds, std::array<bool, 3> kinds) {
        return [=](QDialog& d) {
            find<QSpinBox>(d, "MaxStepsBox")->setValue(steps);
            find<QSpinBox>(d, "SecondsBox")->setValue(seconds);
            const char* names[] = {"Beam6MV", "Beam15MV", "BeamProton"};
            for (int k = 0; k < 3; ++k) find<QCheckBox>(d, names[k])->setChecked(kinds[std::size_t(k)]);
            find<QPushButton>(d, "OkButton")->click();
        };
    }
};

TEST_F(PlanSearchTest, TheFoundPlanIsLoadedAndTheMessageSaysWhatTheJurysRunConfirms) {
    MainWindow& jury = startJury();
    const MainWindowWidgets& w = jury.widgets();
    const Simulation& sim = jury.simulation();
    // At most 6 steps, 20 seconds, and protons only.
    dialogs.dialogAnswers.push_back(searchWith(6, 20, {false, false, true}));
    QSignalSpy finished(&jury, &MainWindow::planSearchFinished);
    w.findPlanAction->trigger();
    ASSERT_NE(jury.workProgress(), nullptr);
    ASSERT_TRUE(finished.wait(kWaitMs));
    const planning::PlanResult& plan = jury.lastPlan();
    // A search that was not cancelled must leave a non-empty program of at most the 6 steps
    // allowed.
    ASSERT_FALSE(plan.cancelled);
    ASSERT_FALSE(plan.program.empty());
    EXPECT_LE(plan.program.size(), 6u);
    for (const TProgramStep& s : plan.program) EXPECT_EQ(s.BeamType, kProton);
    // The found plan replaces the window's program without any further question.
    EXPECT_EQ(sim.program().ProgramSteps(), plan.program);
    const std::string message = dialogs.shown.back().text.toStdString();
    // rfind with position 0 can only match at the start, so the message must begin with text 595
    // when plan.met is true and with 596 otherwise.
    EXPECT_EQ(message.rfind(sim.texts().textOf(plan.met ? 595 : 596), 0), 0u) << message;

    // The window's own jury run of the loaded plan gives the verdicts the message rests on.
    w.runProgramButton->click();
    tickUntilStopped(jury);
    w.evaluateButton->click();
    // plan.met must agree with whether all five region criteria are met in the window's own run of
    // the loaded plan.
    EXPECT_EQ(CriteriaMet(sim.evaluation().RegionVerdicts()) == 5, plan.met);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(sim.evaluation().RegionVerdicts()[std::size_t(r)].value, plan.verdicts[std::size_t(r)].value) << r;
}

TEST_F(PlanSearchTest, ACancelledSearchLeavesTheProgramAlone) {
    // A one-step program on disk, loaded first, so the test can show that a cancelled search
    // leaves it alone.
    const fs::path program = programFolder / "P01" / "01.sug";
    fs::create_directories(program.parent_path());
    ASSERT_TRUE(WriteProgramFile(program, {{0, 205, 215, -40, 20, 150, 2, 5}}).ok());
    MainWindow& jury = startJury();
    dialogs.fileAnswers = {QString::fromStdString(program.string())};
    jury.widgets().juryLoadProgramAction->trigger();
    const std::vector<TProgramStep> before = jury.simulation().program().ProgramSteps();

    // Cancelling the dialog starts nothing.
    dialogs.dialogAnswers.push_back(ScriptedDialogs::click("CancelButton"));
    jury.widgets().findPlanAction->trigger();
    EXPECT_EQ(jury.workProgress(), nullptr);

    // All three beam kinds, 10 steps and a 600-second limit; the cancel below comes right after
    // the trigger.
    dialogs.dialogAnswers.push_back(searchWith(10, 600, {true, true, true}));
    QSignalSpy finished(&jury, &MainWindow::planSearchFinished);
    jury.widgets().findPlanAction->trigger();
    ASSERT_NE(jury.workProgress(), nullptr);
    cancelWork(jury);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_TRUE(jury.lastPlan().cancelled);
    // The program loaded before the search is still in place, step for step.
    EXPECT_EQ(jury.simulation().program().ProgramSteps(), before);
    // Text 597 of the simulation's text table reports the cancelled search.
    EXPECT_EQ(dialogs.shown.back().text.toStdString(), jury.simulation().texts().textOf(597));
}

}  // namespace
}  // namespace beamlab::test
