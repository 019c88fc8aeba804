/*
 * Tests the main window's start-up and its language-dependent texts, with every dialog answered
 * from the fixture's scripted queues so no test waits for a user. Each test starts a window,
 * optionally pushes answers or drives the activation timer by hand, and then checks what was shown
 * through the recorded list of dialogs and the window's widgets. The start-up order under test is:
 * language dialog, then identification dialog, then a 100 ms activation timer whose single tick
 * computes and shows the set-up field. The later tests cover cancelling either dialog,
 * re-activation after the help window, and the confirmation question on closing.
 */
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <fstream>

#include "GuiTestSupport.h"
#include "core/app/PatientAsset.h"
#include "gui/CaptionPicture.h"
#include "gui/LanguageDlg.h"
#include "gui/ListBox.h"
#include "gui/ModalDialogs.h"
#include "gui/WindowResources.h"
#include "gui/help/AboutBox.h"
#include "gui/help/HelpDlg.h"
#include "gui/help/PictureBox.h"

namespace beamlab::test {

// initWindowResources is called first so the ":/pictures/<name>.png" paths resolve; the dial's
// 170x172 size is the same one the geometry test expects of angleDial.
TEST(WindowPicturesTest, TheWindowsOwnPicturesAreCompiledInWithTheirSizes) {
    initWindowResources();
    const struct {
        const char* name;
        int width, height;
    } pictures[] = {{"dial", 170, 172}, {"warning", 160, 141}, {"tissue_key", 233, 232}};
    for (const auto& p : pictures) {
        const QImage img(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(p.name)));
        ASSERT_FALSE(img.isNull()) << p.name;
        EXPECT_EQ(img.size(), QSize(p.width, p.height)) << p.name;
    }
}
namespace {

// Collects the list's texts in row order; an empty list gives an empty QStringList.
QStringList items(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

// Hungarian, English, then Hungarian again, so switching back after an English run is checked too;
// each case starts a fresh window and destroys it at the end.
TEST_F(WindowTest, QtButtonsFileErrorsAndTheContextMenuSpeakTheChosenLanguage) {
    struct Case {
        int language;
        QString yes, no, popup, fileError;
    };
    // Hungarian buttons need Debian's qt6-translations-l10n, which the build's packages include.
    const Case cases[] = {
        {0, "Igen", "Nem", "Histogramok mentése képként", "8 egész számot vártam, 7 található"},
        {1, "Yes", "No", "Save histograms as picture", "expected 8 integers, found 7"},
        {0, "Igen", "Nem", "Histogramok mentése képként", "8 egész számot vártam, 7 található"},
    };
    const std::filesystem::path bad = programFolder / "bad.sug";
    std::ofstream(bad, std::ios::binary) << "0\t225\t225\t0\t5\t150\t2\r\n";
    for (const Case& c : cases) {
        MainWindow& win = start(c.language);
        const std::unique_ptr<QMessageBox> box = QuestionBox(nullptr, QStringLiteral("?"), QStringLiteral("?"));
        // Qt button texts may carry '&' accelerator markers, so they are stripped before
        // comparing.
        EXPECT_EQ(box->button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), c.yes);
        EXPECT_EQ(box->button(QMessageBox::No)->text().remove(QLatin1Char('&')), c.no);
        EXPECT_EQ(win.widgets().saveHistogramsAction->text(), c.popup);
        // One queued file name answers the open dialog; the error then arrives as the last
        // recorded entry, whose text holds the message.
        dialogs.fileAnswers = {QString::fromStdString(bad.string())};
        win.widgets().loadProgramAction->trigger();
        EXPECT_EQ(dialogs.shown.back().text, QString::fromStdString(bad.string()) + ":1: " + c.fileError);
        // Destroys this case's window before the next case starts another one.
        window.reset();
    }
}

// Until the tick, the window shows its texts and the participant's name, but the dose-rate field
// is still all zero.
TEST_F(WindowTest, StartUpAsksLanguageThenIdentityAndShowsTheFirstFieldOneTickLater) {
    MainWindow& win = start();
    const Simulation& sim = win.simulation();

    // Language dialog, then the identification dialog with the chosen table's texts.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].name, "LanguageDlg");
    EXPECT_EQ(dialogs.shown[0].caption, "Select language");
    EXPECT_EQ(dialogs.shown[1].name, "PasswordDlg");
    EXPECT_EQ(dialogs.shown[1].caption, "Asking your name");

    // The activation put the texts up and identified the participant; the field is still to come.
    EXPECT_TRUE(win.isVisible());
    // The title is table text 104 followed by the identified name.
    EXPECT_EQ(win.windowTitle(), QString::fromStdString(sim.texts().textOf(104)) + " Anna");
    EXPECT_EQ(items(*win.widgets().beamKindList), (QStringList{"6 MV X-rays", "15 MV X-rays", "Proton beam"}));
    EXPECT_EQ(win.widgets().beamKindList->currentRow(), 0);
    EXPECT_EQ(win.widgets().planningModeButton->text(), "Planning");
    EXPECT_EQ(win.widgets().pages->tabText(0), "Irradiation room");
    EXPECT_EQ(win.widgets().helpMenu->title(), "Help");
    EXPECT_EQ(win.widgets().programGrid->item(0, 7)->text(), "time");
    // The field is computed only on the armed 100 ms timer's tick, which the test triggers by hand
    // below.
    EXPECT_TRUE(win.activationTimer()->isActive());
    EXPECT_EQ(win.activationTimer()->interval(), 100);
    for (double d : sim.beam().DoseRate().cells()) ASSERT_EQ(d, 0.0);
    EXPECT_FALSE(win.widgets().crossYHeadingText->isHidden());

    // The tick: the heading is turned, the outline built and the set-up field shown.
    const QImage caption = CaptureLabel(*win.widgets().crossYHeadingText);
    ASSERT_TRUE(win.activationTimer()->tick());
    EXPECT_FALSE(win.activationTimer()->isActive());
    EXPECT_TRUE(win.widgets().crossYHeadingText->isHidden());
    EXPECT_EQ(win.rotatedLabel(), RotateBitmap90(caption));
    EXPECT_GT(win.rotatedLabel().height(), win.rotatedLabel().width());
    EXPECT_EQ(win.widgets().crossYHeading->picture(), win.rotatedLabel());

    // The same field the headless start-up computes, shown in set-up mode.
    Simulation headless(LoadPatientPicture());
    headless.startUpHeadless(1);
    EXPECT_EQ(sim.beam().DoseRate(), headless.beam().DoseRate());
    EXPECT_EQ(sim.beam().SlitWidth(), 5);
    EXPECT_TRUE(win.widgets().planningModeButton->isChecked());
    // The leading spaces are part of the expected status text.
    EXPECT_EQ(win.widgets().statusEdit->text(), "      Irradiation beam");
    EXPECT_EQ(win.widgets().legendCaption->text(), "Color codes (Gy/min)");
    EXPECT_EQ(win.widgets().legendCaption->x(), 3);
    EXPECT_EQ(win.widgets().crossXEdit->text(), "0");
    EXPECT_EQ(win.widgets().crossYEdit->text(), "0");
    EXPECT_EQ(win.widgets().angleEdit->text(), "-90");
    EXPECT_EQ(win.widgets().visibilityEdit->text(), "0.3");
    EXPECT_EQ(win.widgets().slitEdit->text(), "5");
}

TEST_F(WindowTest, WindowGeometryMatchesTheRoom) {
    MainWindow& win = start();
    EXPECT_EQ(win.size(), QSize(1462, 985));
    EXPECT_EQ(win.objectName(), "MainWindow");
    EXPECT_EQ(win.widgets().roomPage->size(), QSize(942, 776));
    // The whole page shows inside the page control, the tabs below it.
    const QRect page(win.widgets().roomPage->mapTo(win.widgets().pages, QPoint(0, 0)), QSize(942, 776));
    EXPECT_TRUE(win.widgets().pages->rect().contains(page));
    EXPECT_GE(win.widgets().pages->tabBar()->y(), page.bottom());
    EXPECT_TRUE(win.widgets().pages->tabBar()->isVisible());
    EXPECT_EQ(win.widgets().roomView->geometry(), QRect(5, 5, 932, 766));
    EXPECT_EQ(win.widgets().legendPicture->size(), QSize(105, 287));
    EXPECT_EQ(win.widgets().angleDial->size(), QSize(170, 172));
    EXPECT_EQ(win.viewImage().size(), QSize(932, 766));
    // The expected panel is at x 752 and y 114, with a size of 186x548.
    EXPECT_EQ(win.widgets().verticalProfilePanel->geometry(), QRect(471 + 231 + 50, 388 - 274, 186, 548));
    // Every control the layout names can be found by its name.
    for (const char* name : {"titleBand",
                             "crossXPanel",
                             "displayPanel",
                             "anglePanel",
                             "leftColumn",
                             "legendPanel",
                             "crossYPanel",
                             "rightColumn",
                             "beamPanel",
                             "protonPanel",
                             "irradiationPanel",
                             "programCommandsPanel",
                             "selectedStepPanel",
                             "evaluationCommandPanel",
                             "horizontalProfilePanel",
                             "verticalProfilePanel",
                             "crossReadoutPanel",
                             "programPanel",
                             "evaluationPanel",
                             "colourKeyPanel",
                             "histogramPanel",
                             "filterPanel",
                             "evaluationGrid",
                             "programGrid",
                             "filterGrid",
                             "startIrradiationButton",
                             "runProgramButton",
                             "evaluateButton",
                             "addStepButton",
                             "newProgramButton",
                             "showFilterButton",
                             "deleteStepButton",
                             "modifyStepButton",
                             "loadStepButton",
                             "clearFilterButton",
                             "hideHistogramButton",
                             "showHistogramButton",
                             "horizontalProfileChart",
                             "verticalProfileChart",
                             "histogramChart",
                             "presetEdit",
                             "timeLeftEdit",
                             "presetUpDown",
                             "warningPicture",
                             "tissueKeyPicture",
                             "horizontalProfileMarker",
                             "verticalProfileMarker",
                             "criterionVolumeLine",
                             "criterionDoseLine"})
        EXPECT_NE(win.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // Actions are looked up as QAction, not QWidget, so they need a separate lookup.
    for (const char* name : {"loadProgramAction", "saveProgramAction", "saveEvaluationAction", "exitAction",
                             "juryLoadProgramAction", "newPatientAction", "aboutAction", "tasksHelpAction",
                             "manualHelpAction", "menuBarExitAction", "saveHistogramsAction"})
        EXPECT_NE(win.findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
    // The countdown timer is found by its object name and type.
    EXPECT_NE(win.findChild<TickTimer*>("CountdownTimer"), nullptr);
}

// Starts in Hungarian (index 0) and ticks once.
TEST_F(WindowTest, HungarianChoiceMakesEveryLookedUpTextHungarian) {
    MainWindow& win = startAndTick(0);
    // The language dialog is shown before any table is chosen, so its caption stays English.
    EXPECT_EQ(dialogs.shown[0].caption, "Select language") << "the language dialog's own texts are fixed";
    EXPECT_EQ(dialogs.shown[1].caption, QString::fromUtf8("Azonosító beadása"));
    EXPECT_EQ(items(*win.widgets().beamKindList),
              (QStringList{QString::fromUtf8("6 MV röntgen"), QString::fromUtf8("15 MV röntgen"),
                           QString::fromUtf8("Proton nyaláb")}));
    EXPECT_EQ(win.widgets().planningModeButton->text(), QString::fromUtf8("Beállítás"));
    EXPECT_EQ(win.widgets().statusEdit->text(), QString::fromUtf8("      Sugárnyaláb"));
    EXPECT_EQ(win.simulation().texts().languageIndex(), 0);
}

// Builds the dialog directly rather than through the scripted exec, so its own defaults are
// visible: index 1 (English) is preselected.
TEST_F(WindowTest, LanguageDialogOffersEnglishFirstAndShrinksToItsFrame) {
    TextTable texts;
    LanguageDlg dialog(texts);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Select language");
    EXPECT_EQ(dialog.languageIndex(), 1);
    EXPECT_EQ(find<QLabel>(dialog, "Prompt")->text(), "Please select a language ! ");
    EXPECT_LT(dialog.width(), 400);
    EXPECT_LT(dialog.height(), 200);
    // OK untouched loads the English table.
    find<QPushButton>(dialog, "OkButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(texts.chosen());
    EXPECT_EQ(texts.textOf(11), "Clear");
}

// Covers two ways of cancelling: the Cancel button, and closing the window. Exec presets the
// result to Rejected, so a plain close also counts as cancelling.
TEST_F(WindowTest, CancelledLanguageEndsWithoutAnyWindow) {
    for (const auto& answer :
         {ScriptedDialogs::click("CancelButton"), ScriptedDialogs::Answer([](QDialog& d) { d.close(); })}) {
        dialogs.shown.clear();
        dialogs.dialogAnswers.push_back(answer);
        // With no language chosen, no window is returned and only the language dialog is recorded.
        EXPECT_EQ(StartProgram(options()), nullptr);
        ASSERT_EQ(dialogs.shown.size(), 1u) << "the identification is never asked";
        settle();
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();
    }
}

// StartProgram still returns a window when the identification is cancelled; the termination shows
// only after the event queue settles.
TEST_F(WindowTest, CancelledIdentificationEndsTheProgram) {
    dialogs.dialogAnswers.push_back(ScriptedDialogs::chooseLanguage(1));
    dialogs.dialogAnswers.push_back(ScriptedDialogs::click("CancelButton"));
    window = StartProgram(options());
    ASSERT_NE(window, nullptr);
    bool ended = false;
    QObject::connect(window.get(), &MainWindow::terminateRequested, [&ended] { ended = true; });
    settle();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(window->terminated());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->activationTimer()->isActive());
    // The program folder must hold exactly one entry afterwards, so the cancelled start created
    // nothing else in it.
    const auto entries = std::distance(std::filesystem::directory_iterator(programFolder), {});
    EXPECT_EQ(entries, 1) << "no folder is made beside the settings file";
    EXPECT_TRUE(dialogs.questionAnswers.empty());
}

// The About box is modal, so closing it is not counted as an activation. Focus coming back from
// the help window is, and the tick it arms restores set-up mode.
TEST_F(WindowTest, ReturningFromTheHelpWindowRecomputesButModalDialogsDoNot) {
    MainWindow& win = startAndTick();
    const QImage heading = win.rotatedLabel();
    // Leaving set-up mode first lets the re-activation be seen switching it back on.
    win.widgets().patientDoseModeButton->click();
    ASSERT_FALSE(win.simulation().beam().controls().setupMode);

    // The About box is modal: closing it does not activate the window again.
    dialogs.dialogAnswers.push_back(ScriptedDialogs::click("OKButton"));
    win.widgets().aboutAction->trigger();
    settle();
    EXPECT_EQ(dialogs.shown.back().name, "AboutBox");
    win.activateWindow();
    settle();
    EXPECT_EQ(win.activationCount(), 1);
    EXPECT_FALSE(win.activationTimer()->isActive());

    // The help window is not: coming back from it is an activation.
    win.widgets().manualHelpAction->trigger();
    ASSERT_NE(win.helpDlg(), nullptr);
    EXPECT_TRUE(win.helpDlg()->isVisible());
    // Focus changes are fed in by hand, first to the help window and then back to the main window,
    // the way the windowing system would report them.
    win.focusWindowChanged(win.helpDlg()->windowHandle());
    win.focusWindowChanged(win.windowHandle());
    settle();
    EXPECT_EQ(win.activationCount(), 2);
    ASSERT_TRUE(win.activationTimer()->tick());
    EXPECT_TRUE(win.simulation().beam().controls().setupMode) << "the set-up field is shown again";
    EXPECT_TRUE(win.widgets().planningModeButton->isChecked());
    EXPECT_EQ(win.rotatedLabel(), heading) << "later ticks keep the turned heading";
    // Three entries: language, identification and About box.
    EXPECT_EQ(dialogs.shown.size(), 3u) << "no second identification";
    // Hides the help window so it does not stay open after the test.
    win.helpDlg()->hide();
}

TEST_F(WindowTest, ClosingAsksAndOnlyYesCloses) {
    MainWindow& win = startAndTick();
    bool ended = false;
    QObject::connect(&win, &MainWindow::terminateRequested, [&ended] { ended = true; });
    // A "no" answer keeps the window open and emits no termination request.
    dialogs.questionAnswers = {false};
    win.widgets().menuBarExitAction->trigger();
    EXPECT_TRUE(win.isVisible());
    EXPECT_FALSE(ended);
    EXPECT_EQ(dialogs.shown.back().caption, "*** CONFIRMATION ***");
    EXPECT_EQ(dialogs.shown.back().text, "Every important data or picture are saved?  (Y/N)");

    // A "yes" answer on close() hides the window and requests termination; the empty queue shows
    // that the question was actually asked.
    dialogs.questionAnswers = {true};
    win.close();
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(dialogs.questionAnswers.empty());
}

}  // namespace
}  // namespace beamlab::test
