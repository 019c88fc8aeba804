// The irradiation program: its grid, the step commands, the run and the program files.
#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

#include "core/treatment/ProgramFile.h"
#include "gui/MainWindow.h"
#include "gui/TickTimer.h"

namespace beamlab {
namespace {

// Step cells can be selected but not edited, so the grid only shows the program; the program
// changes only through the step commands below.
QTableWidgetItem* programCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Header cells are enabled but not selectable, and the grey background marks row 0 as the fixed
// header rather than a step.
QTableWidgetItem* headerCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QColor(212, 208, 200));
    return item;
}

}  // namespace

// Wires up the program page; the grid starts on row 1, the first step row, because row 0 holds the
// column headers.
void MainWindow::connectProgramHandlers() {
    w.programGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    setProgramGridRow(1);
    connect(w.addStepButton, &QPushButton::clicked, this, &MainWindow::addProgramStep);
    connect(w.newProgramButton, &QPushButton::clicked, this, &MainWindow::newProgram);
    connect(w.deleteStepButton, &QPushButton::clicked, this, &MainWindow::deleteSelectedStep);
    connect(w.modifyStepButton, &QPushButton::clicked, this, &MainWindow::modifySelectedStep);
    connect(w.loadStepButton, &QPushButton::clicked, this, &MainWindow::loadSelectedStep);
    connect(w.runProgramButton, &QPushButton::clicked, this, &MainWindow::runProgram);
    connect(w.stopProgramButton, &QPushButton::clicked, this, &MainWindow::stopProgram);
    // Escape calls the same stop as the stop button, but the shortcut is created disabled and
    // nothing here enables it.
    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, this, &MainWindow::stopProgram);
    // Only the old and new row numbers are passed on; the columns are ignored because a whole row
    // stands for one step.
    connect(w.programGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) { onProgramRowSelected(row, previousRow); });
    connect(w.loadProgramAction, &QAction::triggered, this, &MainWindow::loadProgramFile);
    connect(w.saveProgramAction, &QAction::triggered, this, &MainWindow::saveProgramFile);
}

// ---------------------------------------------------------------------------------------------
// The grid

void MainWindow::refreshProgramGrid() {
    // The grid is rebuilt from the program as row 0 for headers, rows 1..n for the steps and one
    // empty row after them, hence size + 2. Example: three steps give five rows, with row 4 empty.
    QTableWidget* g = w.programGrid;
    const int previousRow = g->currentRow();
    const std::vector<TProgramStep>& steps = m_sim->program().ProgramSteps();
    {
        // Signals stay blocked while the grid is cleared and refilled, so currentCellChanged does
        // not fire and select steps in the simulation midway.
        const QSignalBlocker block(g);
        g->clearContents();
        g->setRowCount(int(steps.size()) + 2);
        g->setColumnWidth(0, 130);
        // The first seven headers come from consecutive text ids starting at ProgramColumnFirst;
        // the time header is looked up separately and given two leading spaces.
        for (int c = 0; c < 7; ++c) g->setItem(0, c, headerCell(text(TextId::ProgramColumnFirst + c)));
        g->setItem(0, 7, headerCell(QStringLiteral("  ") + text(TextId::ProgramColumnTime)));
        fitProgramGridHeader();
        // Both cross positions, X and Y, are turned into text with the beam's PixelSizeX.
        const double px = m_sim->beam().PixelSizeX();
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const TProgramStep& s = steps[k];
            // Energy and spread are filled in for proton steps only. A beam type outside 0..2
            // leaves the first cell blank instead of indexing past the three beam names.
            const bool proton = s.BeamType == kProton;
            const QString cells[8] = {
                s.BeamType >= 0 && s.BeamType <= 2 ? text(TextId::BeamXray6 + s.BeamType) : QString(),
                QString::fromStdString(CrossXText(s.CrossXPos, px)),
                QString::fromStdString(CrossYText(s.CrossYPos, px)),
                QString::fromStdString(AngleText(s.AnglePos)),
                QString::number(s.Slit),
                proton ? QString::number(s.ProtonEnergy) : QString(),
                proton ? QString::fromStdString(SpreadText(s.Spread)) : QString(),
                QString::number(s.Minutes),
            };
            for (int c = 0; c < 8; ++c) g->setItem(int(k) + 1, c, programCell(cells[c]));
        }
    }
    // The earlier row is restored, clamped to 1..rowCount-1 so the header never becomes current.
    // Example: row 5 after the grid shrinks to four rows becomes row 3, the empty row; no current
    // row (-1) becomes row 1.
    setProgramGridRow(std::clamp(previousRow, 1, g->rowCount() - 1));
}

void MainWindow::fitProgramGridHeader() {
    // A column is widened until its header shows whole ("EN-scatter" needs more than its 70 px).
    QTableWidget* g = w.programGrid;
    // The padding is the focus frame's horizontal margin plus one pixel, counted on both sides,
    // plus four pixels.
    const int padding = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 4;
    for (int c = 0; c < g->columnCount(); ++c) {
        const QTableWidgetItem* header = g->item(0, c);
        if (!header) continue;
        const int needed = QFontMetrics(g->font()).horizontalAdvance(header->text()) + padding;
        // Columns are only widened, never narrowed, so preset widths such as the 130 px of the
        // first column stay as minimums.
        if (g->columnWidth(c) < needed) g->setColumnWidth(c, needed);
    }
}

// Signals are blocked, so moving the cursor from code does not reach onProgramRowSelected or
// select a step.
void MainWindow::setProgramGridRow(int row) {
    const QSignalBlocker block(w.programGrid);
    w.programGrid->setCurrentCell(row, 0);
}

void MainWindow::onProgramRowSelected(int row, int previousRow) {
    // previousRow is -1 when no row was current; taking the maximum with 1 then lands on the first
    // step row.
    if (row == 0) {  // the header row is fixed
        setProgramGridRow(std::max(previousRow, 1));
        return;
    }
    // The last row stays empty for the next step; only the rows above it hold steps.
    if (row > 0 && row - 1 < int(m_sim->program().ProgramSteps().size())) m_sim->selectStep(row - 1);
}

// ---------------------------------------------------------------------------------------------
// Step commands

void MainWindow::addProgramStep() {
    // addStep returns false when there is nothing to add; only a successful add rebuilds the grid.
    if (!m_sim->addStep()) {
        notice(m_sim->texts().textOf(TextId::NothingToAdd));
        return;
    }
    refreshProgramGrid();
}

void MainWindow::newProgram() {
    // An empty program needs no confirmation; the grid is refreshed in either case.
    if (!m_sim->program().ProgramSteps().empty()) {
        if (!question(m_sim->texts().textOf(TextId::OverwriteProgramQuestion))) return;
        m_sim->replaceProgram({});
    }
    refreshProgramGrid();
}

void MainWindow::deleteSelectedStep() {
    if (m_sim->program().ProgramSteps().empty()) {
        notice(m_sim->texts().textOf(TextId::NothingToDelete));
        return;
    }
    w.pages->setCurrentWidget(w.dataPage);
    // The grid row is turned into a step index. selectStep is called before the range check, so
    // the empty bottom row also reaches it, with index equal to the step count.
    const int index = w.programGrid->currentRow() - 1;
    m_sim->selectStep(index);
    if (index < 0 || index >= int(m_sim->program().ProgramSteps().size())) return;  // the empty bottom row
    if (!question(m_sim->texts().textOf(TextId::DeleteStepQuestion))) return;
    m_sim->deleteStep(index);
    refreshProgramGrid();
}

void MainWindow::modifySelectedStep() {
    w.pages->setCurrentWidget(w.dataPage);
    if (m_sim->program().ProgramSteps().empty()) {
        notice(m_sim->texts().textOf(TextId::NothingToModify));
        return;
    }
    // A step deleted since it was selected, or none selected yet: say so rather than ask in vain.
    if (m_sim->program().SelectedStep() < 0 ||
        m_sim->program().SelectedStep() >= int(m_sim->program().ProgramSteps().size())) {
        notice(m_sim->texts().textOf(TextId::NoStepSelected));
        return;
    }
    if (!question(m_sim->texts().textOf(TextId::ModifyStepQuestion))) return;
    // The step modified is the one the simulation holds as selected, not the grid's current row.
    // Afterwards the cursor is put back on that step's row, one below its index.
    m_sim->modifyStep(m_sim->program().SelectedStep());
    refreshProgramGrid();
    setProgramGridRow(m_sim->program().SelectedStep() + 1);
}

void MainWindow::loadSelectedStep() {
    // As in deleteSelectedStep, the current row is selected whatever it is. Only a real step is
    // loaded into the room controls, but the room page is shown in every case.
    const int index = w.programGrid->currentRow() - 1;
    m_sim->selectStep(index);
    if (index >= 0 && index < int(m_sim->program().ProgramSteps().size()))
        LoadStep(TProgramStep(m_sim->program().ProgramSteps()[std::size_t(index)]));
    w.pages->setCurrentWidget(w.roomPage);
}

// ---------------------------------------------------------------------------------------------
// Running

void MainWindow::runProgram() {
    w.pages->setCurrentWidget(w.roomPage);
    if (m_sim->program().ProgramSteps().empty()) {
        notice(m_sim->texts().textOf(TextId::ProgramEmpty));
        return;
    }
    // No waiting here: each countdown's last tick continues the run (onCountdownTick), so the window
    // stays live and a replaced program or a closed window simply ends it.
    if (m_sim->beginProgramRun()) m_countdownTimer->start();
    syncControls();
}

void MainWindow::stopProgram() {
    // Only a stop request is recorded in the simulation; the countdown timer is not stopped here.
    m_sim->requestProgramStop();
    syncControls();
}

// ---------------------------------------------------------------------------------------------
// Files

void MainWindow::loadProgramFile() {
    // Confirmation is asked before the dialog opens, so declining never opens the dialog.
    if (!m_sim->program().ProgramSteps().empty() && !question(m_sim->texts().textOf(TextId::OverwriteProgramQuestion)))
        return;
    const QString path = dialogs().openFileName(this, openProgramDialog.prepare(m_participantRoot, false));
    // The program is replaced only by a file read whole: a cancelled dialog or a faulty file keeps it.
    if (path.isEmpty()) return;
    const Result<std::vector<TProgramStep>> file = ReadProgramFile(path.toStdString(), m_sim->texts());
    if (!file) {
        notice(file.message());
        return;
    }
    m_sim->replaceProgram(*file);
    showProgramFileName(path);
    refreshProgramGrid();
    syncControls();
}

void MainWindow::saveProgramFile() {
    if (m_sim->program().ProgramSteps().empty()) {
        notice(m_sim->texts().textOf(TextId::ProgramEmpty));
        return;
    }
    // The participant folder, or the root when none is set, is used only to count existing files
    // for the proposed name; the dialog itself is prepared with the root.
    const std::string folder = m_participantFolder.empty() ? m_participantRoot : m_participantFolder;
    FileDialogRequest request = saveProgramDialog.prepare(m_participantRoot, true);
    request.proposedName = QString::fromStdString(ProposedProgramFileName(CountProgramFiles(folder)));
    const QString path = dialogs().saveFileName(this, request);
    if (path.isEmpty()) return;
    // A failed write only shows its message; the program file name shown stays as it was.
    const Result<void> written = WriteProgramFile(path.toStdString(), m_sim->program().ProgramSteps(), m_sim->texts());
    if (!written) {
        notice(written.message());
        return;
    }
    showProgramFileName(path);
}

QString MainWindow::programFileLabel(const QString& path) const {
    // Relative to the folder the participants' folders lie in.
    const QString root = QString::fromStdString(m_participantRoot);
    // Example: root "/data/" and path "/data/p1/a.prg" give "   p1/a.prg"; a path outside the root
    // is shown whole, after the same three spaces.
    return QStringLiteral("   ") + (path.startsWith(root) ? path.mid(root.size()) : path);
}

void MainWindow::showProgramFileName(const QString& path) {
    w.programFileEdit->setText(programFileLabel(path));
}

}  // namespace beamlab
