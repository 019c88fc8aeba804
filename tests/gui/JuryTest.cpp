/*
 * Checks the jury mode: loading a participant's saved program through the jury menu, running it
 * with each step's whole time added at that step's first tick, evaluating, and saving the
 * evaluation picture. windowStats and evalToolStats put the window's last evaluation and the
 * command-line tool's output into the same stats.csv text, so both can be compared as strings to
 * the last digit. JuryTest adds startJury, juryLoad, which scripts the file dialog and the
 * optional overwrite question, and a check of which buttons the jury sees.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <fstream>
#include <sstream>

#include "EvalCommands.h"
#include "GuiTestSupport.h"
#include "TestFiles.h"
#include "core/app/JuryCode.h"
#include "core/treatment/ProgramFile.h"
#include "core/util/NumberFormat.h"

namespace beamlab::test {
namespace {
namespace fs = std::filesystem;

/// stats.csv as `beamlab-eval run` writes it, from the window's last evaluation.
std::string windowStats(const Simulation& sim) {
    // Header, then one line per region in the fixed order of names, indexed 0–4 into the
    // evaluation's stats, with values written by formatExact.
    std::string stats = "region,count,mean,std,min,max\n";
    const char* names[] = {"Tumor#1", "Tumor#2", "OrganAtRisk#1", "OrganAtRisk#2", "Other tissue"};
    for (int r = 0; r < 5; ++r) {
        const TRegionStats& s = sim.evaluation().RegionEvaluation().stats[std::size_t(r)];
        stats += std::string(names[r]) + "," + std::to_string(s.Count) + "," + formatExact(s.Mean) + "," +
                 formatExact(s.StdDev) + "," + formatExact(s.Min) + "," + formatExact(s.Max) + "\n";
    }
    return stats;
}

/// stats.csv of `beamlab-eval run FILE --jury`.
std::string evalToolStats(const fs::path& program, const fs::path& out) {
    std::ostringstream o, e;
    // Runs the tool in-process with the jury flag; a non-zero exit fails the test and prints the
    // tool's error stream.
    EXPECT_EQ(cli::runEval({"run", program.string(), "--jury", "--out", out.string()}, o, e), 0) << e.str();
    return fileText(out / "stats.csv");
}

class JuryTest : public WindowTest {
protected:
    // Starts with the jury code as the typed identification.
    MainWindow& startJury() { return startAndTick(1, QStringLiteral("Zsuri-2023")); }
    /// Loads a program through the jury's menu.
    void juryLoad(const fs::path& file, bool confirmOverwrite = false) {
        // The yes answer is queued for the question shown when a program is already loaded.
        if (confirmOverwrite) dialogs.questionAnswers.push_back(true);
        dialogs.fileAnswers = {QString::fromStdString(file.string())};
        window->widgets().juryLoadProgramAction->trigger();
    }
    static void expectParticipantButtonsHidden(const MainWindowWidgets& w) {
        for (QPushButton* b : {w.startIrradiationButton, w.addStepButton, w.deleteStepButton, w.modifyStepButton})
            EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
        for (QPushButton* b : {w.newProgramButton, w.loadStepButton, w.evaluateButton})
            EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
        // Exactly one of RUN PROGRAM and its stop button is visible.
        EXPECT_NE(w.runProgramButton->isHidden(), w.stopProgramButton->isHidden())
            << "RUN PROGRAM, or its stop while it runs";
        EXPECT_FALSE(w.fileMenu->menuAction()->isVisible());
        EXPECT_FALSE(w.newPatientAction->isVisible());
    }
};

TEST_F(JuryTest, ProgramSavedByAParticipantRunsOneTickPerStepAndMatchesTheEvalTool) {
    // The participant builds a program in the window and saves it into the own folder.
    {
        MainWindow& win = startAndTick(1, QStringLiteral("Anna"));
        addStep(win, {0, 205, 215, -40, 20, 150, 2, 5});
        addStep(win, {2, 240, 235, 50, 15, 135, 3, 3});
        addStep(win, {1, 225, 200, 170, 10, 150, 2, 2});
        dialogs.fileAnswers = {QString::fromStdString((programFolder / "Anna" / "01.sug").string())};
        win.widgets().saveProgramAction->trigger();
        ASSERT_TRUE(fs::exists(programFolder / "Anna" / "01.sug"));
        window.reset();
    }
    const fs::path program = programFolder / "Anna" / "01.sug";

    MainWindow& jury = startJury();
    const MainWindowWidgets& w = jury.widgets();
    const Simulation& sim = jury.simulation();
    ASSERT_TRUE(sim.JuryMode());
    juryLoad(program);
    // The jury's open dialog starts in the program folder, not a participant folder.
    EXPECT_EQ(dialogs.fileRequests.back().folder.toStdString(), jury.programFolder());
    EXPECT_EQ(w.programFileEdit->text(), "   Anna/01.sug");
    ASSERT_EQ(sim.program().ProgramSteps().size(), 3u);

    // Each step is irradiated at its first tick with its whole time: 5 minutes leave "4".
    w.runProgramButton->click();
    // The first step's whole time is shown before any tick.
    EXPECT_EQ(w.timeLeftEdit->text(), "5");
    const DoseGrid field = sim.irradiation().AppliedDoseRate();
    ASSERT_TRUE(jury.countdownTimer()->tick());
    DoseGrid five = DoseGrid();
    // Built as factor × rate plus the zero starting cell, the same form afterMinutes uses, so
    // exact equality holds.
    for (std::size_t k = 0; k < five.cells().size(); ++k) five.cells()[k] = 5 * field.cells()[k] + 0.0;
    EXPECT_EQ(sim.irradiation().PatientDose(), five);
    EXPECT_EQ(sim.currentStep(), sim.program().ProgramSteps()[1]) << "the next step started at once";
    expectParticipantButtonsHidden(w);
    // The two remaining steps take one tick each; the last has 2 minutes, so "1" is left on the
    // box.
    EXPECT_EQ(tickUntilStopped(jury), 2);
    EXPECT_EQ(w.timeLeftEdit->text(), "1");
    expectParticipantButtonsHidden(w);

    // Evaluation, and the evaluation saved through the panels' pop-up menu.
    w.evaluateButton->click();
    const fs::path picture = programFolder / "jury.jpg";
    dialogs.fileAnswers = {QString::fromStdString(picture.string())};
    // The picture saved here must match, byte for byte, the tool's evaluation.jpg below.
    w.saveHistogramsAction->trigger();
    ASSERT_TRUE(fs::exists(picture));

    // The headless tool on the same file: the same statistics to the last digit, the same picture.
    const fs::path out = programFolder / "eval";
    EXPECT_EQ(evalToolStats(program, out), windowStats(sim));
    EXPECT_EQ(fileText(out / "evaluation.jpg"), fileText(picture));
}

TEST_F(JuryTest, LoadingDuringARunReplacesTheProgramAndEndsTheRunCleanly) {
    const fs::path first = programFolder / "first.sug", second = programFolder / "second.sug";
    ASSERT_TRUE(
        WriteProgramFile(
            first, {{0, 225, 225, 0, 5, 150, 2, 2}, {1, 225, 225, 90, 5, 150, 2, 2}, {2, 225, 225, -90, 5, 150, 2, 2}})
            .ok());
    ASSERT_TRUE(WriteProgramFile(second, {{2, 230, 220, 30, 8, 190, 1, 5}}).ok());
    MainWindow& jury = startJury();
    const MainWindowWidgets& w = jury.widgets();
    const Simulation& sim = jury.simulation();
    juryLoad(first);
    w.runProgramButton->click();
    ASSERT_TRUE(sim.irradiation().IrradiationRunning());
    const TProgramStep running = sim.currentStep();

    // The jury's load stays usable during the countdown.
    EXPECT_TRUE(w.juryLoadProgramAction->isEnabled());
    // Loaded with the overwrite question answered yes, while the first program's countdown is
    // still running.
    juryLoad(second, true);
    EXPECT_EQ(sim.program().ProgramSteps(), (std::vector<TProgramStep>{{2, 230, 220, 30, 8, 190, 1, 5}}));
    EXPECT_EQ(gridTexts(*w.programGrid)[1][0], "Proton beam");
    EXPECT_EQ(w.programFileEdit->text(), "   second.sug");
    EXPECT_FALSE(sim.program().runActive());

    // The countdown of the old program ends unirradiated: the next participant starts on an
    // unirradiated patient, and no further step of either program starts.
    EXPECT_EQ(tickUntilStopped(jury), 0);
    EXPECT_FALSE(sim.irradiation().IrradiationRunning());
    EXPECT_NE(sim.currentStep(), running);
    // The dose grid is still the empty DoseGrid.
    EXPECT_EQ(sim.irradiation().PatientDose(), DoseGrid());
    EXPECT_TRUE(w.runProgramButton->isEnabled());

    // The new program runs from its first step: 5 minutes at one tick, "4" left on the box.
    w.runProgramButton->click();
    EXPECT_EQ(sim.currentStep(), sim.program().ProgramSteps()[0]);
    const DoseGrid before = sim.irradiation().PatientDose(), field = sim.irradiation().AppliedDoseRate();
    // One tick for the single 5-minute step leaves 5 − 1 = "4", and the dose gains 5 × field.
    EXPECT_EQ(tickUntilStopped(jury), 1);
    EXPECT_EQ(w.timeLeftEdit->text(), "4");
    for (std::size_t k = 0; k < before.cells().size(); ++k)
        ASSERT_EQ(sim.irradiation().PatientDose().cells()[k], 5 * field.cells()[k] + before.cells()[k]);
}

TEST_F(JuryTest, EveryLoadedFileRunsOnAnUnirradiatedPatientAsTheEvalToolRunsIt) {
    // Two different participants in a row: the second run must not inherit the first one's dose,
    // evaluation or source placement.
    const fs::path first = programFolder / "P01" / "01.sug", second = programFolder / "P02" / "01.sug";
    fs::create_directories(first.parent_path());
    fs::create_directories(second.parent_path());
    ASSERT_TRUE(WriteProgramFile(first, {{0, 205, 215, -40, 20, 150, 2, 5}, {2, 240, 235, 50, 15, 135, 3, 3}}).ok());
    ASSERT_TRUE(WriteProgramFile(second, {{1, 225, 200, 170, 10, 150, 2, 2}, {2, 230, 220, 30, 8, 190, 1, 5}}).ok());
    MainWindow& jury = startJury();
    const MainWindowWidgets& w = jury.widgets();
    const Simulation& sim = jury.simulation();
    for (const fs::path& program : {first, second, first}) {
        // The overwrite answer is queued only when a program is already loaded, so not on the
        // first pass.
        juryLoad(program, !sim.program().ProgramSteps().empty());
        EXPECT_FALSE(sim.evaluation().RegionEvaluationDone()) << "the last participant's evaluation is gone";
        EXPECT_EQ(sim.irradiation().PatientDose(), DoseGrid());
        w.runProgramButton->click();
        tickUntilStopped(jury);
        w.evaluateButton->click();
        // After each reload the window's statistics equal the tool's for that file, so nothing
        // carries over from the previous run.
        EXPECT_EQ(windowStats(sim), evalToolStats(program, programFolder / "eval")) << program;
    }
}

TEST_F(JuryTest, AFailedLoadLeavesNoRunnableProgramAndNamesTheFile) {
    const fs::path good = programFolder / "P01" / "01.sug", bad = programFolder / "P02" / "01.sug";
    fs::create_directories(good.parent_path());
    fs::create_directories(bad.parent_path());
    ASSERT_TRUE(WriteProgramFile(good, {{0, 205, 215, -40, 20, 150, 2, 5}}).ok());
    // Seven space-separated values on one line; the load must fail and name the file and line.
    std::ofstream(bad) << "0 205 215 -40 20 150 2\n";
    MainWindow& jury = startJury();
    const MainWindowWidgets& w = jury.widgets();
    juryLoad(good);
    juryLoad(bad, true);
    EXPECT_EQ(dialogs.shown.back().kind, "notice");
    EXPECT_NE(dialogs.shown.back().text.toStdString().find("01.sug:1"), std::string::npos)
        << dialogs.shown.back().text.toStdString();
    EXPECT_TRUE(jury.simulation().program().ProgramSteps().empty());
    // The file box marks the failure, and the program is empty, so nothing runs under this name.
    EXPECT_EQ(w.programFileEdit->text(), QString::fromUtf8("   P02/01.sug – could not be loaded"));
    // RUN now has nothing to score under the failed file's name.
    w.runProgramButton->click();
    // RUN with no steps shows the text-table message and adds no dose.
    EXPECT_EQ(dialogs.shown.back().text.toStdString(), jury.simulation().texts().textOf(185));
    EXPECT_EQ(jury.simulation().irradiation().PatientDose(), DoseGrid());
}

TEST_F(JuryTest, SavingTheEvaluationProposesParticipantAndFileNameInTheParticipantsFolder) {
    const fs::path program = programFolder / "P02" / "01.sug";
    fs::create_directories(program.parent_path());
    ASSERT_TRUE(WriteProgramFile(program, {{0, 205, 215, -40, 20, 150, 2, 5}}).ok());
    MainWindow& jury = startJury();
    // Before any load the dialog proposes no name.
    jury.widgets().saveHistogramsAction->trigger();
    // The first request comes before any load, so no name is proposed.
    EXPECT_EQ(dialogs.fileRequests.back().proposedName, "");
    juryLoad(program);
    const fs::path picture = programFolder / "P02" / "P02-01.jpg";
    dialogs.fileAnswers = {QString::fromStdString(picture.string())};
    jury.widgets().saveHistogramsAction->trigger();
    // The proposed name joins the program's folder name and the file stem, "P02" and "01", into
    // "P02-01.jpg", and the dialog starts in that folder.
    EXPECT_EQ(dialogs.fileRequests.back().proposedName, "P02-01.jpg");
    EXPECT_EQ(fs::path(dialogs.fileRequests.back().folder.toStdString()), program.parent_path());
    EXPECT_EQ(dialogs.fileRequests.back().filter.toStdString(), jury.simulation().texts().textOf(28));
    EXPECT_TRUE(fs::exists(picture));
}

}  // namespace
}  // namespace beamlab::test
