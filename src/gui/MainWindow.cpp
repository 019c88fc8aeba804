// Creation, activation, texts, identification, menus and closing of the main window.
#include "gui/MainWindow.h"

#include <QAbstractAxis>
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
#include <clocale>
#include <filesystem>

#include "core/app/PatientAsset.h"
#include "core/app/ProgramFolders.h"
#include "gui/ChartView.h"
#include "gui/ListBox.h"
#include "gui/PasswordDlg.h"
#include "gui/TickTimer.h"
#include "gui/help/AboutBox.h"
#include "gui/help/HelpDlg.h"
#include "gui/help/HelpResources.h"
#include "gui/help/PictureBox.h"

namespace beamlab {

MainWindow::MainWindow(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options)) {
    initHelpResources();
    // The simulation's constructor is the computing part of the creation handler: geometry,
    // grids, the empty dose picture, the first redraw and the bars' change actions.
    m_sim = std::make_unique<Simulation>(LoadPatientPicture());
    createControls();
    m_timer1 = new TickTimer("Timer1", 100, m_options.manualTimers, this);
    m_timer2 = new TickTimer("Timer2", 1000, m_options.manualTimers, this);
    connect(m_timer1, &TickTimer::timeout, this, &MainWindow::Timer1Timer);

    m_dialBase = QImage(QStringLiteral(":/pictures/dial.png")).convertToFormat(QImage::Format_RGB32);
    if (m_dialBase.isNull()) {
        m_dialBase = QImage(170, 172, QImage::Format_RGB32);
        m_dialBase.fill(Qt::white);
    }
    w.Image5->setPicture(QImage(QStringLiteral(":/pictures/warning.png")));
    w.Image7->setPicture(QImage(QStringLiteral(":/pictures/tissue_key.png")));
    w.PageControl1->setCurrentWidget(w.TabSheet1);

    connectHandlers();
    syncControls();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::focusWindowChanged);
}

MainWindow::~MainWindow() {
    // A scoring or plan search under way ends at its next check; its threads must not outlive us.
    m_cancelWork = true;
    if (m_scoringWatcher) m_scoringWatcher->waitForFinished();
    if (m_planWatcher) m_planWatcher->waitForFinished();
    // Focus changes while the children go must not reach a half-destroyed window.
    disconnect(qApp, nullptr, this, nullptr);
    w.StringGrid3->removeEventFilter(this);
    w.Chart3->viewport()->removeEventFilter(this);
    stopEverythingRunning();
    delete m_helpDlg;
}

QString MainWindow::text(int n) const {
    return QString::fromStdString(m_sim->texts.textOf(n));
}

void MainWindow::createDialogs() {
    if (!m_aboutBox) m_aboutBox = new AboutBox(m_sim->texts, this);
    // The help window is not owned by the main window, so that it can stand beside it.
    if (!m_helpDlg) m_helpDlg = new HelpDlg(m_sim->texts, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Activation

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_firstShowSeen) return;
    m_firstShowSeen = true;
    // Queued, so that the identification dialog does not run inside the show.
    QMetaObject::invokeMethod(this, &MainWindow::FormActivate, Qt::QueuedConnection);
}

void MainWindow::focusWindowChanged(QWindow* window) {
    if (window == nullptr || m_terminated) return;  // another application: no decision yet
    if (window == windowHandle()) {
        if (m_returnActivates) {
            m_returnActivates = false;
            QMetaObject::invokeMethod(this, &MainWindow::FormActivate, Qt::QueuedConnection);
        }
        return;
    }
    // Menus and tool tips pass the focus without being windows of their own.
    const Qt::WindowType type = window->type();
    if (type == Qt::Popup || type == Qt::ToolTip) return;
    // Coming back from a modal dialog or a message box is no activation; from the help window it is.
    m_returnActivates = window->modality() == Qt::NonModal && (type == Qt::Window || type == Qt::Dialog);
}

void MainWindow::FormActivate() {
    if (m_terminated) return;
    ++m_activations;
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    m_programFolder = FolderWithSeparator(
        m_options.programFolder.empty() ? std::filesystem::path(QCoreApplication::applicationDirPath().toStdString())
                                        : std::filesystem::path(m_options.programFolder));
    if (m_participantRoot.empty()) m_participantRoot = m_programFolder;
    m_sim->activate();  // proton table; on the first activation also the colour table
    if (m_firstActivation) {
        ApplyTexts();
        if (!identify()) {
            m_terminated = true;
            m_closeWithoutQuestion = true;
            hide();
            emit terminateRequested();
            return;
        }
        m_firstActivation = false;
    }
    m_timer1->start();
}

void MainWindow::Timer1Timer() {
    if (!w.Label5->isHidden()) makeRotatedHeading();
    m_timer1->stop();
    m_sim->timer1Tick();
    // Every jury load starts from here, as `beamlab-eval run --jury` starts from its start-up.
    if (m_identification.juryAccess && !m_startedState) m_startedState = std::make_unique<Simulation>(*m_sim);
    syncControls();
}

// ---------------------------------------------------------------------------------------------
// Texts

void MainWindow::ApplyTexts() {
    auto set = [this](auto* widget, int n) {
        widget->setText(text(n));
        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(widget)>, QLabel>) widget->adjustSize();
    };
    setWindowTitle(text(200));
    set(w.Load1, 101);
    set(w.Saveas1, 102);
    set(w.Kirtkelsmentes1, 103);
    set(w.jbeteg1, 105);
    set(w.Nvjjegy1, 139);
    set(w.SgAprogramhasznlata1, 140);
    set(w.SgFeladatok1, 129);
    w.Sg1->setTitle(text(4));
    set(w.Vge1, 5);
    set(w.Histogramokmentsekpknt1, 524);
    set(w.ScoreAllParticipants, 570);
    set(w.FindPlan, 571);
    set(w.Vge2, 5);

    set(w.BitBtn1, 106);
    set(w.BitBtn2, 107);
    set(w.StopProgramButton, 520);
    set(w.BitBtn3, 108);
    set(w.Button1, 109);
    set(w.Button2, 110);
    set(w.Button3, 111);
    set(w.Button4, 112);
    set(w.Button5, 113);
    set(w.Button6, 114);
    set(w.Button7, 115);
    set(w.Button8, 116);
    set(w.Button9, 190);
    set(w.Button20, 118);
    set(w.Mutasd, 119);

    const std::pair<QLabel*, int> labels[] = {
        {w.Label1, 120},  {w.Label2, 121},  {w.Label3, 122},  {w.Label4, 123},  {w.Label5, 124},  {w.Label6, 125},
        {w.Label10, 126}, {w.Label11, 122}, {w.Label14, 127}, {w.Label15, 128}, {w.Label16, 130}, {w.Label17, 130},
        {w.Label18, 131}, {w.Label19, 132}, {w.Label21, 133}, {w.Label22, 134}, {w.Label23, 135}, {w.Label24, 136},
        {w.Label28, 137}, {w.Label33, 138}, {w.Label34, 141}, {w.Label35, 142}, {w.Label36, 143}, {w.Label37, 144},
        {w.Label38, 145}, {w.Label39, 146}, {w.Label40, 147}, {w.Label41, 148}, {w.Label42, 149}, {w.Label43, 150},
        {w.Label44, 191},
    };
    for (const auto& [l, n] : labels) set(l, n);

    w.PageControl1->setTabText(0, text(151));
    w.PageControl1->setTabText(1, text(152));
    set(w.RadioButton1, 153);
    set(w.RadioButton2, 154);

    {
        const QSignalBlocker block(w.ListBox1);
        w.ListBox1->clear();
        w.ListBox1->addItems({text(155), text(156), text(157)});
        w.ListBox1->setCurrentRow(m_sim->controls.beamList);
    }

    // Program grid: a fixed header row and one empty row.
    QTableWidget* g2 = w.StringGrid2;
    g2->clearContents();
    g2->setRowCount(2);
    g2->setColumnWidth(0, 130);
    for (int c = 0; c < 8; ++c) g2->setItem(0, c, new QTableWidgetItem(text(161 + c)));
    // Evaluation grid: headers in row 0 and column 0.
    QTableWidget* g1 = w.StringGrid1;
    for (int c = 1; c <= 4; ++c) g1->setItem(0, c, new QTableWidgetItem(text(168 + c)));
    for (int r = 1; r <= 5; ++r) g1->setItem(r, 0, new QTableWidgetItem(text(172 + r)));
    // Filter grid: region, operator, dose.
    QTableWidget* g3 = w.StringGrid3;
    g3->setColumnWidth(0, 100);
    g3->setColumnWidth(1, 20);
    g3->setColumnWidth(2, 65);
    // Long region names lose their middle, so "#1" and "#2" stay apart; the tip shows them whole.
    g3->setTextElideMode(Qt::ElideMiddle);
    for (int r = 0; r < 5; ++r) {
        g3->setItem(r, 0, new QTableWidgetItem(text(173 + r)));
        g3->item(r, 0)->setToolTip(text(173 + r).trimmed());
        g3->setItem(r, 1, new QTableWidgetItem(QStringLiteral("=")));
        g3->setItem(r, 2, new QTableWidgetItem(QStringLiteral(" ")));
    }
    // Fixed cells look like headers and cannot be selected or edited.
    auto fix = [](QTableWidgetItem* item) {
        if (!item) return;
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QColor(212, 208, 200));
    };
    for (int c = 0; c < 8; ++c) fix(g2->item(0, c));
    fitProgramGridHeader();
    for (int c = 0; c < 5; ++c) {
        if (!g1->item(0, c)) g1->setItem(0, c, new QTableWidgetItem);
        fix(g1->item(0, c));
    }
    for (int r = 1; r < 6; ++r) fix(g1->item(r, 0));
    for (int r = 0; r < 5; ++r) fix(g3->item(r, 0));

    OpenDialog1.filter = text(32);
    OpenDialog1.title = text(33);
    SaveDialog1.title = text(34);
    SaveDialog1.filter = text(32);

    // The histogram chart's axis titles.
    if (QChart* chart3 = w.Chart3->chart()) {
        const auto axes = chart3->axes();
        for (QAbstractAxis* a : axes) a->setTitleText(text(a->alignment() == Qt::AlignBottom ? 178 : 179));
    }
    syncControls();
}

// ---------------------------------------------------------------------------------------------
// Identification

bool MainWindow::identify() {
    PasswordDlg dialog([this](int n) { return m_sim->texts.textOf(n); }, this);
    if (dialogs().exec(dialog) != QDialog::Accepted) return false;
    const std::string typed = dialog.typedText().toStdString();
    const std::filesystem::path settingsFile = JurySettingsFile(m_programFolder, systemSettingsFile());
    const Result<JuryCodeSetting> jury = LoadJuryCode(settingsFile);
    m_identification = Identify(typed, jury ? std::optional(*jury) : std::nullopt);
    m_sim->JuryMode = m_identification.juryMode;
    QString title = QString::fromStdString(IdentificationTitle(m_identification, m_sim->texts.textOf(104)));
    m_sim->controls.beamList = 0;

    // Installed read-only (under /usr), the participants work in the user's data folder; the
    // title says where, since it is not beside the program as the manual tells.
    const ParticipantRoot root = ChooseParticipantRoot(m_programFolder, dataFolder(), programFolderWritable());
    m_participantRoot = root.path;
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
        w.Zsri1->menuAction()->setVisible(false);
        w.File1->menuAction()->setVisible(true);
    } else {
        w.Zsri1->menuAction()->setVisible(true);
        w.File1->menuAction()->setVisible(false);
        w.jbeteg1->setVisible(false);
        for (QPushButton* b : {w.BitBtn1, w.Button3, w.Button6, w.Button7}) b->hide();
    }
    OpenDialog1.initialFolder = SaveDialog1.initialFolder = startFolder;
    syncControls();
    if (!jury) notice(text(501).arg(QString::fromStdString(settingsFile.string())).toStdString());
    // A code that is no folder name as it stands is told where its files go.
    const std::string folderName = ParticipantFolderName(m_identification.participantCode);
    if (!m_identification.juryAccess && !folderName.empty() && folderName != m_identification.participantCode)
        notice(text(502).arg(QString::fromStdString(m_participantFolder)).toStdString());
    return true;
}

std::filesystem::path MainWindow::systemSettingsFile() const {
    return m_options.systemSettingsFile.empty() ? std::filesystem::path(kSystemSettingsFile)
                                                : std::filesystem::path(m_options.systemSettingsFile);
}

std::filesystem::path MainWindow::dataFolder() const {
    if (!m_options.dataFolder.empty()) return m_options.dataFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

bool MainWindow::programFolderWritable() const {
    return m_options.folderWritable ? m_options.folderWritable(m_programFolder)
                                    : ProgramFolderWritable(m_programFolder);
}

// ---------------------------------------------------------------------------------------------
// Messages, menus and closing

void MainWindow::notice(const std::string& message) {
    const QString caption = QString::fromUtf8(m_sim->texts.textOfZ(7));
    dialogs().notice(this, caption, QString::fromStdString(message));
}

bool MainWindow::question(const std::string& message) {
    const QString caption = QString::fromUtf8(m_sim->texts.textOfZ(9));
    return dialogs().question(this, caption, QString::fromStdString(message));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_closeWithoutQuestion && !question(m_sim->texts.textOf(8))) {
        event->ignore();
        return;
    }
    event->accept();
    m_closeWithoutQuestion = true;
    stopEverythingRunning();
    if (m_helpDlg) m_helpDlg->hide();
    emit terminateRequested();
}

void MainWindow::connectHandlers() {
    connect(w.Vge1, &QAction::triggered, this, &QWidget::close);
    connect(w.Vge2, &QAction::triggered, this, &QWidget::close);
    connect(w.Nvjjegy1, &QAction::triggered, this, [this] {
        createDialogs();
        dialogs().exec(*m_aboutBox);
    });
    connect(w.SgFeladatok1, &QAction::triggered, this, [this] {
        createDialogs();
        m_helpDlg->ShowTasks();
    });
    connect(w.SgAprogramhasznlata1, &QAction::triggered, this, [this] {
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
