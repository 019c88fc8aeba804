// The jury's menu: loading a participant's program, scoring every participant, finding a plan.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QTabWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <filesystem>

#include "core/app/PatientAsset.h"
#include "core/physics/TissueClasses.h"
#include "core/scoring/CompetitionScoring.h"
#include "core/scoring/ScoreReport.h"
#include "core/treatment/ProgramFile.h"
#include "gui/MainWindow.h"
#include "gui/PlanSearchDlg.h"
#include "gui/ScoringResultsDlg.h"
#include "gui/TickTimer.h"
#include "render/ScoreFiles.h"

namespace beamlab {

// Wires the three jury menu actions and runs the work they start: loading one participant's
// program file, scoring every participant of a competition folder, and searching for a plan. The
// two long jobs run on worker threads and share one progress dialog and one cancel flag.
// startWorkProgress clears m_cancelWork, shows the dialog and disables both job actions. The job's
// callbacks post label and value updates back to this thread with queued calls. The watcher's
// finished slot reads the result, calls endWork, and only then checks for cancellation. A loaded
// file or a found plan enters the simulation through startOverWith.
void MainWindow::connectJuryHandlers() {
    connect(w.juryLoadProgramAction, &QAction::triggered, this, &MainWindow::juryLoadProgram);
    connect(w.scoreAllAction, &QAction::triggered, this, &MainWindow::scoreAllParticipants);
    connect(w.findPlanAction, &QAction::triggered, this, &MainWindow::searchPlan);
}

// ---------------------------------------------------------------------------------------------
// Loading a participant's program

void MainWindow::juryLoadProgram() {
    // The question is asked only when the simulation already holds steps; declining leaves both
    // the program and m_juryProgramPath as they were.
    if (!m_sim->program().ProgramSteps().empty() && !question(m_sim->texts().textOf(TextId::OverwriteProgramQuestion)))
        return;
    // The dialog opens at the participants' root; an empty path means the user cancelled, and
    // nothing changes.
    const QString path = dialogs().openFileName(this, openProgramDialog.prepare(m_participantRoot, false));
    if (!path.isEmpty()) juryLoadFile(path);
}

// Returns true only when the file was read and its steps were loaded. On failure the old program
// is emptied, the path is cleared, the file box names the failed file and the reader's message is
// shown.
bool MainWindow::juryLoadFile(const QString& path) {
    const Result<std::vector<TProgramStep>> file = ReadProgramFile(path.toStdString(), m_sim->texts());
    if (!file) {
        // RUN must not score the previous participant under this one's name.
        m_sim->replaceProgram({});
        // m_juryProgramPath names the file of the program in the simulation, so it is emptied
        // together with the program.
        m_juryProgramPath.clear();
        refreshProgramGrid();
        w.programFileEdit->setText(text(TextId::LoadFailed).arg(programFileLabel(path)));
        // Controls are synced after the program is emptied, so they match an empty program before
        // the message appears.
        syncControls();
        notice(file.message());
        return false;
    }
    // The path is stored only after startOverWith has put the steps into the simulation, so it
    // never names a file whose steps are not loaded.
    startOverWith(*file);
    m_juryProgramPath = path;
    showProgramFileName(path);
    return true;
}

// The steps are taken by value and moved into the simulation; a caller passing a member, as
// planSearchDone does with m_lastPlan.program, keeps its own copy.
void MainWindow::startOverWith(std::vector<TProgramStep> steps) {
    // The countdown under way belongs to the previous program; its dose must not reach this one.
    m_countdownTimer->stop();
    // With a saved started state, the simulation restarts from that state with the new steps;
    // without one, only the program is replaced.
    if (m_startedState) {
        m_sim->startOver(*m_startedState, std::move(steps));
    } else {
        m_sim->replaceProgram(std::move(steps));
    }
    // The evaluation, verdict line, program grid and controls are redrawn only after the
    // simulation holds the new program, because they show its state.
    showEvaluation();
    showVerdictLine();
    refreshProgramGrid();
    syncControls();
}

// ---------------------------------------------------------------------------------------------
// Worker threads

QProgressDialog* MainWindow::startWorkProgress(const QString& label, int maximum) {
    // The flag is cleared for each job, so a cancel left over from the previous job does not stop
    // this one at once.
    m_cancelWork = false;
    // Not modal: the window stays usable while the worker runs.
    m_workProgress = new QProgressDialog(label, text(TextId::Cancel), 0, maximum, this);
    m_workProgress->setObjectName(QStringLiteral("WorkProgress"));
    m_workProgress->setWindowModality(Qt::NonModal);
    // Auto reset and auto close are off, so reaching the maximum neither hides nor resets the
    // dialog; it lives until endWork deletes it.
    m_workProgress->setAutoReset(false);
    m_workProgress->setAutoClose(false);
    // A minimum duration of zero shows the dialog at once instead of after a delay.
    m_workProgress->setMinimumDuration(0);
    m_workProgress->setMinimumWidth(480);
    // Cancel only sets the flag. The worker reads it through the pointer placed in its options,
    // and the finished slot reads it after the worker ends.
    connect(m_workProgress, &QProgressDialog::canceled, this, [this] { m_cancelWork = true; });
    m_workProgress->show();
    // Both job actions are disabled while a job runs; the slots also return early through
    // workRunning.
    for (QAction* a : {w.scoreAllAction, w.findPlanAction}) a->setEnabled(false);
    return m_workProgress;
}

void MainWindow::endWork() {
    // Called once the worker has finished, so no queued progress can reach a deleted dialog.
    delete m_workProgress;
    // A null pointer is what workRunning reads as "no job"; resetting it here lets the next job
    // start.
    m_workProgress = nullptr;
    for (QAction* a : {w.scoreAllAction, w.findPlanAction}) a->setEnabled(true);
}

// The dialog pointer is the running flag: it is non-null from startWorkProgress until endWork.
bool MainWindow::workRunning() const {
    return m_workProgress != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scoring every participant

void MainWindow::scoreAllParticipants() {
    if (workRunning()) return;
    FileDialogRequest request;
    request.title = text(TextId::ChooseCompetitionFolder);
    request.folder = QString::fromStdString(m_participantRoot);
    // An empty folder name means the user cancelled the dialog.
    const QString root = dialogs().folderName(this, request);
    if (root.isEmpty()) return;
    const Result<std::vector<scoring::Participant>> search = scoring::FindParticipants(root.toStdString(), "");
    if (!search) {
        notice(search.message());
        return;
    }
    // The root is stored only after the search succeeds; saveScoreReport puts it into the report
    // and its recorded command line.
    m_competitionRoot = root.toStdString();
    // The progress maximum is the total number of program files. For example, three participants
    // with 2, 0 and 1 files give 3.
    int files = 0;
    for (const scoring::Participant& p : *search) files += int(p.programs.size());
    QProgressDialog* progress = startWorkProgress(text(TextId::ScoringProgress), files);

    scoring::ScoringOptions options;
    options.cancel = &m_cancelWork;
    // The worker threads format with a copy: the simulation's texts belong to this thread.
    options.progress = [format = text(TextId::ScoredOf), progress](std::size_t done, std::size_t total,
                                                                   const scoring::ProgramScore& s) {
        // For example, done 4 and total 10 give the ScoredOf text filled with 4, 10 and
        // "participant/file".
        const QString label = format.arg(QString::number(done), QString::number(total),
                                         QString::fromStdString(s.participant + "/" + s.file));
        // The dialog is touched only on its own thread. The queued call posts the lambda there,
        // with label and done captured by value.
        QMetaObject::invokeMethod(
            progress,
            [progress, label, done] {
                progress->setLabelText(label);
                progress->setValue(int(done));
            },
            Qt::QueuedConnection);
    };
    // The watcher is parented to the window and signals finished on this thread; its result is the
    // vector the worker returns.
    m_scoringWatcher = new QFutureWatcher<std::vector<scoring::ProgramScore>>(this);
    connect(m_scoringWatcher, &QFutureWatcherBase::finished, this, &MainWindow::scoringDone);
    // The participants are copied into the worker lambda, so the job does not depend on the local
    // search result. LoadPatientPicture runs on the worker thread.
    m_scoringWatcher->setFuture(QtConcurrent::run([participants = *search, options] {
        return scoring::ScoreParticipants(participants, LoadPatientPicture(), options);
    }));
}

void MainWindow::scoringDone() {
    // The result is taken before deleteLater; the watcher stays alive until control returns to the
    // event loop.
    std::vector<scoring::ProgramScore> scores = m_scoringWatcher->result();
    m_scoringWatcher->deleteLater();
    m_scoringWatcher = nullptr;
    // endWork runs before the cancel check, so the dialog goes away and the actions come back on
    // both paths.
    endWork();
    // A cancelled run discards its scores, keeps the previous m_scores, and still emits
    // scoringFinished.
    if (m_cancelWork) {
        notice(m_sim->texts().textOf(TextId::ScoringCancelled));
        emit scoringFinished();
        return;
    }
    // m_scores supplies the results dialog's rows, the load handler's lookups and
    // saveScoreReport's output.
    m_scores = std::move(scores);
    ScoringResultsDlg dialog(
        m_scores, [this](TextId id) { return text(id); }, this);
    connect(&dialog, &ScoringResultsDlg::saveReportRequested, this, &MainWindow::saveScoreReport);
    // The dialog is captured by reference; this is sound because exec below keeps it on this stack
    // frame while the handler can run. The index is used directly as a position in m_scores.
    connect(&dialog, &ScoringResultsDlg::loadRequested, this, [this, &dialog](int index) {
        const scoring::ProgramScore& s = m_scores[std::size_t(index)];
        if (s.path.empty()) return;  // a participant without a program file
        if (!m_sim->program().ProgramSteps().empty() &&
            !question(m_sim->texts().textOf(TextId::OverwriteProgramQuestion)))
            return;
        // The dialog closes and the data page is shown whether or not the load succeeds;
        // juryLoadFile has already reported any failure.
        juryLoadFile(QString::fromStdString(s.path.string()));
        dialog.accept();
        w.pages->setCurrentWidget(w.dataPage);
    });
    dialogs().exec(dialog);
    emit scoringFinished();
}

void MainWindow::saveScoreReport() {
    FileDialogRequest request;
    request.title = text(TextId::SaveReport);
    request.folder = QString::fromStdString(m_participantRoot);
    const QString folder = dialogs().folderName(this, request);
    if (folder.isEmpty()) return;
    scoring::ReportInfo info;
    info.date = scoring::ReportDateNow();
    info.root = m_competitionRoot;
    info.outDir = folder.toStdString();
    // The recorded command reads: score, the competition root, --out, the chosen folder.
    info.command = scoring::ReportCommandLine({"score", m_competitionRoot, "--out", info.outDir.string()});
    const std::vector<std::string> errors = render::WriteScoreResults(m_scores, info);
    std::string message = text(TextId::ReportWrittenTo).arg(folder).toStdString();
    // Write errors do not replace the confirmation; each error is added on its own line below it.
    for (const std::string& e : errors) message += "\n" + e;
    notice(message);
}

// ---------------------------------------------------------------------------------------------
// Finding a plan

void MainWindow::searchPlan() {
    if (workRunning()) return;
    PlanSearchDlg dialog(
        m_options.planSearch, [this](TextId id) { return text(id); }, this);
    // The dialog starts from the stored plan-search options, and the options it returns are built
    // over those same defaults.
    if (dialogs().exec(dialog) != QDialog::Accepted) return;
    planning::PlanOptions options = dialog.options(m_options.planSearch);
    // A maximum of zero, with a minimum of zero, makes the progress dialog a busy indicator; the
    // search reports lines of text, not counts.
    QProgressDialog* progress = startWorkProgress(text(TextId::SearchingPlan), 0);
    options.cancel = &m_cancelWork;
    // The search's progress only replaces the label; the text is converted on the worker and
    // posted to the dialog's thread.
    options.progress = [progress](const std::string& line) {
        const QString label = QString::fromStdString(line);
        QMetaObject::invokeMethod(
            progress, [progress, label] { progress->setLabelText(label); }, Qt::QueuedConnection);
    };
    m_planWatcher = new QFutureWatcher<planning::PlanResult>(this);
    connect(m_planWatcher, &QFutureWatcherBase::finished, this, &MainWindow::planSearchDone);
    // The options, including the cancel pointer and the progress callback, are copied into the
    // worker lambda.
    m_planWatcher->setFuture(
        QtConcurrent::run([options] { return planning::FindPlan(LoadPatientPicture(), options); }));
}

void MainWindow::planSearchDone() {
    // The whole result is kept in m_lastPlan, including its verdicts and its cancelled flag.
    m_lastPlan = m_planWatcher->result();
    m_planWatcher->deleteLater();
    m_planWatcher = nullptr;
    endWork();
    // Cancellation is read from the result here, not from m_cancelWork as scoringDone does.
    if (m_lastPlan.cancelled) {
        notice(m_sim->texts().textOf(TextId::PlanSearchCancelled));
        emit planSearchFinished();
        return;
    }
    // An empty program leaves the current program in place, but the verdicts are still reported
    // below.
    if (!m_lastPlan.program.empty()) {
        startOverWith(m_lastPlan.program);
        // The plan comes from no file, so the path is cleared and the file box shows the unsaved
        // note, indented by three spaces.
        m_juryProgramPath.clear();
        w.programFileEdit->setText(QStringLiteral("   ") + text(TextId::FoundPlanUnsaved));
        w.pages->setCurrentWidget(w.dataPage);
    }
    // Only what the jury's run of the program confirms is claimed.
    if (m_lastPlan.met) {
        // Success is announced only when the result's met flag is set.
        notice(m_sim->texts().textOf(TextId::PlanMeetsAll));
    } else {
        QString failed;
        // Each failed region adds a line with its trimmed name (the text at RegionFirst + r), its
        // value and its margin, both to three decimals. For example, a value of 12.3456 is shown
        // as 12.346 Gy.
        for (int r = 0; r < kRegionCount; ++r) {
            const CriterionVerdict& v = m_lastPlan.verdicts[std::size_t(r)];
            if (v.met) continue;
            failed += QStringLiteral("\n  ") + text(TextId::RegionFirst + r).trimmed() + QStringLiteral(": ") +
                      QString::number(v.value, 'f', 3) + QStringLiteral(" Gy, ") +
                      text(TextId::CriterionNotMet).arg(QString::number(v.margin, 'f', 3));
        }
        // The failed-region lines follow the summary text in one notice.
        notice((text(TextId::PlanMeetsNotAll) + failed).toStdString());
    }
    emit planSearchFinished();
}

}  // namespace beamlab
