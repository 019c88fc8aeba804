#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <set>

#include "GuiTestSupport.h"
#include "gui/help/PictureBox.h"

namespace beamlab::test {
namespace {

/// The objects whose own enabled state is off (not merely greyed with a disabled parent).
std::set<QString> disabledControls(const MainWindow& win) {
    std::set<QString> out;
    for (const QWidget* c : win.findChildren<QWidget*>())
        if (c->testAttribute(Qt::WA_ForceDisabled)) out.insert(c->objectName());
    for (const QAction* a : win.findChildren<QAction*>())
        if (!a->isEnabled()) out.insert(a->objectName());
    return out;
}

/// `before` + minutes × `field`, added minute by minute as the countdown does.
DoseGrid afterMinutes(const DoseGrid& before, const DoseGrid& field, int minutes, bool atOnce) {
    DoseGrid d = before;
    std::vector<double>& cells = d.cells();
    const std::vector<double>& rate = field.cells();
    for (int m = 0; m < (atOnce ? 1 : minutes); ++m)
        for (std::size_t k = 0; k < cells.size(); ++k) cells[k] = (atOnce ? minutes : 1) * rate[k] + cells[k];
    return d;
}

struct Countdown {
    int preset;
    std::vector<QString> timeLeftAfterTicks;  // Edit8 after each tick, until the countdown ends
};

void PrintTo(const Countdown& c, std::ostream* os) {
    *os << "preset " << c.preset;
}

class CountdownTest : public WindowTest, public ::testing::WithParamInterface<Countdown> {};

TEST_P(CountdownTest, OneMinuteASecondAddsTheFrozenField) {
    const Countdown& c = GetParam();
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    win.LoadStep({0, 240, 210, -30, 10, 150, 2, 0});
    setPreset(win, c.preset);
    EXPECT_EQ(w.Edit7->text(), QString::number(c.preset));
    // Marks of the filter ("other tissue = 0 Gy" whitens it all) must not reach the frozen field.
    w.StringGrid3->item(4, 2)->setText(QStringLiteral("0"));
    w.Button5->click();
    ASSERT_NE(sim.filter().shownPatient(), sim.filter().Regions());
    const DoseGrid before = sim.irradiation().PatientDose();

    w.BitBtn1->click();
    EXPECT_EQ(w.Edit8->text(), QString::number(c.preset));
    if (c.preset == 0) {
        EXPECT_FALSE(sim.irradiation().IrradiationRunning());
        EXPECT_FALSE(win.timer2()->isActive());
        EXPECT_TRUE(w.Image5->isHidden());
        EXPECT_EQ(sim.irradiation().PatientDose(), before);
        return;
    }
    EXPECT_TRUE(sim.irradiation().IrradiationRunning());
    EXPECT_TRUE(win.timer2()->isActive());
    EXPECT_EQ(win.timer2()->interval(), 1000);
    EXPECT_FALSE(w.Image5->isHidden());
    EXPECT_EQ(w.Image5->picture().size(), QSize(160, 141));
    // The lock writes 5 blanks, the evaluation that follows at the start 6.
    EXPECT_EQ(w.Edit9->text(), "      IRRADIATION");
    EXPECT_EQ(sim.filter().shownPatient(), sim.filter().Regions()) << "the start removes the filter's marks";
    const DoseGrid field = sim.irradiation().AppliedDoseRate();
    EXPECT_EQ(field, sim.beam().DoseRate());

    for (std::size_t t = 0; t < c.timeLeftAfterTicks.size(); ++t) {
        ASSERT_TRUE(win.timer2()->tick());
        EXPECT_EQ(w.Edit8->text(), c.timeLeftAfterTicks[t]) << "tick " << t + 1;
        const bool last = t + 1 == c.timeLeftAfterTicks.size();
        EXPECT_EQ(sim.irradiation().IrradiationRunning(), !last);
        EXPECT_EQ(win.timer2()->isActive(), !last);
        EXPECT_EQ(w.Image5->isHidden(), last);
    }
    EXPECT_EQ(sim.irradiation().PatientDose(), afterMinutes(before, field, c.preset, false));
    EXPECT_EQ(w.Edit9->text(), "       Irradiation beam");
    EXPECT_EQ(w.Edit7->text(), QString::number(c.preset)) << "the preset stays for the next irradiation";
}

INSTANTIATE_TEST_SUITE_P(Presets, CountdownTest,
                         ::testing::Values(Countdown{0, {}}, Countdown{1, {"0"}}, Countdown{3, {"2", "1", "0"}}),
                         [](const ::testing::TestParamInfo<Countdown>& info) {
                             return "preset" + std::to_string(info.param.preset);
                         });

TEST_F(WindowTest, CountdownLocksExactlyTheSetUpControlsAndUnlocksAtItsEnd) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    const std::set<QString> idle = disabledControls(win);
    setPreset(win, 2);
    w.BitBtn1->click();

    std::set<QString> locked = disabledControls(win);
    for (const QString& name : idle) locked.erase(name);
    EXPECT_EQ(locked, (std::set<QString>{"BitBtn1",      "UpDown3",    "UpDown2", "ScrollBar1", "ScrollBar2",
                                         "ScrollBar4",   "Saveas1",    "Load1",   "jbeteg1",    "RadioButton1",
                                         "RadioButton2", "ListBox1",   "Button4", "Button3",    "Button6",
                                         "BitBtn2",      "ScrollBar3", "UpDown4", "Button7",    "BitBtn3"}));
    // What stays usable: visibility, tabs, load selected step, the filter, saving the evaluation.
    for (QWidget* c : std::initializer_list<QWidget*>{w.UpDown1, w.PageControl1, w.Button8, w.StringGrid3, w.Button5,
                                                      w.Button9, w.Mutasd, w.StringGrid1, w.StringGrid2})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QAction* a : {w.Betlts1, w.Kirtkelsmentes1, w.Histogramokmentsekpknt1, w.Vge1, w.Vge2, w.Nvjjegy1})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

    // Tabs and visibility redraw during the countdown without touching the dose being added.
    const DoseGrid field = win.simulation().irradiation().AppliedDoseRate();
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    QTest::mouseClick(w.UpDown1->upButton(), Qt::LeftButton);
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    EXPECT_EQ(win.simulation().irradiation().AppliedDoseRate(), field);
    EXPECT_EQ(w.Edit9->text(), "      IRRADIATION");

    EXPECT_EQ(tickUntilStopped(win), 2);
    EXPECT_EQ(disabledControls(win), idle);
    EXPECT_TRUE(w.BitBtn1->isEnabled());
}

TEST_F(WindowTest, NewPatientClearsTheDoseKeepsTheProgramAndTheTab) {
    MainWindow& win = startAndTick();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    addStep(win, {0, 225, 225, 0, 5, 150, 2, 2});
    w.BitBtn1->click();
    tickUntilStopped(win);
    w.BitBtn3->click();
    ASSERT_NE(w.StringGrid1->item(5, 1)->text(), "       0.0");
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    const auto program = gridTexts(*w.StringGrid2);
    const DoseGrid applied = sim.irradiation().AppliedDoseRate();

    // No: nothing changes.
    dialogs.questionAnswers = {false};
    w.jbeteg1->trigger();
    ASSERT_EQ(dialogs.shown.back().kind, "question");
    EXPECT_EQ(dialogs.shown.back().caption, "*** CONFIRMATION ***");
    EXPECT_EQ(dialogs.shown.back().text,
              "Everything will be cleared, except the irradiation program!\r\n" + QString(24, ' ') + "Continue? (Y/N)");
    EXPECT_NE(sim.irradiation().PatientDose(), DoseGrid());

    dialogs.questionAnswers = {true};
    w.jbeteg1->trigger();
    EXPECT_EQ(sim.irradiation().PatientDose(), DoseGrid());
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(w.StringGrid1->item(r, c)->text(), "       0.0") << r << "," << c;
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1) << "the evaluation runs without bringing the Data tab";
    EXPECT_EQ(gridTexts(*w.StringGrid2), program);
    EXPECT_EQ(sim.program().ProgramSteps().size(), 1u);
    EXPECT_EQ(sim.irradiation().AppliedDoseRate(), applied);
    EXPECT_EQ(w.Edit7->text(), "2");
    EXPECT_TRUE(w.RadioButton1->isChecked());
}

TEST_F(WindowTest, ClosingDuringACountdownStopsIt) {
    MainWindow& win = startAndTick();
    setPreset(win, 5);
    win.widgets().BitBtn1->click();
    ASSERT_TRUE(win.timer2()->tick());
    dialogs.questionAnswers = {true};
    win.close();
    EXPECT_FALSE(win.timer2()->isActive());
    EXPECT_FALSE(win.timer2()->tick());
    window.reset();  // destroying the window in the middle of the countdown is clean
}

}  // namespace
}  // namespace beamlab::test
