#pragma once
#include <QFutureWatcher>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app/Identification.h"
#include "core/app/Simulation.h"
#include "core/planning/PlanFinder.h"
#include "core/scoring/ProgramScore.h"
#include "gui/UserDialogs.h"

class QAction;
class QAreaSeries;
class QChart;
class QFrame;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenu;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QScatterSeries;
class QShortcut;
class QTabWidget;
class QTableWidget;
class QValueAxis;
class QWindow;

namespace beamlab {

class AboutBox;
class ChartView;
class HelpDlg;
class ListBox;
class PictureBox;
class ScrollBar;
class TickTimer;
class UpDown;

/// How the window is run: the dialogs it shows, whether timers fire by themselves, and its
/// folders: the program's folder (settings file, participants' folders when it is writable), the
/// user's data folder (participants' folders otherwise) and the system's settings file.
struct MainWindowOptions {
    UserDialogs* dialogs = nullptr;  ///< required; outlives the window
    bool manualTimers = false;       ///< tests tick the timers by hand (TickTimer::tick)
    std::string programFolder;       ///< empty: the executable's folder
    /// The jury's plan search starts from these (the dialog sets steps, beam kinds and time);
    /// tests give a coarse candidate grid so that a search takes seconds.
    planning::PlanOptions planSearch;
    std::string dataFolder;          ///< empty: QStandardPaths::AppDataLocation
    std::string systemSettingsFile;  ///< empty: kSystemSettingsFile
    /// Whether the program's folder takes participants' folders; empty: ProgramFolderWritable.
    /// Tests run as root, who may write everywhere, so an installation is simulated through this.
    std::function<bool(const std::filesystem::path&)> folderWritable;
};

/// Settings of one of the window's file dialogs (the later commands fill title and filter).
struct FileDialogSettings {
    QString title;
    QString filter;
    QString initialFolder;
    QString defaultSuffix = QStringLiteral("sug");

    /// What showing the dialog asks for. A dialog without a start folder gets `programFolder` as
    /// its start folder from now on.
    FileDialogRequest prepare(const std::string& programFolder, bool confirmOverwrite) {
        if (initialFolder.isEmpty()) initialFolder = QString::fromStdString(programFolder);
        FileDialogRequest request;
        request.title = title;
        request.filter = filter;
        request.folder = initialFolder;
        request.defaultSuffix = defaultSuffix;
        request.confirmOverwrite = confirmOverwrite;
        return request;
    }
};

/// The controls of the window, by the names they carry as objectName.
struct MainWindowWidgets {
    // menus
    QMenu* fileMenu = nullptr;
    QAction *loadProgramAction = nullptr, *saveProgramAction = nullptr, *saveEvaluationAction = nullptr,
            *exitAction = nullptr;
    QMenu* juryMenu = nullptr;
    QAction* juryLoadProgramAction = nullptr;
    QAction *scoreAllAction = nullptr, *findPlanAction = nullptr;
    QAction* newPatientAction = nullptr;
    QMenu* helpMenu = nullptr;
    QAction *aboutAction = nullptr, *tasksHelpAction = nullptr, *manualHelpAction = nullptr;
    QAction* menuBarExitAction = nullptr;
    QMenu* evaluationContextMenu = nullptr;
    QAction* saveHistogramsAction = nullptr;

    // top band, display panel, angle panel
    QFrame *titleBand = nullptr, *crossXPanel = nullptr, *displayPanel = nullptr, *anglePanel = nullptr;
    QLabel *angleHeading = nullptr, *crossXHeading = nullptr, *crossXUnit = nullptr, *angleUnit = nullptr,
           *crossYHeadingText = nullptr;
    QLabel *visibilityHeading = nullptr, *displayHeading = nullptr;
    ScrollBar *crossXBar = nullptr, *crossYBar = nullptr, *energyBar = nullptr, *angleBar = nullptr;
    QLineEdit *crossXEdit = nullptr, *crossYEdit = nullptr, *angleEdit = nullptr, *visibilityStepEdit = nullptr,
              *visibilityEdit = nullptr;
    QLineEdit* statusEdit = nullptr;
    QRadioButton *planningModeButton = nullptr, *patientDoseModeButton = nullptr;
    UpDown* visibilityUpDown = nullptr;
    PictureBox* angleDial = nullptr;

    // left column, legend, vertical crosshair
    QFrame *leftColumn = nullptr, *legendPanel = nullptr, *crossYPanel = nullptr, *filterPanel = nullptr;
    QPushButton *computeFieldButton = nullptr, *showDoseButton = nullptr, *showFilterButton = nullptr,
                *clearFilterButton = nullptr;
    QTableWidget* filterGrid = nullptr;
    QLabel *filterHeading = nullptr, *legendCaption = nullptr, *crossYUnit = nullptr;
    PictureBox *legendPicture = nullptr, *crossYHeading = nullptr;

    // pages
    QTabWidget* pages = nullptr;
    QWidget *roomPage = nullptr, *dataPage = nullptr;
    PictureBox* roomView = nullptr;
    QFrame *roomTumourSwatch = nullptr, *roomOrganSwatch = nullptr, *roomOtherSwatch = nullptr;
    QLabel *roomTumourLabel = nullptr, *roomOrganLabel = nullptr, *roomOtherLabel = nullptr;
    QFrame *horizontalProfilePanel = nullptr, *verticalProfilePanel = nullptr, *crossReadoutPanel = nullptr;
    ChartView *horizontalProfileChart = nullptr, *verticalProfileChart = nullptr, *histogramChart = nullptr;
    QLineSeries *horizontalProfileSeries = nullptr, *verticalProfileSeries = nullptr;
    std::array<QAreaSeries*, 5> histogramSeries{};  ///< the regions' dose-volume curves
    QScatterSeries* criterionPoint = nullptr;       ///< the shown region's criterion point
    QValueAxis *histogramVolumeAxis = nullptr, *histogramDoseAxis = nullptr;
    QValueAxis *horizontalProfilePositionAxis = nullptr, *horizontalProfileDoseAxis = nullptr;
    QValueAxis *verticalProfileDoseAxis = nullptr, *verticalProfileLeftAxis = nullptr,
               *verticalProfilePositionAxis = nullptr;
    QFrame *horizontalProfileMarker = nullptr, *verticalProfileMarker = nullptr;
    QLineEdit *readoutXEdit = nullptr, *readoutDoseEdit = nullptr, *readoutYEdit = nullptr;
    QLabel* readoutDoseCaption = nullptr;
    QFrame *programPanel = nullptr, *evaluationPanel = nullptr, *colourKeyPanel = nullptr, *histogramPanel = nullptr;
    QTableWidget *evaluationGrid = nullptr, *programGrid = nullptr;
    QPushButton *loadStepButton = nullptr, *showHistogramButton = nullptr, *hideHistogramButton = nullptr;
    QLineEdit* programFileEdit = nullptr;
    QLabel *programHeading = nullptr, *evaluationHeading = nullptr, *colourKeyHeading = nullptr,
           *tumourKeyLabel = nullptr, *organKeyLabel = nullptr;
    QLabel *cavityKeyLabel = nullptr, *otherKeyLabel = nullptr, *programFileCaption = nullptr;
    QLabel *criterionLabel = nullptr, *verdictLabel = nullptr;  ///< under the histogram: the shown region's verdict
    PictureBox* tissueKeyPicture = nullptr;
    QFrame *tumourKeySwatch = nullptr, *organKeySwatch = nullptr, *cavityKeySwatch = nullptr, *otherKeySwatch = nullptr;
    QFrame *criterionVolumeLine = nullptr, *criterionDoseLine = nullptr;

    // right column
    QFrame *rightColumn = nullptr, *beamPanel = nullptr, *protonPanel = nullptr, *irradiationPanel = nullptr,
           *programCommandsPanel = nullptr;
    QFrame *selectedStepPanel = nullptr, *evaluationCommandPanel = nullptr, *warningFrame = nullptr;
    QLabel *beamHeading = nullptr, *slitCaption = nullptr, *slitUnit = nullptr, *spreadCaption = nullptr,
           *spreadCaptionSecondLine = nullptr;
    QLabel *energyCaption = nullptr, *energyUnit = nullptr, *spreadUnit = nullptr, *irradiationHeading = nullptr,
           *presetCaption = nullptr;
    QLabel *timeLeftCaption = nullptr, *presetUnit = nullptr, *timeLeftUnit = nullptr,
           *programCommandsHeading = nullptr, *selectedStepHeading = nullptr;
    ListBox* beamKindList = nullptr;
    UpDown *slitUpDown = nullptr, *presetUpDown = nullptr, *spreadUpDown = nullptr;
    QLineEdit *slitEdit = nullptr, *presetEdit = nullptr, *timeLeftEdit = nullptr, *energyEdit = nullptr,
              *spreadStepEdit = nullptr;
    QLineEdit* spreadEdit = nullptr;
    QPushButton *startIrradiationButton = nullptr, *runProgramButton = nullptr, *evaluateButton = nullptr;
    QPushButton *addStepButton = nullptr, *newProgramButton = nullptr, *deleteStepButton = nullptr,
                *modifyStepButton = nullptr;
    QPushButton* stopProgramButton = nullptr;  ///< stands in RUN PROGRAM's place while a program runs
    PictureBox* warningPicture = nullptr;
};

/// The main window: the treatment room with its beam controls, the data page, the menus and
/// the timers. It owns the simulation; each handler runs one simulation transition and then
/// shows the simulation's state in the controls.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// Creates the window and its simulation (the creation handler): no text is looked up yet.
    explicit MainWindow(MainWindowOptions options, QWidget* parent = nullptr);
    ~MainWindow() override;

    Simulation& simulation() { return *m_sim; }
    const Simulation& simulation() const { return *m_sim; }
    const MainWindowWidgets& widgets() const { return w; }
    UserDialogs& dialogs() { return *m_options.dialogs; }

    // --- start-up and activation -------------------------------------------------------------
    /// Creates the About box and the help window (after the language has been chosen).
    void createDialogs();
    /// Every activation: decimal point, program folder, proton table; the first one also puts
    /// the texts on the controls, loads the colour table and asks for the identification.
    void onActivation();
    /// Puts the chosen table's texts on the controls.
    void applyTexts();
    /// The deferred step after an activation: turned heading, outline, first field.
    void finishActivation();
    /// Tells the window which window now has the focus; a return from a non-modal window of the
    /// program (the help window) is an activation. Called by the platform's focus changes.
    void focusWindowChanged(QWindow* window);
    TickTimer* activationTimer() const { return m_activationTimer; }
    TickTimer* countdownTimer() const { return m_countdownTimer; }
    /// The identification was cancelled: the program ends.
    bool terminated() const { return m_terminated; }
    /// How many times onActivation has run.
    int activationCount() const { return m_activations; }

    // --- identification ------------------------------------------------------------------------
    const Identification& identification() const { return m_identification; }
    const std::string& programFolder() const { return m_programFolder; }
    const std::string& participantFolder() const { return m_participantFolder; }
    /// The folder the participants' folders are made in: the program's or the user's data folder.
    const std::string& participantRoot() const { return m_participantRoot; }
    FileDialogSettings openProgramDialog, saveProgramDialog;

    // --- messages ------------------------------------------------------------------------------
    /// A notice with the error caption and an OK button.
    void notice(const std::string& message);
    /// A question with the confirmation caption, Yes and No; true for Yes.
    bool question(const std::string& message);

    // --- view and beam --------------------------------------------------------------------------
    /// Shows the simulation's state in every control and redraws what changed.
    void syncControls();
    /// Redraws the room view and the legend from the simulation.
    void paintRoomView();
    /// Puts a program step into the controls and recomputes its field.
    void LoadStep(const TProgramStep& step);
    QImage viewImage() const { return m_viewImage; }
    QImage legendImage() const { return m_legendImage; }
    QImage dialImage() const { return m_dialImage; }
    QImage rotatedLabel() const { return m_rotatedLabel; }
    /// The vertical profile (dose Gy, position cm) per picture row, as last drawn.
    const std::array<std::pair<double, double>, 461>& verticalProfile() const { return m_verticalProfile; }

    HelpDlg* helpDlg() const { return m_helpDlg; }
    AboutBox* aboutBox() const { return m_aboutBox; }

    // --- irradiation, programs, evaluation ------------------------------------------------------
    /// The evaluation grid's row (1..5) whose histogram the chart shows; 0 before the first.
    int shownRegion() const { return m_shownRegion; }

    // --- the jury's scoring and plan search (worker threads) -------------------------------------
    /// The progress dialog of the scoring or plan search under way; null when none runs.
    QProgressDialog* workProgress() const { return m_workProgress; }
    /// The rows of the last scoring that ran to its end.
    const std::vector<scoring::ProgramScore>& scores() const { return m_scores; }
    /// The last plan search's result.
    const planning::PlanResult& lastPlan() const { return m_lastPlan; }

signals:
    /// The program is to end: the window was closed or the identification cancelled.
    void terminateRequested();
    /// A scoring ended (finished or cancelled) and its outcome has been shown.
    void scoringFinished();
    /// A plan search ended (finished or cancelled) and its outcome has been shown.
    void planSearchFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainWindowLayout.cpp
    void createControls();
    void createTopBand(QWidget* client);
    void createLeftColumn(QWidget* client);
    void createPages(QWidget* client);
    void createRoomPage();
    void createDataPage();
    void createProgramPanel(QWidget* page);
    void createHistogramPanel(QWidget* page);
    void createEvaluationPanel(QWidget* page);
    void createColourKeyPanel(QWidget* page);
    void createRightColumn(QWidget* client);
    void createBeamPanel();
    void createIrradiationPanel();
    void createProgramCommands();
    void createEvaluationCommand();
    void createMenus();
    void createProfileCharts();
    void createHorizontalProfile();
    void createVerticalProfile();

    // MainWindow.cpp
    bool identify();
    std::filesystem::path systemSettingsFile() const;
    std::filesystem::path dataFolder() const;
    bool programFolderWritable() const;
    QString text(TextId id) const;
    /// Which text each action, button and label shows.
    std::vector<std::pair<QObject*, TextId>> captionTable() const;
    /// The headers of the program, evaluation and filter grids.
    void applyGridTexts();
    void connectHandlers();

    // MainWindowView.cpp
    void paintLegendLabels(QImage& legend) const;
    void paintBeamHead(QPainter& painter) const;
    void paintAngleDial();
    void makeRotatedHeading();

    // MainWindowBeam.cpp
    void connectBeamHandlers();
    void connectBarHandlers();
    void onBeamKindChosen(int index);
    void onCrossXScroll(bool endScroll);
    void onCrossYScroll(bool endScroll);
    void crosshairScroll(ScrollBar* bar, bool endScroll, int (Simulation::*scroll)(int, bool));
    void onSlitChanged(int slit);
    void onPlanningModeChosen();
    void onPatientDoseModeChosen();
    void onPageChanged();
    void paintProfiles();
    void updateCrossReadout();
    void paintVerticalProfile(QPainter& painter);
    void alignHorizontalProfile();
    void placeMarkers();

    // MainWindowIrradiation.cpp
    void connectIrradiationHandlers();
    void startIrradiation();
    void onCountdownTick();
    void newPatient();
    void lockWhileIrradiating();
    void stopEverythingRunning();

    // MainWindowProgram.cpp
    void connectProgramHandlers();
    void refreshProgramGrid();
    void setProgramGridRow(int row);
    void fitProgramGridHeader();
    void addProgramStep();
    void newProgram();
    void deleteSelectedStep();
    void modifySelectedStep();
    void loadSelectedStep();
    void onProgramRowSelected(int row, int previousRow);
    void runProgram();
    void stopProgram();
    void loadProgramFile();
    void saveProgramFile();
    QString programFileLabel(const QString& path) const;
    void showProgramFileName(const QString& path);

    // MainWindowEvaluation.cpp
    void connectEvaluationHandlers();
    void evaluateDose(QObject* sender);
    void showEvaluation();
    void showHistogram();
    void selectEvaluationRow(int row);
    void placeCriterionLines();
    void hideHistogram();
    void saveEvaluation();
    void saveEvaluationPicture(const QString& fileName);
    void showVerdictLine();

    // MainWindowJury.cpp
    void connectJuryHandlers();
    void juryLoadProgram();
    /// The jury's load of a program file: a success starts over on an unirradiated patient.
    bool juryLoadFile(const QString& path);
    /// Back to the state start-up left, with `steps` as the program (the jury's next participant).
    void startOverWith(std::vector<TProgramStep> steps);
    void scoreAllParticipants();
    void scoringDone();
    void saveScoreReport();
    void searchPlan();
    void planSearchDone();
    QProgressDialog* startWorkProgress(const QString& label, int maximum);
    void endWork();
    bool workRunning() const;

    // MainWindowFilter.cpp
    void connectFilterHandlers();
    bool checkFilterGrid();
    void filterFocusChanged(QWidget* old, QWidget* now);
    void showFilterMarks();
    void removeFilterMarks();

    MainWindowOptions m_options;
    std::unique_ptr<Simulation> m_sim;
    MainWindowWidgets w;
    ScrollBar* m_scrollingBar = nullptr;  ///< the bar whose scroll action is being handled
    TickTimer* m_activationTimer = nullptr;
    TickTimer* m_countdownTimer = nullptr;
    QShortcut* m_stopShortcut = nullptr;  ///< Esc stops a running program
    AboutBox* m_aboutBox = nullptr;
    HelpDlg* m_helpDlg = nullptr;

    bool m_firstActivation = true;
    bool m_firstShowSeen = false;
    bool m_returnActivates = false;
    bool m_terminated = false;
    bool m_closeWithoutQuestion = false;
    int m_activations = 0;

    Identification m_identification;
    std::string m_programFolder;
    std::string m_participantFolder;
    std::string m_participantRoot;

    Picture m_viewPicture, m_legendPicture;
    QImage m_viewImage, m_legendImage, m_dialBase, m_dialImage, m_rotatedLabel;
    unsigned m_shownViewRevision = ~0u;
    unsigned m_shownProfileRevision = ~0u;
    double m_shownAngleRad = -1000;
    int m_shownRegion = 0;    ///< evaluation grid row of the shown histogram, 0 none yet
    int m_evaluationRow = 1;  ///< the evaluation grid's current row, kept off the header
    bool m_validatingFilter = false;
    std::array<std::pair<double, double>, 461> m_verticalProfile{};

    /// The simulation as start-up left it (kept for the jury, whose every load starts from it).
    std::unique_ptr<Simulation> m_startedState;
    QString m_juryProgramPath;  ///< the program file the jury loaded last; empty after a failed load
    std::atomic<bool> m_cancelWork{false};
    QProgressDialog* m_workProgress = nullptr;
    QFutureWatcher<std::vector<scoring::ProgramScore>>* m_scoringWatcher = nullptr;
    QFutureWatcher<planning::PlanResult>* m_planWatcher = nullptr;
    std::vector<scoring::ProgramScore> m_scores;
    std::string m_competitionRoot;
    planning::PlanResult m_lastPlan;
};

}  // namespace beamlab
