// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QTabWidget>
#include <QValueAxis>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "GuiTestSupport.h"
#include "TestFiles.h"
#include "core/evaluation/Criteria.h"
#include "core/evaluation/RegionStats.h"
#include "core/io/JpegWriter.h"
#include "core/util/NumberFormat.h"
#include "gui/ChartView.h"
#include "render/EvaluationPicture.h"

namespace beamlab::test {
namespace {
namespace fs = std::filesystem;

// Fixture for the evaluation tests; every test here starts from the plain window or from the
// two-beam dose built by irradiated().
class EvaluationTest : public WindowTest {
protected:
    /// Two beams irradiated: one from above through tumour 1 and organ 2, one from the right through
    /// organ 1 and tumour 2, so every region holds dose of its own.
    MainWindow& irradiated(int language = 1) {
        // The deferred first tick must be taken before a step can be loaded and irradiated.
        MainWindow& win = startAndTick(language);
        // The step values are passed as they stand; each step is loaded, started and ticked until
        // its countdown stops, so the second beam adds to the dose of the first.
        for (const TProgramStep& s :
             {TProgramStep{0, 225, 263, -90, 20, 150, 2, 3}, TProgramStep{2, 292, 170, 0, 30, 200, 2, 2}}) {
            win.LoadStep(s);
            win.widgets().startIrradiationButton->click();
            tickUntilStopped(win);
        }
        return win;
    }
    /// The pixel of the chart view where the criterion point lies, from the plot area as laid out.
    static QPointF criterionPixel(const MainWindowWidgets& w, double volume, double dose) {
        // The plot rectangle is read after layout, so the result follows whatever size the chart
        // view got. Volume runs left to right from 0 to 100 %, and dose runs bottom to top from 0
        // to the axis maximum. For example, with a plot 400 wide starting at x 50, volume 90 gives
        // x 50 + 0.9·400 = 410. With a dose axis up to 12, dose 6 lands at half the plot height.
        const QRect plot = w.histogramChart->plotRect();
        return {plot.left() + volume / 100 * plot.width(),
                plot.top() + plot.height() * (1 - dose / w.histogramDoseAxis->max())};
    }
};

TEST_F(EvaluationTest, EvaluationFillsTheGridFromTheCoreAndShowsTheFirstRegion) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    // Before any dose: every value is 0.0 in ten characters, and no curve.
    w.evaluateButton->click();
    // Row 0 and column 0 are headers, so the data cells are rows 1–5 and columns 1–4.
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(w.evaluationGrid->item(r, c)->text(), "       0.0");
    // With no dose yet, each region's area series has an empty upper line.
    for (QAreaSeries* s : w.histogramSeries) EXPECT_EQ(s->upperSeries()->count(), 0);
    // Drops the undosed window before irradiated() starts a second one in the same test.
    window.reset();

    MainWindow& dosed = irradiated();
    const MainWindowWidgets& d = dosed.widgets();
    const Simulation& sim = dosed.simulation();
    d.evaluateButton->click();
    // The expected values come straight from the core evaluation of the same dose and regions, so
    // the grid must match it text for text.
    const Evaluation expected = EvaluateDose(sim.irradiation().PatientDose(), sim.filter().Regions());
    const auto rows = gridTexts(*d.evaluationGrid);
    EXPECT_EQ(rows[0], (std::vector<QString>{"", "Mean value (Gy)", "St. Dev.(Gy)", "Minimum (Gy)", "Maximum (Gy)"}));
    const char* names[] = {"Tumor#1", "Tumor#2", "OrganAtRisk#1", "OrganAtRisk#2", "Other tissue"};
    for (int r = 1; r <= 5; ++r) {
        const TRegionStats& s = expected.stats[std::size_t(r - 1)];
        // Guards the premise that every region got dose; a region at zero would make the
        // comparison below prove nothing.
        ASSERT_GT(s.Max, 0) << names[r - 1];
        // Each cell is the core value formatted fixed, ten characters wide with one decimal, as
        // the empty grid's "       0.0" shows.
        EXPECT_EQ(rows[std::size_t(r)],
                  (std::vector<QString>{names[r - 1], QString::fromStdString(formatFixed(s.Mean, 10, 1)),
                                        QString::fromStdString(formatFixed(s.StdDev, 10, 1)),
                                        QString::fromStdString(formatFixed(s.Min, 10, 1)),
                                        QString::fromStdString(formatFixed(s.Max, 10, 1))}));
        // The region's curve is the core's.
        const QAreaSeries* area = d.histogramSeries[std::size_t(r - 1)];
        const auto& curve = expected.curves[std::size_t(r - 1)];
        // The curve is compared point by point with exact equality, so the window must hand the
        // core's points over unchanged.
        ASSERT_EQ(area->upperSeries()->count(), qsizetype(curve.size()));
        for (std::size_t k = 0; k < curve.size(); ++k)
            ASSERT_EQ(area->upperSeries()->at(qsizetype(k)), QPointF(curve[k].first, curve[k].second));
    }
    // The button brings the Data tab and the histogram of the selected row (the first).
    EXPECT_EQ(d.pages->currentWidget(), d.dataPage);
    EXPECT_TRUE(d.histogramPanel->isVisible());
    EXPECT_EQ(dosed.shownRegion(), 1);
    EXPECT_EQ(d.histogramChart->chart()->title(), "Tumor#1");
}

TEST_F(EvaluationTest, RowShowsOnlyItsCurveWithTheCriterionLinesCrossingAtItsPoint) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    w.evaluateButton->click();

    // Row 3 is the first organ-at-risk row; its series is index 2 because the series list has no
    // header entry.
    clickRow(*w.evaluationGrid, 3);
    EXPECT_EQ(win.shownRegion(), 3);
    // Only the chosen region's curve is visible; the other four series stay in the chart but
    // hidden.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(w.histogramSeries[std::size_t(r)]->isVisible(), r == 2) << r;
    EXPECT_EQ(w.histogramSeries[2]->objectName(), "histogramSeries2");
    ASSERT_TRUE(w.criterionPoint->isVisible());
    ASSERT_EQ(w.criterionPoint->count(), 1);
    // The organ's criterion point sits at 90 % volume and 6 Gy.
    EXPECT_EQ(w.criterionPoint->at(0), QPointF(90, 6));
    EXPECT_EQ(w.histogramChart->chart()->title(), "OrganAtRisk#1");
    EXPECT_EQ(w.histogramDoseAxis->min(), 0);
    // The dose axis maximum is the one the shared picture renderer derives for region index 2, so
    // the window and the saved picture scale alike.
    EXPECT_EQ(w.histogramDoseAxis->max(),
              render::DoseAxisMaximum(render::HistogramOf(sim.evaluation().RegionEvaluation(), 2, sim.texts(),
                                                          sim.evaluation().DoseCriteria())));
    EXPECT_EQ(w.histogramVolumeAxis->min(), 0);
    EXPECT_EQ(w.histogramVolumeAxis->max(), 100);
    EXPECT_EQ(w.histogramVolumeAxis->titleText(), "percent (%)");
    EXPECT_EQ(w.histogramDoseAxis->titleText(), "Gray (Gy)");

    // The vertical line's two pixels and the horizontal line's two pixels hold the criterion point.
    const QPointF p = criterionPixel(w, 90, 6);
    // Each line is 2 pixels thick, so its centre is its x (or y) plus 1. The 1.5 tolerance allows
    // for rounding to whole pixels.
    EXPECT_NEAR(w.criterionVolumeLine->x() + 1, p.x(), 1.5);
    EXPECT_NEAR(w.criterionDoseLine->y() + 1, p.y(), 1.5);
    EXPECT_EQ(w.criterionVolumeLine->width(), 2);
    EXPECT_EQ(w.criterionDoseLine->height(), 2);
    EXPECT_TRUE(w.criterionVolumeLine->geometry().intersects(w.criterionDoseLine->geometry()));
    // Both lines stay inside the plot, off the axes' labels and titles.
    const QRect plot = w.histogramChart->plotRect();
    EXPECT_TRUE(plot.contains(w.criterionVolumeLine->geometry())) << "vertical line beyond the plot";
    EXPECT_TRUE(plot.contains(w.criterionDoseLine->geometry())) << "horizontal line beyond the plot";
    // The lines span the plot exactly, not the whole view, so they stay clear of the axis labels.
    EXPECT_EQ(w.criterionVolumeLine->height(), plot.height());
    EXPECT_EQ(w.criterionDoseLine->width(), plot.width());
    // And on the screen: black at the crossing, seen through the viewport.
    const QImage shot = w.histogramChart->grab().toImage();
    // The crossing is in viewport coordinates; mapTo converts it into the grabbed chart view's
    // pixels.
    const QPoint cross(w.criterionVolumeLine->x(), w.criterionDoseLine->y());
    // Masking with 0xFFFFFF drops the alpha byte, so 0 means pure black whatever the alpha.
    EXPECT_EQ(shot.pixel(w.histogramChart->viewport()->mapTo(w.histogramChart, cross)) & 0xFFFFFF, 0u);

    // Hide, then "Show distribution": the same region again.
    w.hideHistogramButton->click();
    EXPECT_FALSE(w.histogramPanel->isVisible());
    w.showHistogramButton->click();
    EXPECT_TRUE(w.histogramPanel->isVisible());
    EXPECT_EQ(win.shownRegion(), 3);
    EXPECT_EQ(w.histogramChart->chart()->title(), "OrganAtRisk#1");

    // The header row cannot be chosen.
    clickRow(*w.evaluationGrid, 0);
    // A click on the header row leaves the current row where it was.
    EXPECT_EQ(w.evaluationGrid->currentRow(), 3);

    // New patient refreshes the shown curve: empty, the axis back to the criterion's scale.
    dialogs.questionAnswers = {true};
    w.newPatientAction->trigger();
    EXPECT_EQ(w.histogramSeries[2]->upperSeries()->count(), 0);
    // Without dose, the axis falls back to the scale around the criterion's 6 Gy.
    EXPECT_EQ(w.histogramDoseAxis->max(), 6);
    EXPECT_NEAR(w.criterionDoseLine->y() + 1, criterionPixel(w, 90, 6).y(), 1.5);
}

TEST_F(EvaluationTest, BeforeAnyEvaluationTheChartShowsOnlyTheCriterion) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    w.pages->setCurrentWidget(w.dataPage);
    // Row 5 is selected without any evaluation; the panel still opens and shows the criterion
    // point alone.
    clickRow(*w.evaluationGrid, 5);
    EXPECT_TRUE(w.histogramPanel->isVisible());
    EXPECT_EQ(w.histogramChart->chart()->title(), "Other tissue");
    EXPECT_EQ(w.criterionPoint->at(0), QPointF(75, 12));
    for (QAreaSeries* s : w.histogramSeries) EXPECT_EQ(s->upperSeries()->count(), 0);
    // The dose axis of the saved picture: up to 12.5 Gy in steps of 2.5.
    EXPECT_EQ(w.histogramDoseAxis->max(), 12.5);
    EXPECT_EQ(w.histogramDoseAxis->tickInterval(), 2.5);
    EXPECT_NEAR(w.criterionVolumeLine->x() + 1, criterionPixel(w, 75, 12).x(), 1.5);
}

// Runs the verdict test once per language parameter; the same value picks the expected words and
// the window's language.
class VerdictLineTest : public EvaluationTest, public ::testing::WithParamInterface<int> {};

TEST_P(VerdictLineTest, UnderTheHistogramStandTheShownRegionsCriterionValueAndVerdict) {
    struct Words {
        const char *notYet, *met, *failed, *tumourCriterion, *organCriterion, *value;
    };
    const Words hu{"Még nincs kiértékelés",
                   "Teljesül, tartalék ",
                   "Nem teljesül, tartalék ",
                   "Kritérium: minimum ≥ 25 Gy",
                   "Kritérium: dózis 90 %-nál ≤ 6 Gy",
                   "Érték: "};
    const Words en{"Not evaluated yet",
                   "Met, margin ",
                   "Not met, margin ",
                   "Criterion: minimum ≥ 25 Gy",
                   "Criterion: dose at 90 % ≤ 6 Gy",
                   "Value: "};
    // Parameter 0 selects the hu words and any other value the en words; the same parameter is
    // passed to start the window.
    const Words& words = GetParam() == 0 ? hu : en;
    MainWindow& win = irradiated(GetParam());
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    w.pages->setCurrentWidget(w.dataPage);
    clickRow(*w.evaluationGrid, 1);
    // Before the evaluate button is pressed, the verdict line shows only the not-yet wording.
    EXPECT_EQ(w.verdictLabel->text(), QString::fromUtf8(words.notYet));

    w.evaluateButton->click();
    // JudgeDose on the same dose and regions yields the verdict the window must show for each row,
    // in row order.
    const auto expected = JudgeDose(sim.irradiation().PatientDose(), sim.filter().Regions());
    bool sawMet = false, sawFailed = false;
    for (int r = 1; r <= 5; ++r) {
        clickRow(*w.evaluationGrid, r);
        const CriterionVerdict& v = expected[std::size_t(r - 1)];
        ASSERT_FALSE(v.empty);
        (v.met ? sawMet : sawFailed) = true;
        // A positive margin gets an explicit "+", and a negative one carries its own "-" from
        // QString::number. For example, 1.25 becomes "+1.250" and -0.5 becomes "-0.500". A zero
        // margin gets no sign.
        const QString margin = (v.margin > 0 ? "+" : "") + QString::number(v.margin, 'f', 3);
        EXPECT_EQ(w.verdictLabel->text(), QString::fromUtf8(v.met ? words.met : words.failed) + margin + " Gy") << r;
        // The criterion label holds two lines: the criterion text, then the measured value.
        const QStringList criterion = w.criterionLabel->text().split('\n');
        ASSERT_EQ(criterion.size(), 2) << r;
        EXPECT_EQ(criterion[1], QString::fromUtf8(words.value) + QString::number(v.value, 'f', 3) + " Gy") << r;
        // Only row 1 (tumour) and row 3 (organ) have their criterion wording checked; the other
        // rows check only the value line.
        if (r == 1) {
            EXPECT_EQ(criterion[0], QString::fromUtf8(words.tumourCriterion));
        } else if (r == 3) {
            EXPECT_EQ(criterion[0], QString::fromUtf8(words.organCriterion));
        }
    }
    EXPECT_TRUE(sawMet && sawFailed) << "the fixture's dose meets some criteria and fails others";
    // The line follows a new evaluation of a changed dose without another click.
    w.startIrradiationButton->click();
    tickUntilStopped(win);
    w.evaluateButton->click();
    // Index 4 is row 5, the last row clicked, so the label must update on evaluation alone.
    EXPECT_EQ(
        w.criterionLabel->text().split('\n').value(1),
        QString::fromUtf8(words.value) + QString::number(sim.evaluation().RegionVerdicts()[4].value, 'f', 3) + " Gy");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, VerdictLineTest, ::testing::Values(0, 1));

TEST_F(EvaluationTest, SavedPictureIsTheSharedRenderingAsABaselineJpeg) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    w.evaluateButton->click();
    // Row 2 is chosen and the panel hidden, then the Room page is shown, to check that saving
    // restores this state afterwards.
    clickRow(*w.evaluationGrid, 2);
    w.hideHistogramButton->click();
    w.pages->setCurrentWidget(w.roomPage);

    const fs::path file = programFolder / "Anna" / "eval.jpg";
    // The queued answer is the path the save dialog returns.
    dialogs.fileAnswers = {QString::fromStdString(file.string())};
    w.saveEvaluationAction->trigger();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].title, "Save as...");
    EXPECT_EQ(dialogs.fileRequests[0].filter, "Image files (*.jpg)|*.jpg|All files (*.*)|*.*");
    EXPECT_TRUE(dialogs.fileRequests[0].confirmOverwrite);
    // The save dialog shared with program files gets its own filter back after the picture is
    // saved.
    EXPECT_EQ(win.saveProgramDialog.filter, "Irradiation program files (*.sug)|*.sug|All files (*.*)|*.*");

    const std::vector<unsigned char> bytes = fileBytes(file);
    const JpegHeader h = readJpegHeader(bytes);
    // Width, height, three components and baseline (not progressive) are read from the written
    // file's header.
    EXPECT_EQ(h.width, 1190);
    EXPECT_EQ(h.height, 918);
    EXPECT_EQ(h.components, 3);
    EXPECT_FALSE(h.progressive);
    EXPECT_EQ(h.luminance[0], 3) << "quality 90 scales the standard table by 0.2";
    EXPECT_EQ(h.luminance[5], 8);
    // The file must equal, byte for byte, the shared rendering encoded at quality 90, so the
    // window writes no picture of its own.
    EXPECT_EQ(bytes,
              EncodeJpeg(render::ToPicture(render::RenderEvaluationPicture(
                             &sim.evaluation().RegionEvaluation(), sim.texts(), sim.evaluation().DoseCriteria())),
                         90));
    // The histogram shown before comes back, its panel visible.
    EXPECT_TRUE(w.histogramPanel->isVisibleTo(w.dataPage));
    EXPECT_EQ(win.shownRegion(), 2);
    EXPECT_EQ(w.evaluationGrid->currentRow(), 2);
    EXPECT_EQ(w.histogramChart->chart()->title(), "Tumor#2");
}

TEST_F(EvaluationTest, SavingBeforeAnyEvaluationShowsTheLastRegionAndCancelWritesNothing) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    // Cancelled: nothing written, the program files' filter is back.
    w.saveHistogramsAction->trigger();
    EXPECT_EQ(dialogs.fileRequests.back().filter, "Image files (*.jpg)|*.jpg|All files (*.*)|*.*");
    EXPECT_EQ(win.saveProgramDialog.filter, "Irradiation program files (*.sug)|*.sug|All files (*.*)|*.*");
    EXPECT_EQ(win.saveProgramDialog.defaultSuffix, "sug");
    EXPECT_FALSE(w.histogramPanel->isVisibleTo(w.dataPage));

    const fs::path file = programFolder / "Anna" / "empty.jpg";
    dialogs.fileAnswers = {QString::fromStdString(file.string())};
    w.saveHistogramsAction->trigger();
    // With no evaluation, the renderer gets a null region evaluation and draws the criteria alone.
    EXPECT_EQ(fileBytes(file),
              EncodeJpeg(render::ToPicture(render::RenderEvaluationPicture(
                             nullptr, win.simulation().texts(), win.simulation().evaluation().DoseCriteria())),
                         90));
    EXPECT_TRUE(w.histogramPanel->isVisibleTo(w.dataPage));
    // Saving before any evaluation selects the last row, 5.
    EXPECT_EQ(win.shownRegion(), 5);
    EXPECT_EQ(w.evaluationGrid->currentRow(), 5);
    // Drawn while the Data tab was never shown: the lines still cross at the criterion once it is.
    w.pages->setCurrentWidget(w.dataPage);
    // Processing events lets the Data page lay out, so the lines placed while it was hidden can be
    // checked against the real plot.
    settle();
    EXPECT_NEAR(w.criterionVolumeLine->x() + 1, criterionPixel(w, 75, 12).x(), 1.5);
    EXPECT_NEAR(w.criterionDoseLine->y() + 1, criterionPixel(w, 75, 12).y(), 1.5);
}

TEST_F(EvaluationTest, FailedPictureWriteIsReportedAndLeavesNoFile) {
    MainWindow& win = startAndTick();
    // The folder "missing" does not exist, so writing must fail.
    const fs::path file = programFolder / "Anna" / "missing" / "e.jpg";
    dialogs.fileAnswers = {QString::fromStdString(file.string())};
    win.widgets().saveEvaluationAction->trigger();
    ASSERT_EQ(dialogs.shown.back().kind, "notice");
    // The notice text begins with the path that could not be written.
    EXPECT_TRUE(dialogs.shown.back().text.startsWith(QString::fromStdString(file.string())))
        << dialogs.shown.back().text.toStdString();
    // Failing must not create the missing folder either.
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

TEST_F(EvaluationTest, PopupMenuOfTheEvaluationPanelsOffersSaving) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    EXPECT_EQ(w.saveHistogramsAction->text(), "Save histograms as picture");
    // The popup menu holds exactly one action, the histogram save.
    EXPECT_EQ(w.evaluationContextMenu->actions(), QList<QAction*>{w.saveHistogramsAction});
    w.pages->setCurrentWidget(w.dataPage);
    // Both panels must open the same menu; each is shown first so it can receive the event.
    for (QFrame* p : {w.evaluationPanel, w.histogramPanel}) {
        p->show();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), p->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(p, &event);
        EXPECT_TRUE(w.evaluationContextMenu->isVisible()) << p->objectName().toStdString();
        // The menu is hidden again so the next panel's check starts from a closed menu.
        w.evaluationContextMenu->hide();
    }
}

}  // namespace
}  // namespace beamlab::test
