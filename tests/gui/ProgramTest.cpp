/*
 * Checks the main window's irradiation program editor: the program grid, adding, selecting,
 * modifying and deleting steps, running a program minute by minute, stopping it, and saving and
 * loading .sug files. Each test works through the widgets and the scripted dialogs, whose queued
 * question and file answers are used in the order the window asks. It then checks both the
 * simulation's program and the grid texts. withThreeSteps builds a known program of kStepA, kStepB
 * and kStepC. The parameterised load-fault cases require each broken file to leave that program,
 * its grid and the file name edit unchanged.
 */
#include <sys/stat.h>

#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <fstream>
#include <functional>
#include <sstream>

#include "GuiTestSupport.h"
#include "core/app/PatientAsset.h"
#include "core/treatment/ProgramFile.h"
#include "gui/ListBox.h"
#include "gui/ScrollBar.h"
#include "gui/help/PictureBox.h"

namespace beamlab::test {
namespace {
namespace fs = std::filesystem;

using Row = std::vector<QString>;

// Reads the file in binary, so the CRLF line ends written by a save are compared byte for byte.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Eight integers: beam type, x, y, angle, slit, energy, EN-scatter and minutes. The grid shows x
// as (x − 225) × 0.08, y as (225 − y) × 0.08 and the angle as −angle − 90, so kStepA reads 0, 0,
// −90.
const TProgramStep kStepA{0, 225, 225, 0, 5, 150, 2, 10};
// Type 2 is the proton beam, the only kind whose energy and scatter the grid fills in. Scatter 3
// shows as 1.5, x 250 as 2, y 200 as 2, and angle −180 as 90.
const TProgramStep kStepB{2, 250, 200, -180, 12, 175, 3, 1};
// x 224 and y 226 each show as −0.08, and angle 180 as −270.
const TProgramStep kStepC{1, 224, 226, 180, 30, 50, 0, 100};

class ProgramTest : public WindowTest {
protected:
    // Adds the three steps from the room page, then brings the data page with the grid to the
    // front.
    MainWindow& withThreeSteps() {
        MainWindow& win = startAndTick();
        for (const TProgramStep& s : {kStepA, kStepB, kStepC}) addStep(win, s);
        win.widgets().pages->setCurrentWidget(win.widgets().dataPage);
        return win;
    }
    QTableWidget& grid() { return *window->widgets().programGrid; }
    const std::vector<TProgramStep>& steps() { return window->simulation().program().ProgramSteps(); }
};

TEST_F(ProgramTest, GridShowsHeaderOneRowPerStepAndAnEmptyRow) {
    MainWindow& win = withThreeSteps();
    EXPECT_EQ(steps(), (std::vector<TProgramStep>{kStepA, kStepB, kStepC}));
    const auto rows = gridTexts(grid());
    // The header, three steps and one empty row at the bottom.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (Row{"Beam type", "x-koord.", "y-koord.", "angle", "slit", "energy", "EN-scatter", "  time"}));
    EXPECT_EQ(rows[1], (Row{"6 MV X-rays", "0", "0", "-90", "5", "", "", "10"}));
    EXPECT_EQ(rows[2], (Row{"Proton beam", "2", "2", "90", "12", "175", "1.5", "1"}));
    EXPECT_EQ(rows[3], (Row{"15 MV X-rays", "-0.08", "-0.08", "-270", "30", "", "", "100"}));
    EXPECT_EQ(rows[4], Row(8));
    EXPECT_EQ(grid().columnWidth(0), 130);
    // Every header shows whole in its column.
    for (int c = 0; c < 8; ++c)
        EXPECT_GT(grid().columnWidth(c), QFontMetrics(grid().font()).horizontalAdvance(rows[0][std::size_t(c)])) << c;
    EXPECT_EQ(grid().columnWidth(3), 60);
    EXPECT_EQ(grid().rowHeight(2), 24);
    EXPECT_EQ(grid().editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(win.widgets().pages->currentWidget(), win.widgets().dataPage);

    // Hungarian: the beam names follow the table.
    window.reset();
    MainWindow& hu = startAndTick(0);
    addStep(hu, kStepB);
    EXPECT_EQ(gridTexts(*hu.widgets().programGrid)[1][0], QString::fromUtf8("Proton nyaláb"));
    // The minutes header keeps its two leading spaces in this language too.
    EXPECT_EQ(gridTexts(*hu.widgets().programGrid)[0][7], QString::fromUtf8("  idő"));
}

TEST_F(ProgramTest, AddStepRefusesZeroMinutesAndKeepsTheTab) {
    MainWindow& win = startAndTick();
    // No preset has been chosen, so the current set-up has zero minutes.
    win.widgets().addStepButton->click();
    ASSERT_EQ(dialogs.shown.back().kind, "notice");
    EXPECT_EQ(dialogs.shown.back().caption, "*** ERROR ! ***");
    EXPECT_EQ(dialogs.shown.back().text, "Nothing to add with zero irradiation time!");
    EXPECT_TRUE(steps().empty());
    // Only the header and the empty bottom row.
    EXPECT_EQ(grid().rowCount(), 2);

    // Preset 1 gives one minute, which the time column then shows.
    setPreset(win, 1);
    win.widgets().addStepButton->click();
    EXPECT_EQ(steps().size(), 1u);
    EXPECT_EQ(gridTexts(grid())[1][7], "1");
    // Adding a step leaves the room page in front.
    EXPECT_EQ(win.widgets().pages->currentWidget(), win.widgets().roomPage);
}

TEST_F(ProgramTest, SelectionDeleteAndModifyFollowTheRememberedStep) {
    MainWindow& win = withThreeSteps();
    const MainWindowWidgets& w = win.widgets();
    Simulation& sim = win.simulation();

    clickRow(grid(), 2);
    // Grid rows count from the header, so row 2 is step index 1.
    EXPECT_EQ(sim.program().SelectedStep(), 1);
    clickRow(grid(), 4);  // the empty bottom row leaves the remembered step
    EXPECT_EQ(sim.program().SelectedStep(), 1);
    EXPECT_EQ(grid().currentRow(), 4);
    clickRow(grid(), 0);  // the header cannot be selected
    EXPECT_EQ(grid().currentRow(), 4);

    // Delete with the empty row current: nothing asked, nothing removed.
    const std::size_t shown = dialogs.shown.size();
    w.deleteStepButton->click();
    EXPECT_EQ(dialogs.shown.size(), shown);
    EXPECT_EQ(steps().size(), 3u);

    // Delete stored the empty row's index; selecting step 2 again remembers it.
    EXPECT_EQ(sim.program().SelectedStep(), 3);
    // Selecting row 2 again sets the remembered step back to index 1.
    clickRow(grid(), 2);
    // Modify the remembered step 2 with the current controls; No first, then Yes.
    win.LoadStep({1, 200, 250, 45, 20, 150, 2, 0});
    w.pages->setCurrentWidget(w.roomPage);
    // The first answer, No, goes to the first click and Yes to the second.
    dialogs.questionAnswers = {false, true};
    w.modifyStepButton->click();
    EXPECT_EQ(dialogs.shown.back().text, "Modify the selected program step? (Y/N)");
    // No leaves the step as it was, yet the data page still comes to the front.
    EXPECT_EQ(steps()[1], kStepB);
    EXPECT_EQ(w.pages->currentWidget(), w.dataPage);
    w.modifyStepButton->click();
    EXPECT_EQ(steps()[1], (TProgramStep{1, 200, 250, 45, 20, 150, 2, 0})) << "a modified step may hold 0 minutes";
    // x 200 shows as −2, y 250 as −2 and angle 45 as −135.
    EXPECT_EQ(gridTexts(grid())[2], (Row{"15 MV X-rays", "-2", "-2", "-135", "20", "", "", "0"}));
    EXPECT_EQ(grid().currentRow(), 2);

    // Delete the last step: Yes removes it; the remembered step then points past the end.
    clickRow(grid(), 3);
    dialogs.questionAnswers = {false, true};
    w.deleteStepButton->click();
    EXPECT_EQ(dialogs.shown.back().text, "Really delete the selected program step?");
    EXPECT_EQ(steps().size(), 3u);
    w.deleteStepButton->click();
    EXPECT_EQ(steps().size(), 2u);
    // The remembered index 2 now equals the step count.
    EXPECT_EQ(sim.program().SelectedStep(), 2);
    // The header, two steps and the empty row.
    EXPECT_EQ(grid().rowCount(), 4);
    // There is no step 3 to change: Modify says so instead of asking in vain.
    w.modifyStepButton->click();
    EXPECT_EQ(dialogs.shown.back().kind, "notice");
    EXPECT_EQ(dialogs.shown.back().text, "No program step is selected: click a step in the program grid first.");
    EXPECT_EQ(steps(), (std::vector<TProgramStep>{kStepA, {1, 200, 250, 45, 20, 150, 2, 0}}));

    // New program: No keeps it, Yes empties it; the file name stays.
    w.programFileEdit->setText(QStringLiteral("   Anna/01.sug"));
    dialogs.questionAnswers = {false, true};
    w.newProgramButton->click();
    EXPECT_EQ(dialogs.shown.back().text, "The irradiation program will be overwritten! Continue?  (Y/N)");
    EXPECT_EQ(steps().size(), 2u);
    w.newProgramButton->click();
    EXPECT_TRUE(steps().empty());
    // Only the header and the empty row remain.
    EXPECT_EQ(gridTexts(grid()).size(), 2u);
    EXPECT_EQ(w.programFileEdit->text(), "   Anna/01.sug");
    // On an empty program: New asks nothing, Delete and Modify refuse.
    const std::size_t before = dialogs.shown.size();
    w.newProgramButton->click();
    EXPECT_EQ(dialogs.shown.size(), before);
    w.deleteStepButton->click();
    EXPECT_EQ(dialogs.shown.back().text, "Nothing to delete!");
    w.modifyStepButton->click();
    EXPECT_EQ(dialogs.shown.back().text, "Nothing to modify!");
    // Every queued answer was used up, so none of the refusals asked a question.
    EXPECT_TRUE(dialogs.questionAnswers.empty());
}

TEST_F(ProgramTest, LoadSelectedStepPutsItIntoTheControls) {
    MainWindow& win = withThreeSteps();
    const MainWindowWidgets& w = win.widgets();
    clickRow(grid(), 2);
    w.loadStepButton->click();
    EXPECT_EQ(win.simulation().currentStep(), kStepB);
    // The angle bar holds the step's raw angle, not the value the grid shows.
    EXPECT_EQ(w.angleBar->value(), -180);
    EXPECT_TRUE(w.protonPanel->isVisible());
    // The preset edit takes the step's minutes.
    EXPECT_EQ(w.presetEdit->text(), "1");
    EXPECT_EQ(w.pages->currentWidget(), w.roomPage);
    // The empty row loads nothing, but the room tab still comes to the front.
    w.pages->setCurrentWidget(w.dataPage);
    clickRow(grid(), 4);
    w.loadStepButton->click();
    // Still kStepB, yet the room page comes to the front.
    EXPECT_EQ(win.simulation().currentStep(), kStepB);
    EXPECT_EQ(w.pages->currentWidget(), w.roomPage);
}

TEST_F(ProgramTest, RunGoesThroughTheStepsWithOneTickAMinuteAndSkipsZeroMinuteSteps) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    // Proton for 2 minutes, 6 MV for 0 minutes, and 15 MV for 1 minute.
    const std::vector<TProgramStep> program = {
        {2, 225, 225, -60, 10, 120, 2, 2}, {0, 230, 220, 0, 5, 150, 2, 0}, {1, 220, 230, 90, 15, 150, 2, 1}};
    // A 0-minute step cannot be added, only modified or read from a file.
    const fs::path file = programFolder / "Anna" / "run.sug";
    ASSERT_TRUE(WriteProgramFile(file, program).ok());
    dialogs.fileAnswers = {QString::fromStdString(file.string())};
    // The program is empty, so no overwrite question comes before the file dialog.
    w.loadProgramAction->trigger();
    ASSERT_EQ(steps(), program);
    w.pages->setCurrentWidget(w.dataPage);
    // The run must bring back the room page and set-up mode from the patient-dose mode chosen
    // here.
    w.patientDoseModeButton->click();

    w.runProgramButton->click();
    EXPECT_EQ(w.pages->currentWidget(), w.roomPage);
    EXPECT_TRUE(w.planningModeButton->isChecked());
    EXPECT_EQ(sim.currentStep(), program[0]);
    EXPECT_TRUE(w.protonPanel->isVisible()) << "the proton step shows its panel";
    EXPECT_EQ(w.timeLeftEdit->text(), "2");
    EXPECT_FALSE(w.runProgramButton->isEnabled());

    // The window stays live between ticks: tabs, load selected step and the filter work.
    w.pages->setCurrentWidget(w.dataPage);
    EXPECT_TRUE(w.loadStepButton->isEnabled());
    EXPECT_TRUE(w.showFilterButton->isEnabled());

    ASSERT_TRUE(win.countdownTimer()->tick());
    // One minute of the 2-minute proton step is left.
    EXPECT_EQ(w.timeLeftEdit->text(), "1");
    EXPECT_EQ(sim.currentStep(), program[0]);
    // The first step ends; the 0-minute step is loaded and passed; the 15 MV step starts.
    ASSERT_TRUE(win.countdownTimer()->tick());
    EXPECT_EQ(sim.currentStep(), program[2]);
    EXPECT_FALSE(w.protonPanel->isVisible());
    EXPECT_EQ(w.timeLeftEdit->text(), "1");
    EXPECT_TRUE(win.countdownTimer()->isActive());
    ASSERT_TRUE(win.countdownTimer()->tick());
    EXPECT_FALSE(win.countdownTimer()->isActive());
    EXPECT_FALSE(sim.program().runActive());
    EXPECT_EQ(w.timeLeftEdit->text(), "0");
    EXPECT_TRUE(w.runProgramButton->isEnabled());
    EXPECT_TRUE(w.warningPicture->isHidden());

    // The same dose as the headless run of the same program.
    Simulation headless(LoadPatientPicture());
    headless.startUpHeadless(1);
    headless.replaceProgram(program);
    headless.runProgramHeadless();
    EXPECT_EQ(sim.irradiation().PatientDose(), headless.irradiation().PatientDose());
}

// A named way of stopping a run; the name labels the test instance.
struct StopBy {
    const char* name;
    std::function<void(MainWindow&)> stop;
};

// Lets gtest print the case by its name instead of its raw bytes.
void PrintTo(const StopBy& s, std::ostream* os) {
    *os << s.name;
}

class ProgramStopTest : public ProgramTest, public ::testing::WithParamInterface<StopBy> {};

TEST_P(ProgramStopTest, StopEndsTheRunAfterTheCurrentMinuteKeepsItsDoseAndSaysHowFarItGot) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    Simulation& sim = win.simulation();
    // 4 minutes, then 3 minutes: a full run takes 7 ticks.
    addStep(win, {0, 225, 225, 0, 5, 150, 2, 4});
    addStep(win, {1, 225, 225, 90, 10, 150, 2, 3});
    w.runProgramButton->click();
    EXPECT_TRUE(w.stopProgramButton->isVisible());
    EXPECT_TRUE(w.stopProgramButton->isEnabled());
    EXPECT_FALSE(w.runProgramButton->isVisible());
    ASSERT_TRUE(win.countdownTimer()->tick());  // the first minute is given

    // The window takes focus so that the Escape key below reaches it.
    win.activateWindow();
    settle();
    GetParam().stop(win);
    EXPECT_FALSE(w.stopProgramButton->isEnabled()) << "asked once, the stop waits for the minute to end";
    EXPECT_TRUE(sim.irradiation().IrradiationRunning());
    const std::size_t shown = dialogs.shown.size();
    // The stop takes effect at the end of this second minute, leaving 4 − 2 = 2 minutes shown.
    ASSERT_TRUE(win.countdownTimer()->tick());  // the minute under way ends the run
    EXPECT_FALSE(win.countdownTimer()->isActive());
    EXPECT_FALSE(sim.program().runActive());
    EXPECT_FALSE(sim.irradiation().IrradiationRunning());
    EXPECT_EQ(w.timeLeftEdit->text(), "2");
    for (std::size_t k = 0; k < sim.irradiation().PatientDose().cells().size(); ++k)
        ASSERT_EQ(sim.irradiation().PatientDose().cells()[k], 2 * sim.irradiation().AppliedDoseRate().cells()[k])
            << "two minutes of the first step";
    const QWidget* const unlocked[] = {w.startIrradiationButton, w.runProgramButton, w.angleBar, w.beamKindList,
                                       w.addStepButton};
    for (const QWidget* c : unlocked) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.runProgramButton->isVisible());
    EXPECT_FALSE(w.stopProgramButton->isVisible());
    EXPECT_TRUE(w.warningPicture->isHidden());
    // Exactly one new dialog: the stop message.
    ASSERT_EQ(dialogs.shown.size(), shown + 1);
    EXPECT_EQ(dialogs.shown.back().text,
              "The program was stopped: 1 of its 2 steps were irradiated, the last of them only partly.");

    // A later run starts afresh and runs to its end.
    w.runProgramButton->click();
    // Seven ticks, 4 + 3 minutes, with no further dialog.
    EXPECT_EQ(tickUntilStopped(win), 7);
    EXPECT_EQ(dialogs.shown.size(), shown + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramStopTest,
    ::testing::Values(StopBy{"button", [](MainWindow& win) { win.widgets().stopProgramButton->click(); }},
                      StopBy{"escape",
                             [](MainWindow& win) {
                                 // Escape goes to the focused widget, or to the window when
                                 // nothing has focus.
                                 QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &win;
                                 QTest::keyClick(target, Qt::Key_Escape);
                             }}),
    [](const ::testing::TestParamInfo<StopBy>& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, ByteOrderMarkedFilesLoad) {
    MainWindow& win = startAndTick();
    const fs::path file = programFolder / "Anna" / "bom.sug";
    // A UTF-8 byte order mark before a tab-separated CRLF line: the load must skip the mark and
    // read kStepA.
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF"
                                          << "0\t225\t225\t0\t5\t150\t2\t10\r\n";
    dialogs.fileAnswers = {QString::fromStdString(file.string())};
    win.widgets().loadProgramAction->trigger();
    EXPECT_EQ(steps(), (std::vector<TProgramStep>{kStepA}));
}

TEST_F(ProgramTest, RunningAnEmptyProgramRefuses) {
    MainWindow& win = startAndTick();
    win.widgets().pages->setCurrentWidget(win.widgets().dataPage);
    win.widgets().runProgramButton->click();
    EXPECT_EQ(dialogs.shown.back().text, "There are no steps in the irradiation program!");
    EXPECT_EQ(win.widgets().pages->currentWidget(), win.widgets().roomPage);
    // A refused run never starts the countdown timer.
    EXPECT_FALSE(win.countdownTimer()->isActive());
}

TEST_F(ProgramTest, ClosingTheWindowDuringARunStopsIt) {
    MainWindow& win = withThreeSteps();
    win.widgets().runProgramButton->click();
    ASSERT_TRUE(win.countdownTimer()->tick());
    // The single Yes answers the question that closing during a run asks.
    dialogs.questionAnswers = {true};
    win.close();
    EXPECT_FALSE(win.simulation().program().runActive());
    // Unlike during the run, tick() now returns false.
    EXPECT_FALSE(win.countdownTimer()->tick());
    // Releases the closed window before the fixture ends.
    window.reset();
}

TEST_F(ProgramTest, SavedProgramLoadsBackAsTheSameStepsAndGrid) {
    MainWindow& win = withThreeSteps();
    const MainWindowWidgets& w = win.widgets();
    const fs::path folder = programFolder / "Anna";
    const auto shownGrid = gridTexts(grid());

    dialogs.fileAnswers = {QString::fromStdString((folder / "01.sug").string())};
    w.saveProgramAction->trigger();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& save = dialogs.fileRequests[0];
    EXPECT_EQ(save.title, "Save as...");
    EXPECT_EQ(save.filter, "Irradiation program files (*.sug)|*.sug|All files (*.*)|*.*");
    // The dialog opens in the folder participantFolder() names.
    EXPECT_EQ(save.folder.toStdString(), win.participantFolder());
    EXPECT_EQ(save.proposedName, "01.sug");
    EXPECT_EQ(save.defaultSuffix, "sug");
    EXPECT_TRUE(save.confirmOverwrite);
    // Each step is saved as its eight raw integers, tab-separated and ending in CRLF.
    EXPECT_EQ(fileBytes(folder / "01.sug"),
              "0\t225\t225\t0\t5\t150\t2\t10\r\n"
              "2\t250\t200\t-180\t12\t175\t3\t1\r\n"
              "1\t224\t226\t180\t30\t50\t0\t100\r\n");
    EXPECT_EQ(w.programFileEdit->text(), "   Anna/01.sug");

    // Two Yes answers are queued, but New uses only one, since the program has steps.
    dialogs.questionAnswers = {true, true};
    w.newProgramButton->click();
    ASSERT_TRUE(steps().empty());
    // Cleared, so the load must set the name itself.
    w.programFileEdit->clear();
    dialogs.fileAnswers = {QString::fromStdString((folder / "01.sug").string())};
    w.loadProgramAction->trigger();
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[1].title, "Load irradiation program file");
    EXPECT_EQ(dialogs.fileRequests[1].filter, "Irradiation program files (*.sug)|*.sug|All files (*.*)|*.*");
    EXPECT_EQ(dialogs.fileRequests[1].folder.toStdString(), win.participantFolder());
    EXPECT_EQ(steps(), (std::vector<TProgramStep>{kStepA, kStepB, kStepC}));
    EXPECT_EQ(gridTexts(grid()), shownGrid);
    EXPECT_EQ(w.programFileEdit->text(), "   Anna/01.sug");
    // The second Yes stays queued, because loading into an empty program asks nothing.
    EXPECT_EQ(dialogs.questionAnswers.size(), 1u) << "loading into an empty program asks nothing";
}

TEST_F(ProgramTest, ProposedNameCountsTheProgramFilesOfTheParticipantsFolder) {
    const fs::path folder = programFolder / "Anna";
    // A folder whose name ends in .sug.
    fs::create_directories(folder / "folder.sug");
    // Empty entries of differing names and letter case; the proposed name depends on which of them
    // the window counts as program files.
    for (const char* name : {"a.sug", "b.SUG", "c.sug", ".hidden.sug", "notes.txt"}) std::ofstream(folder / name) << "";
    MainWindow& win = startAndTick();
    addStep(win, kStepA);
    // No file answer is queued, so the dialog returns nothing.
    win.widgets().saveProgramAction->trigger();  // cancelled: nothing written
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].proposedName, "04.sug");
    EXPECT_FALSE(fs::exists(folder / "04.sug"));
    EXPECT_EQ(win.widgets().programFileEdit->text(), "");
}

TEST_F(ProgramTest, SavingAnEmptyProgramRefusesWithoutADialog) {
    MainWindow& win = startAndTick();
    win.widgets().saveProgramAction->trigger();
    EXPECT_EQ(dialogs.shown.back().text, "There are no steps in the irradiation program!");
    EXPECT_TRUE(dialogs.fileRequests.empty());
}

TEST_F(ProgramTest, FailedSaveLeavesWhatStoodThereAndSaysWhy) {
    MainWindow& win = withThreeSteps();
    // A folder with a file in it stands where the program is saved.
    const fs::path file = programFolder / "Anna" / "01.sug";
    // create_directories makes the path 01.sug itself a folder.
    fs::create_directories(file);
    std::ofstream(file / "kept.sug", std::ios::binary) << "0\t225\t225\t0\t5\t150\t2\t7\r\n";
    win.widgets().programFileEdit->setText(QStringLiteral("   before"));
    dialogs.fileAnswers = {QString::fromStdString(file.string())};
    win.widgets().saveProgramAction->trigger();
    ASSERT_EQ(dialogs.shown.back().kind, "notice");
    EXPECT_EQ(dialogs.shown.back().text.toStdString(),
              file.string() + ": not an ordinary file (a folder, a device or a pipe)");
    EXPECT_EQ(fileBytes(file / "kept.sug"), "0\t225\t225\t0\t5\t150\t2\t7\r\n");
    // Anna holds only the 01.sug folder afterwards, so a failed save leaves no extra file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
        << "no temporary left";
    EXPECT_EQ(win.widgets().programFileEdit->text(), "   before");
}

struct LoadFault {
    const char* name;
    std::string content;  // empty: the path names no file
    int line;             // 0: the file as a whole
    // The reason expected after the "path:line: " prefix.
    const char* what;
    bool pipe = false;  // a named pipe stands at the path
};

void PrintTo(const LoadFault& f, std::ostream* os) {
    *os << f.name;
}

class LoadFaultTest : public ProgramTest, public ::testing::WithParamInterface<LoadFault> {};

TEST_P(LoadFaultTest, FaultyFileLeavesTheProgramAsItWas) {
    const LoadFault& f = GetParam();
    MainWindow& win = withThreeSteps();
    win.widgets().programFileEdit->setText(QStringLiteral("   Anna/old.sug"));
    const auto shownGrid = gridTexts(grid());
    const fs::path file = programFolder / "Anna" / "bad.sug";
    // An empty content writes no file, so the path names nothing.
    if (!f.content.empty()) std::ofstream(file, std::ios::binary) << f.content;
    if (f.pipe) {
        // A FIFO that only the owner can read and write; mkfifo returns 0 on success.
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }

    // Yes answers the overwrite question that the three-step program raises.
    dialogs.questionAnswers = {true};
    dialogs.fileAnswers = {QString::fromStdString(file.string())};
    win.widgets().loadProgramAction->trigger();
    ASSERT_EQ(dialogs.shown.back().kind, "notice");
    EXPECT_EQ(dialogs.shown.back().caption, "*** ERROR ! ***");
    // The path, then ":line" when the case gives a line, then ": ", for example ".../bad.sug:2: ".
    const QString where =
        QString::fromStdString(file.string()) + (f.line ? ":" + QString::number(f.line) : QString()) + ": ";
    // startsWith, so the message may carry more text after the reason.
    EXPECT_TRUE(dialogs.shown.back().text.startsWith(where + f.what)) << dialogs.shown.back().text.toStdString();
    EXPECT_EQ(steps(), (std::vector<TProgramStep>{kStepA, kStepB, kStepC}));
    EXPECT_EQ(gridTexts(grid()), shownGrid);
    EXPECT_EQ(win.widgets().programFileEdit->text(), "   Anna/old.sug");
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFaultTest,
    ::testing::Values(LoadFault{"badNumber", "0\t225\t225\t0\t5\t150\t2\t1\r\n0\t225\t2x5\t0\t5\t150\t2\t1\r\n", 2,
                                "'2x5' is not a valid integer"},
                      LoadFault{"outOfRange", "0\t225\t225\t0\t5\t150\t2\t1\r\n1\t225\t225\t0\t40\t150\t2\t1\r\n", 2,
                                "slit 40 is outside 5..30"},
                      LoadFault{"shortLine", "0\t225\t225\t0\t5\t150\t2\r\n", 1, "expected 8 integers, found 7"},
                      LoadFault{"missing", "", 0, "cannot open the file"},
                      // A pipe would block a plain open for ever.
                      LoadFault{"pipe", "", 0, "not an ordinary file (a folder, a device or a pipe)", true},
                      LoadFault{"tooLarge", std::string(1'000'001, '0'), 0,
                                "the file is larger than 1000000 bytes, too large for a program file"},
                      LoadFault{"bomInside",
                                "0\t225\t225\t0\t5\t150\t2\t1\r\n\xEF\xBB\xBF"
                                "0\t225\t225\t0\t5\t150\t2\t1\r\n",
                                2, "'<U+FEFF>0' is not a valid integer"}),
    [](const ::testing::TestParamInfo<LoadFault>& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, CancellingTheOpenDialogKeepsTheProgram) {
    MainWindow& win = withThreeSteps();
    const auto shownGrid = gridTexts(grid());
    // No to the question: no dialog at all.
    dialogs.questionAnswers = {false};
    // The No answer to the overwrite question ends the load before any file dialog.
    win.widgets().loadProgramAction->trigger();
    EXPECT_TRUE(dialogs.fileRequests.empty());
    // Yes, then Cancel in the dialog: the program is still there.
    dialogs.questionAnswers = {true};
    win.widgets().loadProgramAction->trigger();
    // Cancelled in the file dialog: one request was made, but no steps changed.
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(steps().size(), 3u);
    EXPECT_EQ(gridTexts(grid()), shownGrid);
}

}  // namespace
}  // namespace beamlab::test
