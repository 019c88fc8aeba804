/*
 * Drives the main window's controls through QTest and checks what the window shows and what the
 * simulation computes. Most tests follow one pattern: while a scroll bar is held the edit text and
 * the picture change but the dose rate does not, and only the release evaluates the field. A
 * headless simulation then replays the handlers' calls in the same order, and its dose rate must
 * match the window's exactly. Other tests compare the drawn view and legend with the core's own
 * rendering, and a loaded program step with the grid the eval command writes.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "EvalCommands.h"
#include "GuiTestSupport.h"
#include "TestFiles.h"
#include "core/app/PatientAsset.h"
#include "gui/ListBox.h"
#include "gui/ScrollBar.h"
#include "gui/UpDown.h"
#include "gui/help/PictureBox.h"

namespace beamlab::test {
namespace {

/// The simulation as the window leaves it after start-up, to replay the handlers' calls on.
std::unique_ptr<Simulation> headless() {
    // Each replay starts from a fresh simulation, so it shares no state with the window under
    // test.
    auto s = std::make_unique<Simulation>(LoadPatientPicture());
    s->startUpHeadless(1);
    return s;
}

/// A drag of the thumb to `pos`, without releasing it.
void dragTo(ScrollBar* bar, int pos) {
    // Keeping the slider down makes the move an unfinished drag, which is what lets the tests see
    // the redraw before any evaluation.
    bar->setSliderDown(true);
    bar->setSliderPosition(pos);
}
void release(ScrollBar* bar) {
    // Lifting the slider ends the drag; the tests expect the field to be evaluated only after
    // this.
    bar->setSliderDown(false);
    QTest::mouseRelease(bar, Qt::LeftButton);
}

void clickItem(QListWidget* list, int row) {
    // Mouse events for list items go to the viewport, so the click lands at the centre of the
    // item's rectangle there.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

QRgb at(const QImage& image, int x, int y) {
    // The alpha byte is masked off, so opaque white 0xFFFFFFFF compares equal to 0xFFFFFF.
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST_F(WindowTest, DraggingTheCrosshairRedrawsAndTheFieldFollowsAtTheEndOfTheScroll) {
    MainWindow& win = startAndTick();
    const Simulation& sim = win.simulation();
    const DoseGrid before = sim.beam().DoseRate();
    const QImage viewBefore = win.viewImage();

    // Position 225 is the centre: 250 is 25 px to the right, and with 225 px standing for 18 cm
    // that is 25 × 18 / 225 = 2 cm.
    dragTo(win.widgets().crossXBar, 250);
    EXPECT_EQ(win.widgets().crossXEdit->text(), "2");
    EXPECT_EQ(sim.beam().CrossX(), 471 + 25);
    EXPECT_EQ(sim.beam().DoseRate(), before) << "dragging only redraws";
    EXPECT_NE(win.viewImage(), viewBefore);
    // The view lies 5 px left of the beam's coordinates, so the line for CrossX 496 is drawn in
    // column 491.
    EXPECT_EQ(at(win.viewImage(), 471 + 25 - 5, 20), 0xFFFFFFu) << "the crosshair stands at the new place";

    release(win.widgets().crossXBar);
    EXPECT_NE(sim.beam().DoseRate(), before);
    // The replay makes the calls the window makes: a scroll not yet finished, the new position,
    // then the finished scroll.
    auto replay = headless();
    replay->scrollCrossX(250, false);
    replay->setCrossXPos(250);
    replay->scrollCrossX(250, true);
    // The source position is compared too, so the release must also move the source, not only the
    // field.
    EXPECT_EQ(sim.beam().DoseRate(), replay->beam().DoseRate());
    EXPECT_EQ(sim.beam().SourcePos(), replay->beam().SourcePos());
}

TEST_F(WindowTest, KeyboardStepEvaluatesWhenTheKeyIsReleased) {
    MainWindow& win = startAndTick();
    ScrollBar* bar = win.widgets().crossYBar;
    bar->setFocus();
    // One key step moves the bar from 225 to 226, which is 1 px, or 18 / 225 = 0.08 cm, shown as
    // negative because down is negative.
    QTest::keyPress(bar, Qt::Key_Down);
    EXPECT_EQ(bar->value(), 226);
    EXPECT_EQ(win.widgets().crossYEdit->text(), "-0.08");
    const DoseGrid during = win.simulation().beam().DoseRate();
    // `during` is the field before the release; it must change once the key comes up.
    QTest::keyRelease(bar, Qt::Key_Down);
    auto replay = headless();
    replay->scrollCrossY(226, false);
    replay->setCrossYPos(226);
    replay->scrollCrossY(226, true);
    EXPECT_NE(win.simulation().beam().DoseRate(), during);
    EXPECT_EQ(win.simulation().beam().DoseRate(), replay->beam().DoseRate());
}

TEST_F(WindowTest, CrosshairStaysWithinTheCircle) {
    MainWindow& win = startAndTick();
    ScrollBar* x = win.widgets().crossXBar;
    ScrollBar* y = win.widgets().crossYBar;
    // At the vertical centre the full 18 cm are allowed.
    dragTo(x, 0);
    release(x);
    EXPECT_EQ(x->value(), 0);
    EXPECT_EQ(win.widgets().crossXEdit->text(), "-18");
    // This brings x back to the centre before y is moved.
    dragTo(x, 225);
    release(x);

    // 100 px below the centre the drag stops where the crosshair would leave the 225 px circle.
    dragTo(y, 325);
    release(y);
    ASSERT_EQ(y->value(), 325);
    const DoseGrid field = win.simulation().beam().DoseRate();
    // At 100 px off centre, |dx| may reach at most sqrt(225² - 100²) ≈ 201.6, so 201 px; 225 - 201
    // = 24, and every position below 24 is refused.
    for (int p = 30; p >= 0; --p) dragTo(x, p);
    EXPECT_EQ(x->value(), 24);
    // Neither the refused moves nor the accepted ones evaluate while the thumb is held.
    EXPECT_EQ(win.simulation().beam().DoseRate(), field) << "refused and accepted moves only redraw";
    release(x);
    EXPECT_EQ(x->value(), 24);
    EXPECT_EQ(win.simulation().beam().CrossX(), 471 - 201);
    const int dx = win.simulation().beam().CrossX() - 471, dy = win.simulation().beam().CrossY() - 388;
    EXPECT_LE(dx * dx + dy * dy, 225 * 225);
}

TEST_F(WindowTest, AngleShowsOnTheDialAtOnceAndInTheViewAtTheEnd) {
    MainWindow& win = startAndTick();
    const Simulation& sim = win.simulation();
    const QImage view = win.viewImage();
    const DoseGrid field = sim.beam().DoseRate();
    // The dial's centre is at (85, 85); a pixel 40 px from it lies on the needle.
    EXPECT_EQ(at(win.dialImage(), 85 + 40, 85), 0u) << "needle to the right at the start";

    // Bar position -90 reads as angle 0, and the needle points up.
    dragTo(win.widgets().angleBar, -90);
    EXPECT_EQ(win.widgets().angleEdit->text(), "0");
    EXPECT_EQ(at(win.dialImage(), 85, 85 - 40), 0u) << "needle up";
    EXPECT_EQ(at(win.dialImage(), 85 + 40, 85), 0xFFFFFFu);
    // Only the dial is redrawn during the scroll; the view and the field wait for the release.
    EXPECT_EQ(win.viewImage(), view) << "the view waits for the end of the scroll";
    EXPECT_EQ(sim.beam().DoseRate(), field);

    release(win.widgets().angleBar);
    EXPECT_NE(win.viewImage(), view);
    EXPECT_LT(sim.beam().SourcePos().y, 388 - 5 - 300) << "source above the aim point";
    auto replay = headless();
    // Unlike the crosshair, the angle replay needs only the new position and a finished scroll.
    replay->setAnglePos(-90);
    replay->angleScrolled(true);
    EXPECT_EQ(sim.beam().DoseRate(), replay->beam().DoseRate());
}

TEST_F(WindowTest, ViewShowsPatientOverlayCrosshairAndBeamHead) {
    MainWindow& win = startAndTick();
    const Simulation& sim = win.simulation();
    Picture layers, legend;
    // The core renders its own view layers and legend, which serve as the reference for the
    // window's drawing.
    sim.renderView(layers, legend);
    const QImage view = win.viewImage();
    auto layer = [&layers](int x, int y) {
        const Picture::Rgb c = layers.pixel(x, y);
        return QRgb(c.r << 16 | c.g << 8 | c.b);
    };
    // Away from the drawn marks the view is the core's composition.
    for (const auto& [x, y] : {std::pair{243, 168}, std::pair{300, 400}, std::pair{600, 600}, std::pair{5, 760}})
        EXPECT_EQ(at(view, x, y), layer(x, y)) << x << "," << y;
    // Crosshair: the vertical line spans the view; the horizontal one starts at the patient.
    EXPECT_EQ(at(view, 466, 3), 0xFFFFFFu);
    // Row 383 is the crosshair row (388 - 5): column 100 is left of the patient and shows the
    // layer, column 300 shows the line.
    EXPECT_EQ(at(view, 100, 383), layer(100, 383));
    EXPECT_EQ(at(view, 300, 383), 0xFFFFFFu);

    ASSERT_TRUE(sim.beam().beamHeadShown());
    const BeamHead h = sim.beam().beamHead();
    EXPECT_EQ(at(view, h.S.x, h.S.y - 5), 0u) << "the source is a black dot";
    // The bracket is sampled a quarter of the way from P1 to P2, the jaw at the mean of its four
    // corners, and the central ray midway between its start and the source.
    EXPECT_EQ(at(view, (3 * h.P1.x + h.P2.x) / 4, (3 * h.P1.y + h.P2.y) / 4), qRgb(128, 0, 128) & 0xFFFFFF)
        << "bracket";
    EXPECT_EQ(at(view, (h.R1.x + h.T1.x + h.U1.x + h.V1.x) / 4, (h.R1.y + h.T1.y + h.U1.y + h.V1.y) / 4), 0u) << "jaw";
    EXPECT_EQ(at(view, (h.rayStart.x + h.S.x) / 2, h.S.y), qRgb(255, 0, 0) & 0xFFFFFF) << "central ray";
    // The slit is open between the jaws, on the axis.
    EXPECT_NE(at(view, h.R1.x + 5, (h.R1.y + h.R2.y) / 2), 0u);

    // Legend: the bar from the core and the six labels drawn beside it.
    const Picture::Rgb bar = legend.pixel(20, 270);
    EXPECT_EQ(at(win.legendImage(), 20, 270), QRgb(bar.r << 16 | bar.g << 8 | bar.b));
    // Black pixels are counted in a 20 × 22 box right of the bar; more than five mean the bottom
    // label was drawn.
    int dark = 0;
    for (int y = 260; y < 282; ++y)
        for (int x = 40; x < 60; ++x) dark += at(win.legendImage(), x, y) == 0 ? 1 : 0;
    EXPECT_GT(dark, 5) << "the bottom label";
    EXPECT_EQ(at(win.legendImage(), 35, 270), 0u) << "tick";
}

TEST_F(WindowTest, VisibilityBlendsTheOverlay) {
    MainWindow& win = startAndTick();
    // One click raises visibility to 0.4, and ten more clicks stop at 1.
    QTest::mouseClick(win.widgets().visibilityUpDown->upButton(), Qt::LeftButton);
    EXPECT_EQ(win.widgets().visibilityEdit->text(), "0.4");
    EXPECT_EQ(win.simulation().beam().Visibility(), 0.4);
    for (int i = 0; i < 10; ++i) QTest::mouseClick(win.widgets().visibilityUpDown->upButton(), Qt::LeftButton);
    EXPECT_EQ(win.widgets().visibilityEdit->text(), "1");
    // Full visibility: the overlay replaces the patient picture.
    const Picture::Rgb c = win.simulation().DoseMap().pixel(10, 10);
    // Overlay pixel (10, 10) appears at view pixel (243, 168), so the overlay starts at (233,
    // 158).
    EXPECT_EQ(at(win.viewImage(), 233 + 10, 158 + 10), qRgb(c.r, c.g, c.b) & 0xFFFFFF);
}

TEST_F(WindowTest, SlitChangeInPatientDoseModeReturnsToSetUp) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    w.patientDoseModeButton->click();
    ASSERT_FALSE(win.simulation().beam().controls().setupMode);
    ASSERT_TRUE(w.horizontalProfilePanel->isVisible());

    // Changing the slit in patient dose mode switches back to planning, hides the profile panel
    // and restores the dose rate caption.
    QTest::mouseClick(w.slitUpDown->upButton(), Qt::LeftButton);
    EXPECT_EQ(w.slitEdit->text(), "6");
    EXPECT_EQ(win.simulation().beam().SlitWidth(), 6);
    EXPECT_EQ(win.simulation().beam().BeamHalfAngle(), 0.03);
    EXPECT_TRUE(w.planningModeButton->isChecked());
    EXPECT_FALSE(w.horizontalProfilePanel->isVisible());
    EXPECT_EQ(w.legendCaption->text(), "Color codes (Gy/min)");
    auto replay = headless();
    // The replay makes the same three steps: the mode, the slit value, then the release.
    replay->choosePatientDoseMode();
    replay->setSlit(6);
    replay->slitReleased();
    EXPECT_EQ(win.simulation().beam().DoseRate(), replay->beam().DoseRate());

    // The slit stops at its ends: 30 mm at most.
    for (int i = 0; i < 40; ++i) QTest::mouseClick(w.slitUpDown->upButton(), Qt::LeftButton);
    EXPECT_EQ(w.slitEdit->text(), "30");
}

TEST_F(WindowTest, ProtonBeamShowsItsPanelAndTheEnergyFollowsAtTheEndOfTheScroll) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    EXPECT_FALSE(w.protonPanel->isVisible());
    // Row 2 of the list selects the proton beam, which shows its panel with energy 150.
    clickItem(w.beamKindList, 2);
    EXPECT_TRUE(w.protonPanel->isVisible());
    EXPECT_EQ(w.energyEdit->text(), "150");
    EXPECT_EQ(win.simulation().beam().BeamKind(), 2);
    const DoseGrid proton150 = win.simulation().beam().DoseRate();

    dragTo(w.energyBar, 200);
    EXPECT_EQ(w.energyEdit->text(), "200");
    EXPECT_EQ(win.simulation().beam().DoseRate(), proton150);
    release(w.energyBar);
    auto replay = headless();
    replay->selectBeamKind(2);
    replay->setEnergyPos(200);
    replay->energyScrolled(true);
    EXPECT_EQ(win.simulation().beam().DoseRate(), replay->beam().DoseRate());

    // Choosing row 0 hides the proton panel again.
    clickItem(w.beamKindList, 0);
    EXPECT_FALSE(w.protonPanel->isVisible());
    EXPECT_EQ(win.simulation().beam().BeamKind(), 0);
}

TEST_F(WindowTest, LoadedStepShowsTheFieldTheEvalToolWrites) {
    MainWindow& win = startAndTick();
    // The eval command below is given the same values by name.
    const TProgramStep step{2, 260, 190, -120, 12, 175, 1, 0};
    win.LoadStep(step);
    EXPECT_TRUE(win.widgets().protonPanel->isVisible());
    EXPECT_EQ(win.widgets().angleBar->value(), -120);
    EXPECT_EQ(win.widgets().slitEdit->text(), "12");
    EXPECT_EQ(win.widgets().energyEdit->text(), "175");

    const std::filesystem::path out = programFolder / "eval";
    std::ostringstream o, e;
    // The command writes dose_rate.csv into `out` and must exit with 0; on failure its error
    // output is shown.
    ASSERT_EQ(cli::runEval({"field", "--beam", "proton", "--energy", "175", "--spread", "1", "--angle", "-120",
                            "--cross-x", "260", "--cross-y", "190", "--slit", "12", "--out", out.string()},
                           o, e),
              0)
        << e.str();
    const auto grid = readCsvGrid(out / "dose_rate.csv");
    // The written grid has 461 rows of 462 values, and each one must equal the window's value
    // exactly.
    ASSERT_EQ(grid.size(), 461u);
    int positive = 0;
    for (int y = 0; y < 461; ++y) {
        ASSERT_EQ(grid[std::size_t(y)].size(), 462u);
        for (int x = 0; x < 462; ++x) {
            ASSERT_EQ(win.simulation().beam().DoseRate().at(x, y), grid[std::size_t(y)][std::size_t(x)])
                << x << "," << y;
            positive += grid[std::size_t(y)][std::size_t(x)] > 0;
        }
    }
    // More than 1000 positive cells show the comparison was not met by two empty fields.
    EXPECT_GT(positive, 1000);
}

}  // namespace
}  // namespace beamlab::test
