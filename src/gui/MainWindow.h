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
    QMenu* File1 = nullptr;
    QAction *Load1 = nullptr, *Saveas1 = nullptr, *Kirtkelsmentes1 = nullptr, *Vge1 = nullptr;
    QMenu* Zsri1 = nullptr;
    QAction* Betlts1 = nullptr;
    QAction *ScoreAllParticipants = nullptr, *FindPlan = nullptr;
    QAction* jbeteg1 = nullptr;
    QMenu* Sg1 = nullptr;
    QAction *Nvjjegy1 = nullptr, *SgFeladatok1 = nullptr, *SgAprogramhasznlata1 = nullptr;
    QAction* Vge2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Histogramokmentsekpknt1 = nullptr;

    // top band, display panel, angle panel
    QFrame *Panel3 = nullptr, *Panel1 = nullptr, *Panel8 = nullptr, *Panel4 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLabel *Label6 = nullptr, *Label18 = nullptr;
    ScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr, *ScrollBar3 = nullptr, *ScrollBar4 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    UpDown* UpDown1 = nullptr;
    PictureBox* Image6 = nullptr;

    // left column, legend, vertical crosshair
    QFrame *Panel5 = nullptr, *Panel6 = nullptr, *Panel2 = nullptr, *Panel21 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button5 = nullptr, *Button9 = nullptr;
    QTableWidget* StringGrid3 = nullptr;
    QLabel *Label42 = nullptr, *Label21 = nullptr, *Label11 = nullptr;
    PictureBox *Image4 = nullptr, *Image1 = nullptr;

    // pages
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr;
    PictureBox* Image3 = nullptr;
    QFrame *Shape2 = nullptr, *Shape3 = nullptr, *Shape4 = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QFrame *Panel13 = nullptr, *Panel14 = nullptr, *Panel15 = nullptr;
    ChartView *Chart1 = nullptr, *Chart2 = nullptr, *Chart3 = nullptr;
    QLineSeries *Series1 = nullptr, *Series2 = nullptr;
    std::array<QAreaSeries*, 5> Series3to7{};  ///< the regions' dose-volume curves
    QScatterSeries* Series8 = nullptr;         ///< the shown region's criterion point
    QValueAxis *Chart3Bottom = nullptr, *Chart3Left = nullptr;
    QValueAxis *Chart1Bottom = nullptr, *Chart1Left = nullptr;
    QValueAxis *Chart2Bottom = nullptr, *Chart2Left = nullptr, *Chart2Right = nullptr;
    QFrame *Shape1 = nullptr, *Shape5 = nullptr;
    QLineEdit *Edit13 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr;
    QLabel* Label28 = nullptr;
    QFrame *Panel16 = nullptr, *Panel17 = nullptr, *Panel18 = nullptr, *Panel19 = nullptr;
    QTableWidget *StringGrid1 = nullptr, *StringGrid2 = nullptr;
    QPushButton *Button8 = nullptr, *Mutasd = nullptr, *Button20 = nullptr;
    QLineEdit* Edit16 = nullptr;
    QLabel *Label34 = nullptr, *Label35 = nullptr, *Label36 = nullptr, *Label37 = nullptr, *Label38 = nullptr;
    QLabel *Label39 = nullptr, *Label40 = nullptr, *Label43 = nullptr;
    QLabel *CriterionLabel = nullptr, *VerdictLabel = nullptr;  ///< under the histogram: the shown region's verdict
    PictureBox* Image7 = nullptr;
    QFrame *Shape6 = nullptr, *Shape7 = nullptr, *Shape8 = nullptr, *Shape9 = nullptr;
    QFrame *Shape10 = nullptr, *Shape11 = nullptr;

    // right column
    QFrame *Panel7 = nullptr, *Panel10 = nullptr, *Panel11 = nullptr, *Panel9 = nullptr, *Panel12 = nullptr;
    QFrame *Panel22 = nullptr, *Panel20 = nullptr, *Bevel1 = nullptr;
    QLabel *Label19 = nullptr, *Label10 = nullptr, *Label20 = nullptr, *Label22 = nullptr, *Label23 = nullptr;
    QLabel *Label24 = nullptr, *Label25 = nullptr, *Label26 = nullptr, *Label41 = nullptr, *Label14 = nullptr;
    QLabel *Label15 = nullptr, *Label16 = nullptr, *Label17 = nullptr, *Label33 = nullptr, *Label44 = nullptr;
    ListBox* ListBox1 = nullptr;
    UpDown *UpDown2 = nullptr, *UpDown3 = nullptr, *UpDown4 = nullptr;
    QLineEdit *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit10 = nullptr, *Edit11 = nullptr;
    QLineEdit* Edit12 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    QPushButton *Button3 = nullptr, *Button4 = nullptr, *Button6 = nullptr, *Button7 = nullptr;
    QPushButton* StopProgramButton = nullptr;  ///< stands in RUN PROGRAM's place while a program runs
    PictureBox* Image5 = nullptr;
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
    void FormActivate();
    /// Puts the chosen table's texts on the controls.
    void ApplyTexts();
    /// The deferred step after an activation: turned heading, outline, first field.
    void Timer1Timer();
    /// Tells the window which window now has the focus; a return from a non-modal window of the
    /// program (the help window) is an activation. Called by the platform's focus changes.
    void focusWindowChanged(QWindow* window);
    TickTimer* timer1() const { return m_timer1; }
    TickTimer* timer2() const { return m_timer2; }
    /// The identification was cancelled: the program ends.
    bool terminated() const { return m_terminated; }
    /// How many times FormActivate has run.
    int activationCount() const { return m_activations; }

    // --- identification ------------------------------------------------------------------------
    const Identification& identification() const { return m_identification; }
    const std::string& programFolder() const { return m_programFolder; }
    const std::string& participantFolder() const { return m_participantFolder; }
    /// The folder the participants' folders are made in: the program's or the user's data folder.
    const std::string& participantRoot() const { return m_participantRoot; }
    FileDialogSettings OpenDialog1, SaveDialog1;

    // --- messages ------------------------------------------------------------------------------
    /// A notice with caption text 7 and an OK button.
    void notice(const std::string& message);
    /// A question with caption text 9, Yes and No; true for Yes.
    bool question(const std::string& message);

    // --- view and beam --------------------------------------------------------------------------
    /// Shows the simulation's state in every control and redraws what changed.
    void syncControls();
    /// Redraws the room view and the legend from the simulation.
    void DrawRoomView();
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
    void createRightColumn(QWidget* client);
    void createMenus();
    void createProfileCharts();

    // MainWindow.cpp
    bool identify();
    std::filesystem::path systemSettingsFile() const;
    std::filesystem::path dataFolder() const;
    bool programFolderWritable() const;
    QString text(int n) const;
    void connectHandlers();

    // MainWindowView.cpp
    void DrawLegendLabels(QImage& legend) const;
    void DrawBeamHead(QPainter& painter) const;
    void DrawAngleDial();
    void makeRotatedHeading();

    // MainWindowBeam.cpp
    void connectBeamHandlers();
    void ListBox1Click(int index);
    void ScrollBar1Scroll(bool endScroll);
    void ScrollBar2Scroll(bool endScroll);
    void crosshairScroll(ScrollBar* bar, bool endScroll, int (Simulation::*scroll)(int, bool));
    void Edit6Change(int slit);
    void RadioButton1Click();
    void RadioButton2Click();
    void PageControl1Change();
    void DrawProfiles();
    void UpdateCrossReadout();
    void DrawVerticalProfile(QPainter& painter);
    void Chart1AfterDraw();
    void placeMarkers();

    // MainWindowIrradiation.cpp
    void connectIrradiationHandlers();
    void BitBtn1Click();
    void Timer2Timer();
    void jbeteg1Click();
    void SetIrradiationLock();
    void stopEverythingRunning();

    // MainWindowProgram.cpp
    void connectProgramHandlers();
    void RefreshProgramGrid();
    void setProgramGridRow(int row);
    void fitProgramGridHeader();
    void Button3Click();
    void Button4Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void StringGrid2SelectCell(int row, int previousRow);
    void Button10Click();
    void stopProgramClick();
    void Load1Click();
    void Saveas1Click();
    void showProgramFileName(const QString& path);

    // MainWindowEvaluation.cpp
    void connectEvaluationHandlers();
    void Kirtkels1Click(QObject* sender);
    void ShowEvaluation();
    void StringGrid1Click();
    void selectEvaluationRow(int row);
    void placeCriterionLines();
    void Button20Click();
    void Histogramokmentsekpknt1Click();
    void SaveEvaluationPicture(const QString& fileName);
    void showVerdictLine();

    // MainWindowJury.cpp
    void connectJuryHandlers();
    void Betlts1Click();
    /// The jury's load of a program file: a success starts over on an unirradiated patient.
    bool juryLoadFile(const QString& path);
    /// Back to the state start-up left, with `steps` as the program (the jury's next participant).
    void startOverWith(std::vector<TProgramStep> steps);
    void scoreAllParticipantsClick();
    void scoringDone();
    void saveScoreReport();
    void findPlanClick();
    void planSearchDone();
    QProgressDialog* startWorkProgress(const QString& label, int maximum);
    void endWork();
    bool workRunning() const;

    // MainWindowFilter.cpp
    void connectFilterHandlers();
    bool ValidateFilter();
    void filterFocusChanged(QWidget* old, QWidget* now);
    void Button5Click();
    void Button9Click();

    MainWindowOptions m_options;
    std::unique_ptr<Simulation> m_sim;
    MainWindowWidgets w;
    ScrollBar* m_scrollingBar = nullptr;  ///< the bar whose scroll action is being handled
    TickTimer* m_timer1 = nullptr;
    TickTimer* m_timer2 = nullptr;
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
