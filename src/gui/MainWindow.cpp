// Creation, activation, texts, identification, menus and closing of the main window.
#include "gui/MainWindow.h"

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QWindow>
#include <filesystem>

#include "core/app/PatientAsset.h"
#include "core/app/ProgramFolders.h"
#include "gui/ChartView.h"
#include "gui/ListBox.h"
#include "gui/PasswordDlg.h"
#include "gui/TickTimer.h"
#include "gui/WindowResources.h"
#include "gui/help/AboutBox.h"
#include "gui/help/HelpDlg.h"
#include "gui/help/HelpResources.h"
#include "gui/help/PictureBox.h"

namespace beamlab {

// Builds the window in a fixed order: resources, the simulation, the controls, then the timers,
// pictures and signal handlers that refer to those controls; the first activation waits for the
// first show.
MainWindow::MainWindow(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options)) {
    initHelpResources();
    initWindowResources();
    // The simulation's constructor is the computing part of the creation handler: geometry,
    // grids, the empty dose picture, the first redraw and the bars' change actions.
    m_sim = std::make_unique<Simulation>(LoadPatientPicture());
    // Creates the widgets reached through w, which everything below uses.
    createControls();
    // Only the activation timer is connected here; its tick runs finishActivation.
    m_activationTimer = new TickTimer("ActivationTimer", 100, m_options.manualTimers, this);
    m_countdownTimer = new TickTimer("CountdownTimer", 1000, m_options.manualTimers, this);
    connect(m_activationTimer, &TickTimer::timeout, this, &MainWindow::finishActivation);

    m_dialBase = QImage(QStringLiteral(":/pictures/dial.png")).convertToFormat(QImage::Format_RGB32);
    // Without the resource, a plain white picture of 170 by 172 is used, so the dial always has a
    // base to draw on.
    if (m_dialBase.isNull()) {
        m_dialBase = QImage(170, 172, QImage::Format_RGB32);
        m_dialBase.fill(Qt::white);
    }
    w.warningPicture->setPicture(QImage(QStringLiteral(":/pictures/warning.png")));
    w.tissueKeyPicture->setPicture(QImage(QStringLiteral(":/pictures/tissue_key.png")));
    w.pages->setCurrentWidget(w.roomPage);

    connectHandlers();
    syncControls();
    // Watches which window holds the focus, to tell when the user comes back to this window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::focusWindowChanged);
}

MainWindow::~MainWindow() {
    // A scoring or plan search under way ends at its next check; its threads must not outlive us.
    m_cancelWork = true;
    // Waiting after setting the flag lets each worker reach its check and finish.
    if (m_scoringWatcher) m_scoringWatcher->waitForFinished();
    if (m_planWatcher) m_planWatcher->waitForFinished();
    // Focus changes while the children go must not reach a half-destroyed window.
    disconnect(qApp, nullptr, this, nullptr);
    // The filters are removed before the children they watch go, so those widgets no longer pass
    // their events to this window while it is destroyed.
    w.filterGrid->removeEventFilter(this);
    w.histogramChart->viewport()->removeEventFilter(this);
    stopEverythingRunning();
    // The help window has no parent, so it is deleted here by hand; deleting null does nothing
    // when it was never made.
    delete m_helpDlg;
}

// Looks the id up in the simulation's current text table, so the result follows the language
// chosen at start-up.
QString MainWindow::text(TextId id) const {
    return QString::fromStdString(m_sim->texts().textOf(id));
}

void MainWindow::createDialogs() {
    // Each dialog is made once, on first use, and kept; every menu handler calls this before using
    // one.
    if (!m_aboutBox) m_aboutBox = new AboutBox(m_sim->texts(), this);
    // The help window is not owned by the main window, so that it can stand beside it.
    if (!m_helpDlg) m_helpDlg = new HelpDlg(m_sim->texts(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Activation

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show leads to an activation; later ones are left to focusWindowChanged.
    if (m_firstShowSeen) return;
    m_firstShowSeen = true;
    // Queued, so that the identification dialog does not run inside the show.
    QMetaObject::invokeMethod(this, &MainWindow::onActivation, Qt::QueuedConnection);
}

void MainWindow::focusWindowChanged(QWindow* window) {
    if (window == nullptr || m_terminated) return;  // another application: no decision yet
    // Back on this window: one activation, if the last window that took the focus asked for it.
    if (window == windowHandle()) {
        if (m_returnActivates) {
            m_returnActivates = false;
            QMetaObject::invokeMethod(this, &MainWindow::onActivation, Qt::QueuedConnection);
        }
        return;
    }
    // Menus and tool tips pass the focus without being windows of their own.
    const Qt::WindowType type = window->type();
    if (type == Qt::Popup || type == Qt::ToolTip) return;
    // Coming back from a modal dialog or a message box is no activation; from the help window it is.
    m_returnActivates = window->modality() == Qt::NonModal && (type == Qt::Window || type == Qt::Dialog);
}

void MainWindow::onActivation() {
    // Ignored after a refused identification, also for a queued call still pending.
    if (m_terminated) return;
    ++m_activations;
    // Recomputed on each activation, from the option or, when it is empty, from the executable's
    // folder.
    m_programFolder = FolderWithSeparator(
        m_options.programFolder.empty() ? std::filesystem::path(QCoreApplication::applicationDirPath().toStdString())
                                        : std::filesystem::path(m_options.programFolder));
    // Until identify() chooses a participant root, the program folder serves as that root.
    if (m_participantRoot.empty()) m_participantRoot = m_programFolder;
    m_sim->activate();  // proton table; on the first activation also the colour table
    if (m_firstActivation) {
        applyTexts();
        // A refused identification ends the program: m_closeWithoutQuestion keeps closeEvent from
        // asking for confirmation, and m_firstActivation stays set.
        if (!identify()) {
            m_terminated = true;
            m_closeWithoutQuestion = true;
            hide();
            emit terminateRequested();
            return;
        }
        m_firstActivation = false;
    }
    // finishActivation follows on the timer's tick.
    m_activationTimer->start();
}

void MainWindow::finishActivation() {
    // The rotated picture is rebuilt only while the crosshair-y heading text is shown.
    if (!w.crossYHeadingText->isHidden()) makeRotatedHeading();
    // Stopped at once, so finishActivation runs once per start of the timer.
    m_activationTimer->stop();
    m_sim->activationTick();
    // Every jury load starts from here, as `beamlab-eval run --jury` starts from its start-up.
    if (m_identification.juryAccess && !m_startedState) m_startedState = std::make_unique<Simulation>(*m_sim);
    syncControls();
}

// ---------------------------------------------------------------------------------------------
// Texts

namespace {

/// Puts a text on an action, a button or a label; a label takes the size of its new text.
void setCaption(QObject* target, const QString& caption) {
    // Tries label, then button, then action; any other object is left unchanged.
    if (auto* l = qobject_cast<QLabel*>(target)) {
        l->setText(caption);
        // Resizes the label to its new text, whose length differs between languages.
        l->adjustSize();
    } else if (auto* b = qobject_cast<QAbstractButton*>(target)) {
        b->setText(caption);
    } else if (auto* a = qobject_cast<QAction*>(target)) {
        a->setText(caption);
    }
}

}  // namespace

// Each captioned action, button and label with its text id; both exit actions share TextId::Exit.
// applyTexts walks this list.
std::vector<std::pair<QObject*, TextId>> MainWindow::captionTable() const {
    return {
        // menus
        {w.loadProgramAction, TextId::LoadProgramMenu},
        {w.saveProgramAction, TextId::SaveProgramMenu},
        {w.saveEvaluationAction, TextId::SaveEvaluationMenu},
        {w.newPatientAction, TextId::NewPatientMenu},
        {w.aboutAction, TextId::AboutMenu},
        {w.manualHelpAction, TextId::ManualMenu},
        {w.tasksHelpAction, TextId::TasksMenu},
        {w.exitAction, TextId::Exit},
        {w.saveHistogramsAction, TextId::SaveHistogramsMenu},
        {w.scoreAllAction, TextId::ScoreAllMenu},
        {w.findPlanAction, TextId::FindPlanMenu},
        {w.menuBarExitAction, TextId::Exit},
        // buttons
        {w.startIrradiationButton, TextId::Irradiate},
        {w.runProgramButton, TextId::RunProgram},
        {w.stopProgramButton, TextId::StopProgram},
        {w.evaluateButton, TextId::EvaluationButton},
        {w.computeFieldButton, TextId::ComputeField},
        {w.showDoseButton, TextId::ShowDose},
        {w.addStepButton, TextId::AddStep},
        {w.newProgramButton, TextId::NewProgram},
        {w.showFilterButton, TextId::ShowFilter},
        {w.deleteStepButton, TextId::DeleteStep},
        {w.modifyStepButton, TextId::ModifyStep},
        {w.loadStepButton, TextId::LoadSelectedStep},
        {w.clearFilterButton, TextId::ClearFilterMarks},
        {w.hideHistogramButton, TextId::HideHistogram},
        {w.showHistogramButton, TextId::ShowHistogram},
        {w.planningModeButton, TextId::PlanningMode},
        {w.patientDoseModeButton, TextId::PatientDoseMode},
        // labels
        {w.angleHeading, TextId::AngleHeading},
        {w.crossXHeading, TextId::CrossXHeading},
        {w.crossXUnit, TextId::Centimetre},
        {w.angleUnit, TextId::Degree},
        {w.crossYHeadingText, TextId::CrossYHeading},
        {w.visibilityHeading, TextId::Visibility},
        {w.slitCaption, TextId::Slit},
        {w.crossYUnit, TextId::Centimetre},
        {w.presetCaption, TextId::TimePreset},
        {w.timeLeftCaption, TextId::TimeLeft},
        {w.presetUnit, TextId::MinuteUnit},
        {w.timeLeftUnit, TextId::MinuteUnit},
        {w.displayHeading, TextId::DisplayHeading},
        {w.beamHeading, TextId::BeamHeading},
        {w.legendCaption, TextId::DoseLegend},
        {w.spreadCaption, TextId::EnergySpread},
        {w.spreadCaptionSecondLine, TextId::EnergySpreadSecondLine},
        {w.energyCaption, TextId::ProtonEnergy},
        {w.readoutDoseCaption, TextId::DoseCaption},
        {w.programCommandsHeading, TextId::ProgramCommandsHeading},
        {w.programHeading, TextId::ProgramHeading},
        {w.evaluationHeading, TextId::EvaluationHeading},
        {w.colourKeyHeading, TextId::ColourKeyHeading},
        {w.tumourKeyLabel, TextId::TumoursKey},
        {w.organKeyLabel, TextId::OrgansAtRiskKey},
        {w.cavityKeyLabel, TextId::CavitiesKey},
        {w.otherKeyLabel, TextId::OtherTissuesKey},
        {w.irradiationHeading, TextId::OneTimeIrradiation},
        {w.filterHeading, TextId::FilterHeading},
        {w.programFileCaption, TextId::FileCaption},
        {w.selectedStepHeading, TextId::SelectedStepHeading},
    };
}

void MainWindow::applyTexts() {
    for (const auto& [target, id] : captionTable()) setCaption(target, text(id));
    setWindowTitle(text(TextId::WindowTitle));
    w.helpMenu->setTitle(text(TextId::HelpMenu));
    w.pages->setTabText(0, text(TextId::RoomTab));
    w.pages->setTabText(1, text(TextId::DataTab));
    {
        // The list's signals are blocked while it is emptied and refilled, so the rebuild emits no
        // selection signals; the selected row is then taken from the simulation's controls.
        const QSignalBlocker block(w.beamKindList);
        w.beamKindList->clear();
        w.beamKindList->addItems({text(TextId::BeamXray6), text(TextId::BeamXray15), text(TextId::BeamProton)});
        w.beamKindList->setCurrentRow(m_sim->beam().controls().beamList);
    }
    applyGridTexts();

    // The load and save dialogs share one file filter text.
    openProgramDialog.filter = text(TextId::ProgramFileFilter);
    openProgramDialog.title = text(TextId::LoadProgramTitle);
    saveProgramDialog.title = text(TextId::SaveAsTitle);
    saveProgramDialog.filter = text(TextId::ProgramFileFilter);
    if (QChart* chart = w.histogramChart->chart()) {
        const auto axes = chart->axes();
        for (QAbstractAxis* a : axes)
            a->setTitleText(text(a->alignment() == Qt::AlignBottom ? TextId::VolumePercentAxis : TextId::GrayAxis));
    }
    syncControls();
}

void MainWindow::applyGridTexts() {
    // Program grid: a fixed header row and one empty row.
    QTableWidget* g2 = w.programGrid;
    // clearContents removes every item in the grid, and a row count of 2 leaves the header row and
    // one empty row.
    g2->clearContents();
    g2->setRowCount(2);
    g2->setColumnWidth(0, 130);
    // Column c takes the id c places after ProgramColumnFirst; the other grids' headers are found
    // the same way.
    for (int c = 0; c < 8; ++c) g2->setItem(0, c, new QTableWidgetItem(text(TextId::ProgramColumnFirst + c)));
    // Evaluation grid: headers in row 0 and column 0.
    QTableWidget* g1 = w.evaluationGrid;
    for (int c = 1; c <= 4; ++c) g1->setItem(0, c, new QTableWidgetItem(text(TextId::StatisticsColumnFirst + (c - 1))));
    for (int r = 1; r <= 5; ++r) g1->setItem(r, 0, new QTableWidgetItem(text(TextId::RegionFirst + (r - 1))));
    // Filter grid: region, operator, dose.
    QTableWidget* g3 = w.filterGrid;
    g3->setColumnWidth(0, 100);
    g3->setColumnWidth(1, 20);
    g3->setColumnWidth(2, 65);
    // Long region names lose their middle, so "#1" and "#2" stay apart; the tip shows them whole.
    g3->setTextElideMode(Qt::ElideMiddle);
    for (int r = 0; r < 5; ++r) {
        g3->setItem(r, 0, new QTableWidgetItem(text(TextId::RegionFirst + r)));
        // The tip has no surrounding spaces, since trimmed() removes them.
        g3->item(r, 0)->setToolTip(text(TextId::RegionFirst + r).trimmed());
        g3->setItem(r, 1, new QTableWidgetItem(QStringLiteral("=")));
        // The dose column starts as one blank cell per region.
        g3->setItem(r, 2, new QTableWidgetItem(QStringLiteral(" ")));
    }
    // Fixed cells look like headers and cannot be selected or edited.
    auto fix = [](QTableWidgetItem* item) {
        if (!item) return;
        // Only ItemIsEnabled remains, so the cell is neither selectable nor editable; the grey
        // marks it as a header.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QColor(212, 208, 200));
    };
    for (int c = 0; c < 8; ++c) fix(g2->item(0, c));
    fitProgramGridHeader();
    for (int c = 0; c < 5; ++c) {
        // The corner cell (0, 0) has no text; it is created empty so that it is fixed like the
        // rest of row 0.
        if (!g1->item(0, c)) g1->setItem(0, c, new QTableWidgetItem);
        fix(g1->item(0, c));
    }
    for (int r = 1; r < 6; ++r) fix(g1->item(r, 0));
    for (int r = 0; r < 5; ++r) fix(g3->item(r, 0));
}

// ---------------------------------------------------------------------------------------------
// Identification

bool MainWindow::identify() {
    // The dialog gets a lookup rather than the table, and reads its texts in the current language.
    PasswordDlg dialog([this](TextId id) { return m_sim->texts().textOf(id); }, this);
    // Cancelling or closing the dialog returns false, and onActivation then ends the program.
    if (dialogs().exec(dialog) != QDialog::Accepted) return false;
    const std::string typed = dialog.typedText().toStdString();
    const std::filesystem::path settingsFile = JurySettingsFile(m_programFolder, systemSettingsFile());
    const Result<JuryCodeSetting> jury = LoadJuryCode(settingsFile);
    // A jury code that could not be loaded is passed as no code at all; the user is told about it
    // at the end.
    m_identification = Identify(typed, jury ? std::optional(*jury) : std::nullopt);
    m_sim->setJuryMode(m_identification.juryMode);
    QString title =
        QString::fromStdString(IdentificationTitle(m_identification, m_sim->texts().textOf(TextId::WindowTitlePrefix)));
    m_sim->resetBeamList();

    // Installed read-only (under /usr), the participants work in the user's data folder; the
    // title says where, since it is not beside the program as the manual tells.
    const ParticipantRoot root = ChooseParticipantRoot(m_programFolder, dataFolder(), programFolderWritable());
    m_participantRoot = root.path;
    // An em dash and the root path are appended when the root is not beside the program.
    if (!root.besideProgram) title += QStringLiteral(" \u2014 ") + QString::fromStdString(root.path);
    setWindowTitle(title);
    if (!root.error.empty()) notice(root.error);

    QString startFolder = QString::fromStdString(m_participantRoot);
    if (!m_identification.juryAccess) {
        const ParticipantFolder folder = PrepareParticipantFolder(m_participantRoot, m_identification.participantCode);
        m_participantFolder = folder.path;
        if (folder.usable)
            startFolder = QString::fromStdString(folder.path);
        else if (root.error.empty())
            notice("cannot make the participant's folder " + folder.path);
        w.juryMenu->menuAction()->setVisible(false);
        w.fileMenu->menuAction()->setVisible(true);
    } else {
        w.juryMenu->menuAction()->setVisible(true);
        w.fileMenu->menuAction()->setVisible(false);
        w.newPatientAction->setVisible(false);
        for (QPushButton* b : {w.startIrradiationButton, w.addStepButton, w.deleteStepButton, w.modifyStepButton})
            b->hide();
    }
    // Both file dialogs start in the participant's folder when it is usable, otherwise in the
    // participant root.
    openProgramDialog.initialFolder = saveProgramDialog.initialFolder = startFolder;
    syncControls();
    // Reported only after the window is set up, with the path that was tried.
    if (!jury) notice(text(TextId::NoJuryCode).arg(QString::fromStdString(settingsFile.string())).toStdString());
    // A code that is no folder name as it stands is told where its files go.
    const std::string folderName = ParticipantFolderName(m_identification.participantCode);
    // Shown when the code had to be changed to become a folder name; an empty name or jury access
    // shows nothing.
    if (!m_identification.juryAccess && !folderName.empty() && folderName != m_identification.participantCode)
        notice(text(TextId::ParticipantFolderIs).arg(QString::fromStdString(m_participantFolder)).toStdString());
    return true;
}

std::filesystem::path MainWindow::systemSettingsFile() const {
    // A non-empty option overrides kSystemSettingsFile.
    return m_options.systemSettingsFile.empty() ? std::filesystem::path(kSystemSettingsFile)
                                                : std::filesystem::path(m_options.systemSettingsFile);
}

std::filesystem::path MainWindow::dataFolder() const {
    // A non-empty option first; otherwise Qt's writable application data location.
    if (!m_options.dataFolder.empty()) return m_options.dataFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

bool MainWindow::programFolderWritable() const {
    // A check injected through m_options takes precedence over ProgramFolderWritable.
    return m_options.folderWritable ? m_options.folderWritable(m_programFolder)
                                    : ProgramFolderWritable(m_programFolder);
}

// ---------------------------------------------------------------------------------------------
// Messages, menus and closing

void MainWindow::notice(const std::string& message) {
    const QString caption = text(TextId::ErrorCaption);
    // The caption is the translated error caption; the message is shown as given.
    dialogs().notice(this, caption, QString::fromStdString(message));
}

bool MainWindow::question(const std::string& message) {
    const QString caption = text(TextId::ConfirmationCaption);
    return dialogs().question(this, caption, QString::fromStdString(message));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Declining keeps the window open; after a refused identification no question is asked.
    if (!m_closeWithoutQuestion && !question(m_sim->texts().textOf(TextId::ConfirmExit))) {
        event->ignore();
        return;
    }
    event->accept();
    // Set so that a further close request is accepted without asking again.
    m_closeWithoutQuestion = true;
    stopEverythingRunning();
    // The help window has no parent, so it is hidden here, or it would stay on screen.
    if (m_helpDlg) m_helpDlg->hide();
    emit terminateRequested();
}

void MainWindow::connectHandlers() {
    // Both exit actions go through close(), so closeEvent's confirmation applies to them.
    connect(w.exitAction, &QAction::triggered, this, &QWidget::close);
    connect(w.menuBarExitAction, &QAction::triggered, this, &QWidget::close);
    connect(w.aboutAction, &QAction::triggered, this, [this] {
        createDialogs();
        dialogs().exec(*m_aboutBox);
    });
    connect(w.tasksHelpAction, &QAction::triggered, this, [this] {
        createDialogs();
        m_helpDlg->ShowTasks();
    });
    connect(w.manualHelpAction, &QAction::triggered, this, [this] {
        createDialogs();
        m_helpDlg->ShowManual();
    });
    connectBeamHandlers();
    connectIrradiationHandlers();
    connectProgramHandlers();
    connectEvaluationHandlers();
    connectFilterHandlers();
    connectJuryHandlers();
}

}  // namespace beamlab
