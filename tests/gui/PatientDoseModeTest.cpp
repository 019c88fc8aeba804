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
    Simulation& sim = win.simulation();
    sim.setMinutes(minutes);
    ASSERT_TRUE(sim.startIrradiation());
    while (sim.irradiation().IrradiationRunning()) sim.countdownTick();
    win.syncControls();
}

class PatientDoseTest : public WindowTest {
protected:
    MainWindow& irradiated() {
        MainWindow& win = startAndTick();
        irradiate(win, 3);
        // A second beam from above, so that the vertical profile has a shape of its own.
        win.LoadStep({1, 240, 225, -90, 20, 150, 2, 0});
        irradiate(win, 2);
        win.LoadStep({0, 225, 225, 0, 5, 150, 2, 0});
        return win;
    }
    static int row(const Simulation& s) { return s.beam().CrossY() - 5 - s.beam().PatientOrigin().y; }
    static int column(const Simulation& s) { return s.beam().CrossX() - 5 - s.beam().PatientOrigin().x; }
};

TEST_F(PatientDoseTest, PatientDoseModeShowsProfilesAndReadOut) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    const DoseGrid field = sim.beam().DoseRate();

    w.RadioButton2->click();
    EXPECT_FALSE(sim.beam().controls().setupMode);
    EXPECT_FALSE(sim.beam().beamHeadShown());
    for (QFrame* p : {w.Panel13, w.Panel14, w.Panel15}) EXPECT_TRUE(p->isVisible()) << p->objectName().toStdString();
    EXPECT_EQ(w.Label21->text(), "Color codes (Gy)");
    EXPECT_EQ(w.Label21->x(), 25);
    EXPECT_EQ(w.Edit9->text(), "Dose distribution in patient");
    EXPECT_EQ(sim.beam().DoseRate(), field) << "showing the dose computes no field";

    // Horizontal profile: the picture row under the crosshair, 0 cm at column 232.
    const int r = row(sim), c = column(sim);
    ASSERT_EQ(w.Series1->count(), 462);
    for (int i = 0; i < 462; ++i) {
        ASSERT_EQ(w.Series1->at(i).x(), (i - 232) * 0.08);
        ASSERT_EQ(w.Series1->at(i).y(), sim.irradiation().PatientDose().at(i, r));
    }
    EXPECT_EQ(w.Chart1Bottom->min(), -18);
    EXPECT_EQ(w.Chart1Bottom->max(), 18);
    // Vertical profile: the column under the crosshair; its dose axis ends at 1.1 × the maximum.
    ASSERT_EQ(w.Series2->count(), 461);
    double maxDose = 0;
    for (int i = 0; i < 461; ++i) {
        ASSERT_EQ(win.verticalProfile()[std::size_t(i)].first, sim.irradiation().PatientDose().at(c, i));
        ASSERT_EQ(win.verticalProfile()[std::size_t(i)].second, (i - 232) * 0.08);
        maxDose = std::max(maxDose, sim.irradiation().PatientDose().at(c, i));
    }
    EXPECT_GT(maxDose, 0);
    EXPECT_DOUBLE_EQ(w.Chart2Bottom->max(), maxDose * 1.1);
    EXPECT_TRUE(w.Chart2Bottom->isReverse());
    EXPECT_EQ(w.Chart2Right->min(), -18);
    EXPECT_FALSE(w.Chart2Left->isVisible());

    EXPECT_EQ(w.Edit13->text(), "0");
    EXPECT_EQ(w.Edit15->text(), "0");
    EXPECT_EQ(w.Edit14->text(), QString::fromStdString(formatFixed(sim.irradiation().PatientDose().at(c, r), 10, 3)));
    EXPECT_EQ(w.Edit14->text().size(), 10);
    // At the room centre the marker stands in the middle of the plot, the panel's plot centre
    // above the room centre.
    const QRect plot1 = w.Chart1->plotRect();
    EXPECT_EQ(w.Shape1->x(), plot1.width() / 2 + plot1.left());
    EXPECT_EQ(w.Panel13->x() + w.Chart1->x() + plot1.left() + plot1.width() / 2, 471);
    const QRect plot2 = w.Chart2->plotRect();
    EXPECT_EQ(w.Shape5->y(), plot2.height() / 2 + plot2.top());
    EXPECT_EQ(w.Shape5->x(), plot2.left());
}

TEST_F(PatientDoseTest, ProfilesReadTrueAgainstTheirAxes) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    w.RadioButton2->click();

    // The vertical profile's largest dose lies where its own axis puts that dose, not at the edge.
    const auto& profile = win.verticalProfile();
    const auto peak = std::max_element(profile.begin(), profile.end());
    ASSERT_GT(peak->first, 0);
    QChart* chart = w.Chart2->chart();
    const QPoint expected =
        w.Chart2->mapFromScene(chart->mapToScene(chart->mapToPosition(QPointF(peak->first, 0), w.Series2)));
    const QImage shot = w.Chart2->viewport()->grab().toImage();
    int leftmostRed = shot.width();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0xFF0000) leftmostRed = std::min(leftmostRed, x);
    EXPECT_NEAR(leftmostRed, expected.x(), 1.5);
    EXPECT_GT(leftmostRed, w.Chart2->plotRect().left() + 5) << "the axis runs beyond the maximum";

    // The horizontal profile's dose ticks fall on round numbers.
    const QValueAxis* axis = w.Chart1Left;
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    for (int k = 0; k < axis->tickCount(); ++k) {
        const double tick = axis->min() + k * step;
        const double scale = std::pow(10.0, std::floor(std::log10(step)));
        EXPECT_NEAR(tick / scale, std::round(tick / scale), 1e-9) << tick;
    }
    const QList<QPointF> points = w.Series1->points();
    const auto highest =
        std::max_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    EXPECT_GE(axis->max(), highest->y());
}

TEST_F(PatientDoseTest, BeforeAnyDoseTheLegendAndStatusSaySo) {
    MainWindow& win = startAndTick(0);
    const MainWindowWidgets& w = win.widgets();
    const QImage setUpLegend = win.legendImage();
    w.RadioButton2->click();
    EXPECT_EQ(w.Label21->text(), "Még nincs dózis");
    EXPECT_EQ(w.Edit9->text(), "A beteg még nem kapott dózist");
    EXPECT_NE(win.legendImage(), setUpLegend) << "no numbers of the dose-rate scale";
    // The same bar without any numbers.
    QImage bar = win.legendImage();
    Picture view, legend;
    win.simulation().renderView(view, legend);
    EXPECT_EQ(bar, QImage(legend.data(), legend.width(), legend.height(), legend.stride(), QImage::Format_BGR888)
                       .convertToFormat(QImage::Format_RGB32));

    w.RadioButton1->click();
    irradiate(win, 1);
    w.RadioButton2->click();
    EXPECT_EQ(w.Label21->text(), "Színkódok (Gy)");
    EXPECT_EQ(w.Edit9->text(), "Beteg dóziseloszlása");
}

TEST_F(PatientDoseTest, ReadOutsFollowEveryCrosshairMove) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    w.RadioButton2->click();
    const DoseGrid field = sim.beam().DoseRate();

    w.ScrollBar1->setSliderDown(true);
    w.ScrollBar1->setSliderPosition(275);
    EXPECT_EQ(w.Edit13->text(), "4");
    EXPECT_EQ(win.verticalProfile()[200].first, sim.irradiation().PatientDose().at(column(sim), 200));
    EXPECT_EQ(w.Edit14->text(),
              QString::fromStdString(formatFixed(sim.irradiation().PatientDose().at(column(sim), row(sim)), 10, 3)));
    const QRect plot1 = w.Chart1->plotRect();
    EXPECT_EQ(w.Shape1->x(), qRound(4 / 0.08 * plot1.width() / 450) + plot1.width() / 2 + plot1.left());
    w.ScrollBar1->setSliderDown(false);
    w.ScrollBar1->endScroll();
    EXPECT_FALSE(sim.beam().controls().setupMode) << "the crosshair does not leave patient-dose mode";
    EXPECT_EQ(sim.beam().DoseRate(), field);

    w.ScrollBar2->setSliderDown(true);
    w.ScrollBar2->setSliderPosition(175);
    w.ScrollBar2->setSliderDown(false);
    w.ScrollBar2->endScroll();
    EXPECT_EQ(w.Edit15->text(), "4");
    EXPECT_EQ(w.Series1->at(100).y(), sim.irradiation().PatientDose().at(100, row(sim)));

    // The angle does not re-evaluate in patient-dose mode either.
    w.ScrollBar4->setSliderPosition(30);
    w.ScrollBar4->endScroll();
    EXPECT_FALSE(sim.beam().controls().setupMode);
    EXPECT_EQ(sim.beam().DoseRate(), field);

    // Back to set-up mode: the profile panels go, the beam is evaluated again.
    w.RadioButton1->click();
    for (QFrame* p : {w.Panel13, w.Panel14, w.Panel15}) EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(sim.beam().beamHeadShown());
    EXPECT_NE(sim.beam().DoseRate(), field);
}

TEST_F(PatientDoseTest, WithoutDoseTheProfilesAreFlatAndTheVerticalPlotStaysWhite) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    w.RadioButton2->click();
    ASSERT_EQ(w.Series1->count(), 462);
    for (int i = 0; i < 462; ++i) ASSERT_EQ(w.Series1->at(i).y(), 0.0);
    EXPECT_EQ(w.Edit14->text(), "     0.000");

    const QImage chart = w.Chart2->grab().toImage();
    const QRect plot = w.Chart2->plotRect().adjusted(2, 2, -2, -2);
    // White everywhere except the blue crosshair marker: the chart's own line is painted over.
    int other = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x) {
            const QRgb c = chart.pixel(x, y) & 0xFFFFFF;
            other += c != 0xFFFFFF && c != 0x0000FF;
        }
    EXPECT_EQ(other, 0);
}

TEST_F(PatientDoseTest, VerticalProfileIsDrawnOverThePlotArea) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    w.RadioButton2->click();
    const QImage chart = w.Chart2->grab().toImage();
    const QRect plot = w.Chart2->plotRect();
    int red = 0;
    for (int y = plot.top(); y < plot.top() + plot.height(); ++y)
        for (int x = plot.left(); x < plot.left() + plot.width(); ++x)
            red += (chart.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    EXPECT_GT(red, plot.height() / 2) << "the profile line runs down the plot";
}

}  // namespace
}  // namespace beamlab::test
