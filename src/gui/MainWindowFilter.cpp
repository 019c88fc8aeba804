// The dose filter: its grid's validation, the marks and their removal; the window's event filter.
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableWidget>

#include "gui/ChartView.h"
#include "gui/MainWindow.h"

namespace beamlab {

void MainWindow::connectFilterHandlers() {
    QTableWidget* g = w.filterGrid;
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::AllEditTriggers);
    g->installEventFilter(this);
    // Enter in a cell's editor commits the cell and closes the editor with this hint.
    connect(g->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) checkFilterGrid();
            });
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::filterFocusChanged);
    connect(w.showFilterButton, &QPushButton::clicked, this, &MainWindow::showFilterMarks);
    connect(w.clearFilterButton, &QPushButton::clicked, this, &MainWindow::removeFilterMarks);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w.filterGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in an open editor reaches the grid before the editor has committed its text; the
        // editor's closing validates that (closeEditor above).
        const QWidget* focus = QApplication::focusWidget();
        const bool editing = focus && focus != w.filterGrid && w.filterGrid->isAncestorOf(focus);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !editing) checkFilterGrid();
    }
    // The criterion lines sit at pixel positions: a new size of the chart moves them.
    if (event->type() == QEvent::Resize && m_shownRegion > 0 && watched == w.histogramChart->viewport())
        placeCriterionLines();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::filterFocusChanged(QWidget* old, QWidget* now) {
    if (m_validatingFilter || !old || !now) return;
    const auto inGrid = [this](const QWidget* x) { return x == w.filterGrid || w.filterGrid->isAncestorOf(x); };
    // Only a move to another control of this window leaves the grid: message boxes, menus and
    // other programs taking the focus do not.
    if (!inGrid(old) || inGrid(now) || now->window() != this) return;
    checkFilterGrid();
}

bool MainWindow::checkFilterGrid() {
    if (m_validatingFilter) return false;
    const QScopedValueRollback guard(m_validatingFilter, true);
    QTableWidget* g = w.filterGrid;
    const auto cellText = [g](int r, int c) {
        const QTableWidgetItem* item = g->item(r, c);
        return item ? item->text() : QString();
    };
    std::array<FilterRowCells, 5> cells;
    for (int r = 0; r < 5; ++r) cells[std::size_t(r)] = {cellText(r, 1).toStdString(), cellText(r, 2).toStdString()};
    const std::optional<FilterError> error = m_sim->validateFilter(cells);
    for (int r = 0; r < 5; ++r) {
        // The operator is cut to its first character; a whole character, also when it is not ASCII.
        const QString op = cellText(r, 1);
        if (cells[std::size_t(r)].op != op.toStdString()) {
            if (!g->item(r, 1)) g->setItem(r, 1, new QTableWidgetItem);
            g->item(r, 1)->setText(op.left(1));
        }
    }
    if (!error) return true;
    notice(m_sim->texts().textOf(error->text));
    g->setCurrentCell(error->row, error->column);
    g->setFocus();
    return false;
}

void MainWindow::showFilterMarks() {
    // The conditions as the grid shows them now, also when the grid never lost the focus.
    if (!checkFilterGrid()) return;
    m_sim->showFilter();
    w.pages->setCurrentWidget(w.roomPage);
    syncControls();
}

void MainWindow::removeFilterMarks() {
    m_sim->clearFilterMarks();
    syncControls();
}

}  // namespace beamlab
