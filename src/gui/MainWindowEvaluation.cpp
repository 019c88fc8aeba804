// The evaluation: the statistics grid, the dose-volume histogram panel and the saved picture.
#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <algorithm>

#include "core/io/JpegWriter.h"
#include "core/util/NumberFormat.h"
#include "gui/ChartView.h"
#include "gui/MainWindow.h"
#include "gui/Style.h"
#include "render/EvaluationPicture.h"

namespace beamlab {

void MainWindow::connectEvaluationHandlers() {
    QTableWidget* g = w.evaluationGrid;
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row 1 is selected before the handlers are connected, because row 0 holds the headers.
    selectEvaluationRow(1);

    QChart* chart = w.histogramChart->chart();
    chart->setTitleFont(style::arial(14, true));
    w.histogramVolumeAxis->setRange(0, 100);
    // 11 ticks on 0 to 100 put a label every 10 percent.
    w.histogramVolumeAxis->setTickCount(11);
    w.histogramVolumeAxis->setLabelFormat(QStringLiteral("%.0f"));
    w.histogramDoseAxis->setLabelFormat(QStringLiteral("%g"));
    // Dose ticks start at 0. Their interval is set per region in placeCriterionLines.
    w.histogramDoseAxis->setTickType(QValueAxis::TicksDynamic);
    w.histogramDoseAxis->setTickAnchor(0);
    for (QValueAxis* a : {w.histogramVolumeAxis, w.histogramDoseAxis}) a->setTitleFont(style::arial(12, true));
    // The same green as the criterion point of the saved picture.
    w.criterionPoint->setColor(QColor(0, 128, 0));
    w.criterionPoint->setBorderColor(QColor(0, 128, 0));
    w.criterionPoint->setMarkerSize(4);
    // The viewport's resizes reach the window's event filter, which puts the criterion lines back.
    w.histogramChart->viewport()->installEventFilter(this);

    connect(w.evaluateButton, &QPushButton::clicked, this, [this] { evaluateDose(w.evaluateButton); });
    // A move onto the header row puts the selection back on the remembered row.
    // selectEvaluationRow blocks the grid's signals, so this does not recurse.
    connect(g, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row < 1) {  // the header row is fixed
            selectEvaluationRow(m_evaluationRow);
            return;
        }
        m_evaluationRow = row;
        showHistogram();
    });
    // Clicking the row that is already current emits no currentCellChanged, so this shows the
    // histogram again, for example after it was hidden.
    connect(g, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 1) showHistogram();
    });
    connect(w.showHistogramButton, &QPushButton::clicked, this, &MainWindow::showHistogram);
    connect(w.hideHistogramButton, &QPushButton::clicked, this, &MainWindow::hideHistogram);
    connect(w.saveEvaluationAction, &QAction::triggered, this, &MainWindow::saveEvaluation);
    connect(w.saveHistogramsAction, &QAction::triggered, this, &MainWindow::saveEvaluation);
}

void MainWindow::evaluateDose(QObject* sender) {
    m_sim->evaluate();
    showEvaluation();
    // Only a call with a sender brings the Data page forward and opens the histogram. A null
    // sender just refreshes the grid and the curves.
    if (sender) {
        w.pages->setCurrentWidget(w.dataPage);
        showHistogram();
    }
    syncControls();
}

void MainWindow::showEvaluation() {
    const Simulation& sim = *m_sim;
    // Without a finished region evaluation the grid texts are built from a null evaluation, and
    // every curve below is emptied.
    const Evaluation* ev = sim.evaluation().RegionEvaluationDone() ? &sim.evaluation().RegionEvaluation() : nullptr;
    const auto cells = render::EvaluationGridTexts(ev, sim.texts());
    QTableWidget* g = w.evaluationGrid;
    // The grid's 6 by 5 items are created on first use, selectable but not editable, and rewritten
    // on every call.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            QTableWidgetItem* item = g->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                g->setItem(r, c, item);
            }
            item->setText(cells[std::size_t(r)][std::size_t(c)]);
        }

    // Curve r belongs to grid row r + 1, since row 0 holds the headers.
    for (int r = 0; r < 5; ++r) {
        QList<QPointF> points;
        if (ev) {
            const auto& curve = ev->curves[std::size_t(r)];
            points.reserve(qsizetype(curve.size()));
            for (const auto& [x, y] : curve) points.append({x, y});
        }
        w.histogramSeries[std::size_t(r)]->upperSeries()->replace(points);
    }
    w.histogramVolumeAxis->setRange(0, 100);
    w.histogramVolumeAxis->setTitleText(text(TextId::VolumePercentAxis));
    w.histogramDoseAxis->setTitleText(QStringLiteral("Gray (Gy)"));
    // m_shownRegion 0 means no histogram has been shown yet, so there are no criterion lines to
    // move.
    if (m_shownRegion > 0) placeCriterionLines();  // the shown curve changed: its axis follows
    showVerdictLine();
}

void MainWindow::showVerdictLine() {
    if (m_shownRegion < 1) return;
    const Simulation& sim = *m_sim;
    const int region = m_shownRegion - 1;
    // Region index = shown row - 1, which is the same index the criteria list and the verdicts
    // use.
    const auto [dose, volume] = sim.evaluation().DoseCriteria()[std::size_t(region)];
    const QString doseText = QString::fromStdString(formatGeneral(dose));
    // An at-least criterion names only the dose. An at-most criterion names both the volume and
    // the dose.
    QString criterion =
        SenseOfRegion(region) == CriterionSense::AtLeast
            ? text(TextId::CriterionAtLeast).arg(doseText)
            : text(TextId::CriterionAtMost).arg(QString::fromStdString(formatGeneral(volume)), doseText);
    QString verdict;
    QColor colour = Qt::white;
    const CriterionVerdict& v = sim.evaluation().RegionVerdicts()[std::size_t(region)];
    // The verdict has three cases: no evaluation yet, an empty region, or a value compared with
    // the criterion. The colour is tinted only in the last case.
    if (!sim.evaluation().RegionEvaluationDone()) {
        verdict = text(TextId::NotEvaluatedYet);
    } else if (v.empty) {
        verdict = text(TextId::RegionEmpty);
    } else {
        criterion += QStringLiteral("\n") + text(TextId::CriterionValue).arg(QString::number(v.value, 'f', 3));
        // Only a positive margin gets a sign added: 0.25 shows as "+0.250", -0.1 as "-0.100", and
        // 0 as "0.000".
        const QString margin = (v.margin > 0 ? QStringLiteral("+") : QString()) + QString::number(v.margin, 'f', 3);
        verdict = text(v.met ? TextId::CriterionMet : TextId::CriterionNotMet).arg(margin);
        colour = v.met ? QColor(170, 255, 170) : QColor(255, 190, 190);
    }
    w.criterionLabel->setText(criterion);
    w.verdictLabel->setText(verdict);
    style::setTextColour(w.verdictLabel, colour);
}

void MainWindow::selectEvaluationRow(int row) {
    // The blocker keeps setCurrentCell from reaching the currentCellChanged handler, so a
    // programmatic selection does not open the histogram.
    const QSignalBlocker block(w.evaluationGrid);
    m_evaluationRow = row;
    w.evaluationGrid->setCurrentCell(row, 0);
}

void MainWindow::showHistogram() {
    w.histogramPanel->show();
    // r must be 1 to 5, because r - 1 indexes the five series and criteria. The grid handler
    // rejects row 0, and the other callers pass 1 to 5.
    const int r = m_evaluationRow;
    m_shownRegion = r;
    for (QAreaSeries* s : w.histogramSeries) s->setVisible(false);
    w.histogramSeries[std::size_t(r - 1)]->setVisible(true);
    const auto [dose, volume] = m_sim->evaluation().DoseCriteria()[std::size_t(r - 1)];
    w.criterionPoint->clear();
    // The point goes at (volume, dose), the same coordinates that placeCriterionLines maps for the
    // crossing lines.
    w.criterionPoint->append(volume, dose);
    w.criterionPoint->setVisible(true);
    // The region titles are consecutive text ids starting at RegionFirst.
    w.histogramChart->chart()->setTitle(text(TextId::RegionFirst + (r - 1)));
    placeCriterionLines();
    showVerdictLine();
}

void MainWindow::placeCriterionLines() {
    const Simulation& sim = *m_sim;
    const int region = m_shownRegion - 1;
    // A default Evaluation stands in when no region evaluation exists, so the axis scale still
    // comes from the criteria.
    const Evaluation none{};
    const render::HistogramContent content =
        render::HistogramOf(sim.evaluation().RegionEvaluationDone() ? sim.evaluation().RegionEvaluation() : none,
                            region, sim.texts(), sim.evaluation().DoseCriteria());
    // The axis of the saved picture, so the window and the picture show the same scale.
    const double top = render::DoseAxisMaximum(content);
    w.histogramDoseAxis->setRange(0, top);
    w.histogramDoseAxis->setTickInterval(render::DoseAxisStep(top));

    // The lines cross at the criterion as the axes are laid out now.
    w.histogramChart->layoutNow();
    QChart* chart = w.histogramChart->chart();
    const auto [dose, volume] = sim.evaluation().DoseCriteria()[std::size_t(region)];
    const QPointF inChart = chart->mapToPosition(QPointF(volume, dose), w.criterionPoint);
    // The criterion is mapped from chart values to scene coordinates and then to the view's
    // pixels.
    const QPoint at = w.histogramChart->mapFromScene(chart->mapToScene(inChart));
    // Both lines stay inside the plot, clear of the axes' labels and titles.
    const QRect plot = w.histogramChart->plotRect();
    // The 1 pixel offset centres the 2-pixel line on the point. Example: a point at x 40 with the
    // plot starting at 60 clamps to 60.
    const int x = std::clamp(at.x() - 1, plot.left(), plot.right() - 1);
    const int y = std::clamp(at.y() - 1, plot.top(), plot.bottom() - 1);
    w.criterionVolumeLine->setGeometry(x, plot.top(), 2, plot.height());
    w.criterionDoseLine->setGeometry(plot.left(), y, plot.width(), 2);
    w.histogramChart->viewport()->update();
}

void MainWindow::hideHistogram() {
    w.histogramPanel->hide();
}

// ---------------------------------------------------------------------------------------------
// Saving the evaluation

void MainWindow::saveEvaluation() {
    // The program files' save dialog is lent for pictures; its own settings come back afterwards.
    const FileDialogSettings programFiles = saveProgramDialog;
    saveProgramDialog.filter = text(TextId::PictureFileFilter);
    saveProgramDialog.defaultSuffix = QStringLiteral("jpg");
    FileDialogRequest request = saveProgramDialog.prepare(m_participantRoot, true);
    // The jury saves each participant's picture beside the program: P02/01.sug proposes P02/P02-01.jpg.
    if (m_identification.juryAccess && !m_juryProgramPath.isEmpty()) {
        const std::filesystem::path program(m_juryProgramPath.toStdString());
        const std::filesystem::path folder = program.parent_path();
        request.folder = QString::fromStdString(folder.string());
        request.proposedName =
            QString::fromStdString(folder.filename().string() + "-" + program.stem().string() + ".jpg");
    }
    const QString path = dialogs().saveFileName(this, request);
    saveProgramDialog.filter = programFiles.filter;
    saveProgramDialog.defaultSuffix = programFiles.defaultSuffix;
    // An empty path means the dialog was cancelled, so nothing is written.
    if (!path.isEmpty()) saveEvaluationPicture(path);
}

void MainWindow::saveEvaluationPicture(const QString& fileName) {
    const Simulation& sim = *m_sim;
    // Drawn off-screen by the routine the command-line tool uses, so both write the same picture.
    const QImage picture = render::RenderEvaluationPicture(
        sim.evaluation().RegionEvaluationDone() ? &sim.evaluation().RegionEvaluation() : nullptr, sim.texts(),
        sim.evaluation().DoseCriteria());
    const Result<void> written = WriteJpeg(fileName.toStdString(), render::ToPicture(picture), 90, sim.texts());
    // The histogram shown before (the last region when none was) is shown again.
    selectEvaluationRow(m_shownRegion > 0 ? m_shownRegion : 5);
    showHistogram();
    // A failed write is reported after the histogram is back on screen.
    if (!written) notice(written.message());
}

}  // namespace beamlab
