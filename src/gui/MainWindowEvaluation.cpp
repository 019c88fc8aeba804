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
    QTableWidget* g = w.StringGrid1;
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    selectEvaluationRow(1);

    QChart* chart = w.Chart3->chart();
    chart->setTitleFont(style::arial(14, true));
    w.Chart3Bottom->setRange(0, 100);
    w.Chart3Bottom->setTickCount(11);
    w.Chart3Bottom->setLabelFormat(QStringLiteral("%.0f"));
    w.Chart3Left->setLabelFormat(QStringLiteral("%g"));
    w.Chart3Left->setTickType(QValueAxis::TicksDynamic);
    w.Chart3Left->setTickAnchor(0);
    for (QValueAxis* a : {w.Chart3Bottom, w.Chart3Left}) a->setTitleFont(style::arial(12, true));
    // The same green as the criterion point of the saved picture.
    w.Series8->setColor(QColor(0, 128, 0));
    w.Series8->setBorderColor(QColor(0, 128, 0));
    w.Series8->setMarkerSize(4);
    w.Chart3->viewport()->installEventFilter(this);

    connect(w.BitBtn3, &QPushButton::clicked, this, [this] { Kirtkels1Click(w.BitBtn3); });
    connect(g, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row < 1) {  // the header row is fixed
            selectEvaluationRow(m_evaluationRow);
            return;
        }
        m_evaluationRow = row;
        StringGrid1Click();
    });
    connect(g, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 1) StringGrid1Click();
    });
    connect(w.Mutasd, &QPushButton::clicked, this, &MainWindow::StringGrid1Click);
    connect(w.Button20, &QPushButton::clicked, this, &MainWindow::Button20Click);
    connect(w.Kirtkelsmentes1, &QAction::triggered, this, &MainWindow::Histogramokmentsekpknt1Click);
    connect(w.Histogramokmentsekpknt1, &QAction::triggered, this, &MainWindow::Histogramokmentsekpknt1Click);
}

void MainWindow::Kirtkels1Click(QObject* sender) {
    m_sim->evaluate();
    ShowEvaluation();
    if (sender) {
        w.PageControl1->setCurrentWidget(w.TabSheet2);
        StringGrid1Click();
    }
    syncControls();
}

void MainWindow::ShowEvaluation() {
    const Simulation& sim = *m_sim;
    const Evaluation* ev = sim.RegionEvaluationDone ? &sim.RegionEvaluation : nullptr;
    const auto cells = render::EvaluationGridTexts(ev, sim.texts);
    QTableWidget* g = w.StringGrid1;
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

    for (int r = 0; r < 5; ++r) {
        QList<QPointF> points;
        if (ev) {
            const auto& curve = ev->curves[std::size_t(r)];
            points.reserve(qsizetype(curve.size()));
            for (const auto& [x, y] : curve) points.append({x, y});
        }
        w.Series3to7[std::size_t(r)]->upperSeries()->replace(points);
    }
    w.Chart3Bottom->setRange(0, 100);
    w.Chart3Bottom->setTitleText(text(178));
    w.Chart3Left->setTitleText(QStringLiteral("Gray (Gy)"));
    if (m_shownRegion > 0) placeCriterionLines();  // the shown curve changed: its axis follows
    showVerdictLine();
}

void MainWindow::showVerdictLine() {
    if (m_shownRegion < 1) return;
    const Simulation& sim = *m_sim;
    const int region = m_shownRegion - 1;
    const auto [dose, volume] = sim.DoseCriteria[std::size_t(region)];
    const QString doseText = QString::fromStdString(formatGeneral(dose));
    QString criterion = SenseOfRegion(region) == CriterionSense::AtLeast
                            ? text(560).arg(doseText)
                            : text(561).arg(QString::fromStdString(formatGeneral(volume)), doseText);
    QString verdict;
    QColor colour = Qt::white;
    const CriterionVerdict& v = sim.RegionVerdicts[std::size_t(region)];
    if (!sim.RegionEvaluationDone) {
        verdict = text(566);
    } else if (v.empty) {
        verdict = text(565);
    } else {
        criterion += QStringLiteral("\n") + text(562).arg(QString::number(v.value, 'f', 3));
        const QString margin = (v.margin > 0 ? QStringLiteral("+") : QString()) + QString::number(v.margin, 'f', 3);
        verdict = text(v.met ? 563 : 564).arg(margin);
        colour = v.met ? QColor(170, 255, 170) : QColor(255, 190, 190);
    }
    w.CriterionLabel->setText(criterion);
    w.VerdictLabel->setText(verdict);
    style::setTextColour(w.VerdictLabel, colour);
}

void MainWindow::selectEvaluationRow(int row) {
    const QSignalBlocker block(w.StringGrid1);
    m_evaluationRow = row;
    w.StringGrid1->setCurrentCell(row, 0);
}

void MainWindow::StringGrid1Click() {
    w.Panel19->show();
    const int r = m_evaluationRow;
    m_shownRegion = r;
    for (QAreaSeries* s : w.Series3to7) s->setVisible(false);
    w.Series3to7[std::size_t(r - 1)]->setVisible(true);
    const auto [dose, volume] = m_sim->DoseCriteria[std::size_t(r - 1)];
    w.Series8->clear();
    w.Series8->append(volume, dose);
    w.Series8->setVisible(true);
    w.Chart3->chart()->setTitle(text(172 + r));
    placeCriterionLines();
    showVerdictLine();
}

void MainWindow::placeCriterionLines() {
    const Simulation& sim = *m_sim;
    const int region = m_shownRegion - 1;
    const Evaluation none{};
    const render::HistogramContent content = render::HistogramOf(sim.RegionEvaluationDone ? sim.RegionEvaluation : none,
                                                                 region, sim.texts, sim.DoseCriteria);
    // The axis of the saved picture, so the window and the picture show the same scale.
    const double top = render::DoseAxisMaximum(content);
    w.Chart3Left->setRange(0, top);
    w.Chart3Left->setTickInterval(render::DoseAxisStep(top));

    // The lines cross at the criterion as the axes are laid out now.
    w.Chart3->layoutNow();
    QChart* chart = w.Chart3->chart();
    const auto [dose, volume] = sim.DoseCriteria[std::size_t(region)];
    const QPointF inChart = chart->mapToPosition(QPointF(volume, dose), w.Series8);
    const QPoint at = w.Chart3->mapFromScene(chart->mapToScene(inChart));
    // Both lines stay inside the plot, clear of the axes' labels and titles.
    const QRect plot = w.Chart3->plotRect();
    const int x = std::clamp(at.x() - 1, plot.left(), plot.right() - 1);
    const int y = std::clamp(at.y() - 1, plot.top(), plot.bottom() - 1);
    w.Shape10->setGeometry(x, plot.top(), 2, plot.height());
    w.Shape11->setGeometry(plot.left(), y, plot.width(), 2);
    w.Chart3->viewport()->update();
}

void MainWindow::Button20Click() {
    w.Panel19->hide();
}

// ---------------------------------------------------------------------------------------------
// Saving the evaluation

void MainWindow::Histogramokmentsekpknt1Click() {
    // The program files' save dialog is lent for pictures; its own settings come back afterwards.
    const FileDialogSettings programFiles = SaveDialog1;
    SaveDialog1.filter = text(28);
    SaveDialog1.defaultSuffix = QStringLiteral("jpg");
    FileDialogRequest request = SaveDialog1.prepare(m_participantRoot, true);
    // The jury saves each participant's picture beside the program: P02/01.sug proposes P02/P02-01.jpg.
    if (m_identification.juryAccess && !m_juryProgramPath.isEmpty()) {
        const std::filesystem::path program(m_juryProgramPath.toStdString());
        const std::filesystem::path folder = program.parent_path();
        request.folder = QString::fromStdString(folder.string());
        request.proposedName =
            QString::fromStdString(folder.filename().string() + "-" + program.stem().string() + ".jpg");
    }
    const QString path = dialogs().saveFileName(this, request);
    SaveDialog1.filter = programFiles.filter;
    SaveDialog1.defaultSuffix = programFiles.defaultSuffix;
    if (!path.isEmpty()) SaveEvaluationPicture(path);
}

void MainWindow::SaveEvaluationPicture(const QString& fileName) {
    const Simulation& sim = *m_sim;
    // Drawn off-screen by the routine the command-line tool uses, so both write the same picture.
    const QImage picture = render::RenderEvaluationPicture(sim.RegionEvaluationDone ? &sim.RegionEvaluation : nullptr,
                                                           sim.texts, sim.DoseCriteria);
    const Result<void> written = WriteJpeg(fileName.toStdString(), render::ToPicture(picture), 90, sim.texts);
    // The histogram shown before (the last region when none was) is shown again.
    selectEvaluationRow(m_shownRegion > 0 ? m_shownRegion : 5);
    StringGrid1Click();
    if (!written) notice(written.message());
}

}  // namespace beamlab
