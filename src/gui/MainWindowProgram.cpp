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
#include "core/util/NumberFormat.h"
#include "gui/MainWindow.h"
#include "gui/TickTimer.h"

namespace beamlab {
namespace {

QTableWidgetItem* programCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem* headerCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QColor(212, 208, 200));
    return item;
}

}  // namespace

void MainWindow::connectProgramHandlers() {
    w.StringGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    setProgramGridRow(1);
    connect(w.Button3, &QPushButton::clicked, this, &MainWindow::Button3Click);
    connect(w.Button4, &QPushButton::clicked, this, &MainWindow::Button4Click);
    connect(w.Button6, &QPushButton::clicked, this, &MainWindow::Button6Click);
    connect(w.Button7, &QPushButton::clicked, this, &MainWindow::Button7Click);
    connect(w.Button8, &QPushButton::clicked, this, &MainWindow::Button8Click);
    connect(w.BitBtn2, &QPushButton::clicked, this, &MainWindow::Button10Click);
    connect(w.StopProgramButton, &QPushButton::clicked, this, &MainWindow::stopProgramClick);
    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, this, &MainWindow::stopProgramClick);
    connect(w.StringGrid2, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) { StringGrid2SelectCell(row, previousRow); });
    connect(w.Load1, &QAction::triggered, this, &MainWindow::Load1Click);
    connect(w.Saveas1, &QAction::triggered, this, &MainWindow::Saveas1Click);
}

// ---------------------------------------------------------------------------------------------
// The grid

void MainWindow::RefreshProgramGrid() {
    QTableWidget* g = w.StringGrid2;
    const int previousRow = g->currentRow();
    const std::vector<TProgramStep>& steps = m_sim->ProgramSteps;
    {
        const QSignalBlocker block(g);
        g->clearContents();
        g->setRowCount(int(steps.size()) + 2);
        g->setColumnWidth(0, 130);
        for (int c = 0; c < 7; ++c) g->setItem(0, c, headerCell(text(161 + c)));
        g->setItem(0, 7, headerCell(QStringLiteral("  ") + text(168)));
        fitProgramGridHeader();
        const double px = m_sim->PixelSizeX;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const TProgramStep& s = steps[k];
            const bool proton = s.BeamType == kProton;
            const QString cells[8] = {
                s.BeamType >= 0 && s.BeamType <= 2 ? text(155 + s.BeamType) : QString(),
                QString::fromStdString(formatGeneral((s.CrossXPos - 225) * px)),
                QString::fromStdString(formatGeneral((225 - s.CrossYPos) * px)),
                QString::number(-s.AnglePos - 90),
                QString::number(s.Slit),
                proton ? QString::number(s.ProtonEnergy) : QString(),
                proton ? QString::fromStdString(formatGeneral(s.Spread * 0.5)) : QString(),
                QString::number(s.Minutes),
            };
            for (int c = 0; c < 8; ++c) g->setItem(int(k) + 1, c, programCell(cells[c]));
        }
    }
    setProgramGridRow(std::clamp(previousRow, 1, g->rowCount() - 1));
}

void MainWindow::fitProgramGridHeader() {
    // A column is widened until its header shows whole ("EN-scatter" needs more than its 70 px).
    QTableWidget* g = w.StringGrid2;
    const int padding = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 4;
    for (int c = 0; c < g->columnCount(); ++c) {
        const QTableWidgetItem* header = g->item(0, c);
        if (!header) continue;
        const int needed = QFontMetrics(g->font()).horizontalAdvance(header->text()) + padding;
        if (g->columnWidth(c) < needed) g->setColumnWidth(c, needed);
    }
}

void MainWindow::setProgramGridRow(int row) {
    const QSignalBlocker block(w.StringGrid2);
    w.StringGrid2->setCurrentCell(row, 0);
}

void MainWindow::StringGrid2SelectCell(int row, int previousRow) {
    if (row == 0) {  // the header row is fixed
        setProgramGridRow(std::max(previousRow, 1));
        return;
    }
    const QTableWidgetItem* first = row > 0 ? w.StringGrid2->item(row, 0) : nullptr;
    if (first && !first->text().isEmpty()) m_sim->SelectedStep = row - 1;
}

// ---------------------------------------------------------------------------------------------
// Step commands

void MainWindow::Button3Click() {
    if (!m_sim->addStep()) {
        notice(m_sim->texts.textOf(183));
        return;
    }
    RefreshProgramGrid();
}

void MainWindow::Button4Click() {
    if (!m_sim->ProgramSteps.empty()) {
        if (!question(m_sim->texts.textOf(184))) return;
        m_sim->replaceProgram({});
    }
    RefreshProgramGrid();
}

void MainWindow::Button6Click() {
    if (m_sim->ProgramSteps.empty()) {
        notice(m_sim->texts.textOf(186));
        return;
    }
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    const int index = w.StringGrid2->currentRow() - 1;
    m_sim->SelectedStep = index;
    if (index < 0 || index >= int(m_sim->ProgramSteps.size())) return;  // the empty bottom row
    if (!question(m_sim->texts.textOf(187))) return;
    m_sim->deleteStep(index);
    RefreshProgramGrid();
}

void MainWindow::Button7Click() {
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    if (m_sim->ProgramSteps.empty()) {
        notice(m_sim->texts.textOf(189));
        return;
    }
    // A step deleted since it was selected, or none selected yet: say so rather than ask in vain.
    if (m_sim->SelectedStep < 0 || m_sim->SelectedStep >= int(m_sim->ProgramSteps.size())) {
        notice(m_sim->texts.textOf(523));
        return;
    }
    if (!question(m_sim->texts.textOf(188))) return;
    m_sim->modifyStep(m_sim->SelectedStep);
    RefreshProgramGrid();
    setProgramGridRow(m_sim->SelectedStep + 1);
}

void MainWindow::Button8Click() {
    const int index = w.StringGrid2->currentRow() - 1;
    m_sim->SelectedStep = index;
    if (index >= 0 && index < int(m_sim->ProgramSteps.size()))
        LoadStep(TProgramStep(m_sim->ProgramSteps[std::size_t(index)]));
    w.PageControl1->setCurrentWidget(w.TabSheet1);
}

// ---------------------------------------------------------------------------------------------
// Running

void MainWindow::Button10Click() {
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    if (m_sim->ProgramSteps.empty()) {
        notice(m_sim->texts.textOf(185));
        return;
    }
    // No waiting here: each countdown's last tick continues the run (Timer2Timer), so the window
    // stays live and a replaced program or a closed window simply ends it.
    if (m_sim->beginProgramRun()) m_timer2->start();
    syncControls();
}

void MainWindow::stopProgramClick() {
    m_sim->requestProgramStop();
    syncControls();
}

// ---------------------------------------------------------------------------------------------
// Files

void MainWindow::Load1Click() {
    if (!m_sim->ProgramSteps.empty() && !question(m_sim->texts.textOf(184))) return;
    const QString path = dialogs().openFileName(this, OpenDialog1.prepare(m_participantRoot, false));
    // The program is replaced only by a file read whole: a cancelled dialog or a faulty file keeps it.
    if (path.isEmpty()) return;
    const Result<std::vector<TProgramStep>> file = ReadProgramFile(path.toStdString(), m_sim->texts);
    if (!file) {
        notice(file.message());
        return;
    }
    m_sim->replaceProgram(*file);
    showProgramFileName(path);
    RefreshProgramGrid();
    syncControls();
}

void MainWindow::Saveas1Click() {
    if (m_sim->ProgramSteps.empty()) {
        notice(m_sim->texts.textOf(185));
        return;
    }
    const std::string folder = m_participantFolder.empty() ? m_participantRoot : m_participantFolder;
    FileDialogRequest request = SaveDialog1.prepare(m_participantRoot, true);
    request.proposedName = QString::fromStdString(ProposedProgramFileName(CountProgramFiles(folder)));
    const QString path = dialogs().saveFileName(this, request);
    if (path.isEmpty()) return;
    const Result<void> written = WriteProgramFile(path.toStdString(), m_sim->ProgramSteps, m_sim->texts);
    if (!written) {
        notice(written.message());
        return;
    }
    showProgramFileName(path);
}

void MainWindow::showProgramFileName(const QString& path) {
    // Relative to the folder the participants' folders lie in.
    const QString root = QString::fromStdString(m_participantRoot);
    w.Edit16->setText(QStringLiteral("   ") + (path.startsWith(root) ? path.mid(root.size()) : path));
}

}  // namespace beamlab
