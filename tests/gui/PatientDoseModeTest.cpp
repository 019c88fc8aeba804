/*
 * Checks the patient-dose view of the main window. After real irradiations through the simulation,
 * switching to patient-dose mode must show a horizontal and a vertical dose profile through the
 * crosshair and a numeric read-out, without recomputing the beam's dose-rate field. The fixture's
 * irradiated() gives two beams and then parks the crosshair at the room centre. row() and column()
 * turn the crosshair into patient-dose indices, so each test can compare plotted points with
 * PatientDose() cell by cell. Other tests check axis scaling against pixels of grabbed chart
 * images, the legend and status text before any dose, and the read-outs while the crosshair scroll
 * bars are dragged.
 */
#include <QChart>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "GuiTestSupport.h"
#include "core/util/NumberFormat.h"
#include "gui/ChartView.h"
#include "gui/ScrollBar.h"

namespace beamlab::test {
namespace {

/// Irradiates the current set-up for `minutes` through the simulation, ticks taken at once.
void irradiate(MainWindow& win, int minutes) {
    // Drives the countdown directly instead of through the window's timer, so the irradiation is
    // over when this helper returns. syncControls then brings the widgets up to the simulation's
    // state.
    Simulation& sim = win.simulation();
    sim.setMinutes(minutes);
    // If the irradiation does not start, the assertion returns from this helper only and the loop
    // never runs.
    ASSERT_TRUE(sim.startIrradiation());
    while (sim.irradiation().IrradiationRunning()) sim.countdownTick();
    win.syncControls();
}

class PatientDoseTest : public WindowTest {
protected:
    MainWindow& irradiated() {
        MainWindow& win = startAndTick();
        // Three minutes with the set-up the window starts with.
        irradiate(win, 3);
        // A second beam from above, so that the vertical profile has a shape of its own.
        win.LoadStep({1, 240, 225, -90, 20, 150, 2, 0});
        irradiate(win, 2);
        // A zero-minute step at 225, 225 moves the crosshair back to the room centre, which the
        // read-outs show as 0, 0. It adds no dose.
        win.LoadStep({0, 225, 225, 0, 5, 150, 2, 0});
        return win;
    }
    // Subtracts 5 and the patient picture's origin from the crosshair position, giving the
    // PatientDose row the horizontal profile follows. column does the same for x.
    static int row(const Simulation& s) { return s.beam().CrossY() - 5 - s.beam().PatientOrigin().y; }
    static int column(const Simulation& s) { return s.beam().CrossX() - 5 - s.beam().PatientOrigin().x; }
};

TEST_F(PatientDoseTest, PatientDoseModeShowsProfilesAndReadOut) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    // Copied before the mode switch so the test can show that the field is untouched.
    const DoseGrid field = sim.beam().DoseRate();

    w.patientDoseModeButton->click();
    EXPECT_FALSE(sim.beam().controls().setupMode);
    EXPECT_FALSE(sim.beam().beamHeadShown());
    for (QFrame* p : {w.horizontalProfilePanel, w.verticalProfilePanel, w.crossReadoutPanel})
        EXPECT_TRUE(p->isVisible()) << p->objectName().toStdString();
    EXPECT_EQ(w.legendCaption->text(), "Color codes (Gy)");
    EXPECT_EQ(w.legendCaption->x(), 25);
    EXPECT_EQ(w.statusEdit->text(), "Dose distribution in patient");
    EXPECT_EQ(sim.beam().DoseRate(), field) << "showing the dose computes no field";

    // Horizontal profile: the picture row under the crosshair, 0 cm at column 232.
    const int r = row(sim), c = column(sim);
    ASSERT_EQ(w.horizontalProfileSeries->count(), 462);
    for (int i = 0; i < 462; ++i) {
        // Point i sits (i − 232) × 0.08 cm from the centre: i = 0 gives −18.56 and i = 461 gives
        // 18.32, while the axis shows −18 to 18.
        ASSERT_EQ(w.horizontalProfileSeries->at(i).x(), (i - 232) * 0.08);
        ASSERT_EQ(w.horizontalProfileSeries->at(i).y(), sim.irradiation().PatientDose().at(i, r));
    }
    EXPECT_EQ(w.horizontalProfilePositionAxis->min(), -18);
    EXPECT_EQ(w.horizontalProfilePositionAxis->max(), 18);
    // Vertical profile: the column under the crosshair; its dose axis ends at 1.1 × the maximum.
    ASSERT_EQ(w.verticalProfileSeries->count(), 461);
    double maxDose = 0;
    for (int i = 0; i < 461; ++i) {
        // The vertical profile keeps (dose, position) pairs, dose first, because dose runs along
        // this chart's horizontal axis.
        ASSERT_EQ(win.verticalProfile()[std::size_t(i)].first, sim.irradiation().PatientDose().at(c, i));
        ASSERT_EQ(win.verticalProfile()[std::size_t(i)].second, (i - 232) * 0.08);
        maxDose = std::max(maxDose, sim.irradiation().PatientDose().at(c, i));
    }
    EXPECT_GT(maxDose, 0);
    // The axis end is compared within a few units in the last place, not bit for bit.
    EXPECT_DOUBLE_EQ(w.verticalProfileDoseAxis->max(), maxDose * 1.1);
    EXPECT_TRUE(w.verticalProfileDoseAxis->isReverse());
    EXPECT_EQ(w.verticalProfilePositionAxis->min(), -18);
    EXPECT_FALSE(w.verticalProfileLeftAxis->isVisible());

    EXPECT_EQ(w.readoutXEdit->text(), "0");
    EXPECT_EQ(w.readoutYEdit->text(), "0");
    EXPECT_EQ(w.readoutDoseEdit->text(),
              QString::fromStdString(formatFixed(sim.irradiation().PatientDose().at(c, r), 10, 3)));
    // formatFixed pads to width 10 with 3 decimals, so a dose of 0 reads "     0.000".
    EXPECT_EQ(w.readoutDoseEdit->text().size(), 10);
    // At the room centre the marker stands in the middle of the plot, the panel's plot centre
    // above the room centre.
    const QRect plot1 = w.horizontalProfileChart->plotRect();
    // plotRect is in chart-view coordinates, so the marker's x is the plot's left edge plus half
    // its width.
    EXPECT_EQ(w.horizontalProfileMarker->x(), plot1.width() / 2 + plot1.left());
    // Adding the panel, chart and plot offsets gives the plot centre in window coordinates.
    EXPECT_EQ(w.horizontalProfilePanel->x() + w.horizontalProfileChart->x() + plot1.left() + plot1.width() / 2, 471);
    const QRect plot2 = w.verticalProfileChart->plotRect();
    EXPECT_EQ(w.verticalProfileMarker->y(), plot2.height() / 2 + plot2.top());
    EXPECT_EQ(w.verticalProfileMarker->x(), plot2.left());
}

TEST_F(PatientDoseTest, ProfilesReadTrueAgainstTheirAxes) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    w.patientDoseModeButton->click();

    // The vertical profile's largest dose lies where its own axis puts that dose, not at the edge.
    const auto& profile = win.verticalProfile();
    // max_element compares the pairs by dose first, so this finds the highest dose of the profile.
    const auto peak = std::max_element(profile.begin(), profile.end());
    ASSERT_GT(peak->first, 0);
    QChart* chart = w.verticalProfileChart->chart();
    // Maps the peak dose at position 0 from chart values to the scene and then to view
    // coordinates, giving the pixel where the axis places that dose.
    const QPoint expected = w.verticalProfileChart->mapFromScene(
        chart->mapToScene(chart->mapToPosition(QPointF(peak->first, 0), w.verticalProfileSeries)));
    const QImage shot = w.verticalProfileChart->viewport()->grab().toImage();
    // Starts at the image width, so if no red pixel is found the value stays outside the plot and
    // the expectation fails.
    int leftmostRed = shot.width();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0xFF0000) leftmostRed = std::min(leftmostRed, x);
    EXPECT_NEAR(leftmostRed, expected.x(), 1.5);
    EXPECT_GT(leftmostRed, w.verticalProfileChart->plotRect().left() + 5) << "the axis runs beyond the maximum";

    // The horizontal profile's dose ticks fall on round numbers.
    const QValueAxis* axis = w.horizontalProfileDoseAxis;
    // tickCount ticks split the range into tickCount − 1 equal steps.
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    for (int k = 0; k < axis->tickCount(); ++k) {
        const double tick = axis->min() + k * step;
        // scale is the power of ten at or below step. For example, a 0 to 2.5 axis with 6 ticks
        // has step 0.5 and scale 0.1, so the ticks divide to the whole numbers 0, 5, …, 25.
        const double scale = std::pow(10.0, std::floor(std::log10(step)));
        EXPECT_NEAR(tick / scale, std::round(tick / scale), 1e-9) << tick;
    }
    const QList<QPointF> points = w.horizontalProfileSeries->points();
    const auto highest =
        std::max_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    // The axis must reach the highest plotted dose, so no point lies above it.
    EXPECT_GE(axis->max(), highest->y());
}

TEST_F(PatientDoseTest, BeforeAnyDoseTheLegendAndStatusSaySo) {
    // startAndTick(0) gives the texts expected below, and no dose has been given yet.
    MainWindow& win = startAndTick(0);
    const MainWindowWidgets& w = win.widgets();
    const QImage setUpLegend = win.legendImage();
    w.patientDoseModeButton->click();
    EXPECT_EQ(w.legendCaption->text(), "Még nincs dózis");
    EXPECT_EQ(w.statusEdit->text(), "A beteg még nem kapott dózist");
    EXPECT_NE(win.legendImage(), setUpLegend) << "no numbers of the dose-rate scale";
    // The same bar without any numbers.
    QImage bar = win.legendImage();
    Picture view, legend;
    win.simulation().renderView(view, legend);
    // The window's legend must equal the simulation's own legend render. Those bytes are read as
    // BGR888 with the picture's stride and converted to RGB32 for the comparison.
    EXPECT_EQ(bar, QImage(legend.data(), legend.width(), legend.height(), legend.stride(), QImage::Format_BGR888)
                       .convertToFormat(QImage::Format_RGB32));

    // Leaves patient-dose mode before irradiating; one minute then gives the patient a dose.
    w.planningModeButton->click();
    irradiate(win, 1);
    w.patientDoseModeButton->click();
    EXPECT_EQ(w.legendCaption->text(), "Színkódok (Gy)");
    EXPECT_EQ(w.statusEdit->text(), "Beteg dóziseloszlása");
}

TEST_F(PatientDoseTest, ReadOutsFollowEveryCrosshairMove) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    w.patientDoseModeButton->click();
    const DoseGrid field = sim.beam().DoseRate();

    // With the slider held down, the position changes without a release, so the read-outs must
    // already follow during the drag.
    w.crossXBar->setSliderDown(true);
    w.crossXBar->setSliderPosition(275);
    // (275 − 225) × 0.08 = 4 cm.
    EXPECT_EQ(w.readoutXEdit->text(), "4");
    EXPECT_EQ(win.verticalProfile()[200].first, sim.irradiation().PatientDose().at(column(sim), 200));
    EXPECT_EQ(w.readoutDoseEdit->text(),
              QString::fromStdString(formatFixed(sim.irradiation().PatientDose().at(column(sim), row(sim)), 10, 3)));
    const QRect plot1 = w.horizontalProfileChart->plotRect();
    EXPECT_EQ(w.horizontalProfileMarker->x(),
              qRound(4 / 0.08 * plot1.width() / 450) + plot1.width() / 2 + plot1.left());
    w.crossXBar->setSliderDown(false);
    // endScroll after the release is where set-up mode would evaluate the beam again; here the
    // field must stay as captured.
    w.crossXBar->endScroll();
    EXPECT_FALSE(sim.beam().controls().setupMode) << "the crosshair does not leave patient-dose mode";
    EXPECT_EQ(sim.beam().DoseRate(), field);

    w.crossYBar->setSliderDown(true);
    w.crossYBar->setSliderPosition(175);
    w.crossYBar->setSliderDown(false);
    w.crossYBar->endScroll();
    // (225 − 175) × 0.08 = 4: a lower slider value reads as a larger y.
    EXPECT_EQ(w.readoutYEdit->text(), "4");
    // After the y move, the horizontal profile follows the new row.
    EXPECT_EQ(w.horizontalProfileSeries->at(100).y(), sim.irradiation().PatientDose().at(100, row(sim)));

    // The angle does not re-evaluate in patient-dose mode either.
    w.angleBar->setSliderPosition(30);
    w.angleBar->endScroll();
    EXPECT_FALSE(sim.beam().controls().setupMode);
    EXPECT_EQ(sim.beam().DoseRate(), field);

    // Back to set-up mode: the profile panels go, the beam is evaluated again.
    w.planningModeButton->click();
    for (QFrame* p : {w.horizontalProfilePanel, w.verticalProfilePanel, w.crossReadoutPanel})
        EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(sim.beam().beamHeadShown());
    // Back in set-up mode, the dose rate is evaluated again for the moved crosshair and angle, so
    // it differs from the copy.
    EXPECT_NE(sim.beam().DoseRate(), field);
}

TEST_F(PatientDoseTest, WithoutDoseTheProfilesAreFlatAndTheVerticalPlotStaysWhite) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    // No irradiation has run, so every dose in the patient is zero.
    w.patientDoseModeButton->click();
    ASSERT_EQ(w.horizontalProfileSeries->count(), 462);
    for (int i = 0; i < 462; ++i) ASSERT_EQ(w.horizontalProfileSeries->at(i).y(), 0.0);
    EXPECT_EQ(w.readoutDoseEdit->text(), "     0.000");

    const QImage chart = w.verticalProfileChart->grab().toImage();
    // Shrinking the rectangle by 2 px on each side keeps the plot's frame out of the count.
    const QRect plot = w.verticalProfileChart->plotRect().adjusted(2, 2, -2, -2);
    // White everywhere except the blue crosshair marker: the chart's own line is painted over.
    int other = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x) {
            const QRgb c = chart.pixel(x, y) & 0xFFFFFF;
            // A pixel counts only when it is neither white nor the pure blue marker.
            other += c != 0xFFFFFF && c != 0x0000FF;
        }
    EXPECT_EQ(other, 0);
}

TEST_F(PatientDoseTest, VerticalProfileIsDrawnOverThePlotArea) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    w.patientDoseModeButton->click();
    const QImage chart = w.verticalProfileChart->grab().toImage();
    const QRect plot = w.verticalProfileChart->plotRect();
    int red = 0;
    for (int y = plot.top(); y < plot.top() + plot.height(); ++y)
        for (int x = plot.left(); x < plot.left() + plot.width(); ++x)
            red += (chart.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    // More red pixels than half the plot height means the line spans much of the plot from top to
    // bottom.
    EXPECT_GT(red, plot.height() / 2) << "the profile line runs down the plot";
}

}  // namespace
}  // namespace beamlab::test
