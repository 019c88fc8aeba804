/*
 * Drives the dose filter grid of the window: each region row has an operator in column 1 and a
 * dose in column 2. The fixture gives a one-beam dose and helpers that write cell text directly,
 * press Enter in the grid, or type into a cell's editor. Conditions are judged on Enter, on Enter
 * in an editor, or when focus leaves the grid; a fault shows a notice and leaves focus on the
 * faulty cell. Show marks the matching pixels into the shown patient picture, and clear restores
 * the plain regions picture.
 */
#include <QLineEdit>
#include <QTabWidget>

#include "GuiTestSupport.h"
#include "core/display/DoseFilter.h"
#include "core/evaluation/RegionStats.h"

namespace beamlab::test {
namespace {

class FilterTest : public WindowTest {
protected:
    MainWindow& irradiated() {
        MainWindow& win = startAndTick();
        win.LoadStep({0, 225, 263, -90, 20, 150, 2, 3});  // from above through tumour 1
        win.widgets().startIrradiationButton->click();
        tickUntilStopped(win);
        // Focus checks need an active window; settle lets the activation take effect before any
        // test moves focus.
        win.activateWindow();
        settle();
        return win;
    }
    QTableWidget& grid() { return *window->widgets().filterGrid; }
    // Writes the item text without an editor, so nothing is judged until enter() or focus leaving
    // the grid.
    void type(int row, int column, const QString& text) { grid().item(row, column)->setText(text); }
    /// Presses Enter in the grid, as the user does to confirm what was typed.
    void enter() {
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_Return);
        settle();
    }
    /// Types into a cell's editor and presses Enter there, as the user corrects a cell.
    void typeInEditor(int row, int column, const QString& text) {
        grid().setFocus();
        grid().setCurrentCell(row, column);
        grid().editItem(grid().item(row, column));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    std::array<FilterCondition, 5> conditions() const { return window->simulation().filter().FilterConditions(); }
    bool gridHasFocus() {
        QWidget* f = QApplication::focusWidget();
        // An open cell editor is a child of the grid, so isAncestorOf counts it as the grid having
        // focus.
        return f && (f == &grid() || grid().isAncestorOf(f));
    }
};

void expectConditions(const std::array<FilterCondition, 5>& actual, const std::array<FilterCondition, 5>& expected) {
    for (std::size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(actual[r].Op, expected[r].Op) << r;
        EXPECT_EQ(actual[r].Value, expected[r].Value) << r;
    }
}

TEST_F(FilterTest, ShowWhitensThePixelsThatMeetTheirConditionsAndNoPointsRemovesThem) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    const Simulation& sim = win.simulation();
    // An untouched row shows "=" and a blank dose.
    EXPECT_EQ(gridTexts(grid())[2], (std::vector<QString>{"OrganAtRisk#1", "=", " "}));

    // Nothing typed: "=" without a dose is no condition.
    w.showFilterButton->click();
    // An "=" with no dose is no condition, so the shown picture stays the plain regions picture.
    EXPECT_EQ(sim.filter().shownPatient(), sim.filter().Regions());

    const Evaluation ev = EvaluateDose(sim.irradiation().PatientDose(), sim.filter().Regions());
    const double mean = ev.stats[0].Mean;
    ASSERT_GT(ev.stats[0].Max, mean);
    type(0, 1, ">");
    // The threshold is typed with three decimals; the expected condition parses the same text
    // back, so rounding cannot make them differ.
    type(0, 2, QString::number(mean, 'f', 3));
    w.pages->setCurrentWidget(w.dataPage);
    const QImage view = win.viewImage();
    w.showFilterButton->click();
    std::array<FilterCondition, 5> expected;
    expected[0] = {FilterOp::Greater, QString::number(mean, 'f', 3).toDouble()};
    expectConditions(conditions(), expected);
    Picture marked = sim.filter().Regions();
    // MarkFilteredPixels marks into a copy of the regions picture and returns how many pixels
    // matched. More than none and fewer than the tumour's pixel count shows the condition split
    // the region.
    const int count = MarkFilteredPixels(sim.irradiation().PatientDose(), sim.filter().Regions(), expected, marked);
    EXPECT_GT(count, 0);
    EXPECT_LT(count, ev.stats[0].Count);
    EXPECT_EQ(sim.filter().shownPatient(), marked);
    // Show switches back to the Room page, where the view image has changed.
    EXPECT_EQ(w.pages->currentWidget(), w.roomPage);
    EXPECT_NE(win.viewImage(), view);

    // A second condition adds its marks to the first.
    type(4, 1, "<");
    type(4, 2, "0.01");
    w.showFilterButton->click();
    expected[4] = {FilterOp::Less, 0.01};
    // The marks are applied again to the already marked picture with both conditions, matching the
    // window's cumulative marks.
    MarkFilteredPixels(sim.irradiation().PatientDose(), sim.filter().Regions(), expected, marked);
    EXPECT_EQ(sim.filter().shownPatient(), marked);

    w.clearFilterButton->click();
    EXPECT_EQ(sim.filter().shownPatient(), sim.filter().Regions());
}

struct Fault {
    const char* name;
    int row, column;
    QString text;  // typed into (row, column)
    QString message;
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class FilterFaultTest : public FilterTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FilterFaultTest, EnterStopsAtTheFaultyCellRowsBeforeItTakeTheirNewConditions) {
    const Fault& f = GetParam();
    irradiated();
    // First round: rows 0–4 get doses 1–5, all valid.
    for (int r = 0; r < 5; ++r) type(r, 2, QString::number(r + 1));
    enter();
    ASSERT_EQ(conditions()[4].Value, 5);
    const std::size_t shown = dialogs.shown.size();

    // Second round types 11–15, then puts the fault into one cell. For a fault in row 3, rows 0–2
    // take 11, 12 and 13, and row 4 keeps 5.
    for (int r = 0; r < 5; ++r) type(r, 2, QString::number(r + 11));
    type(f.row, f.column, f.text);
    enter();
    // Exactly one notice is shown per Enter, however many rows follow the faulty one.
    ASSERT_EQ(dialogs.shown.size(), shown + 1);
    EXPECT_EQ(dialogs.shown.back().kind, "notice");
    EXPECT_EQ(dialogs.shown.back().caption, "*** ERROR ! ***");
    EXPECT_EQ(dialogs.shown.back().text, f.message);
    // The current cell and focus land on the faulty cell so the user can correct it.
    EXPECT_EQ(grid().currentRow(), f.row);
    EXPECT_EQ(grid().currentColumn(), f.column);
    EXPECT_TRUE(gridHasFocus());
    for (int r = 0; r < 5; ++r) {
        const FilterCondition c = conditions()[std::size_t(r)];
        // The faulty row itself is checked only for a dose fault, below.
        if (r < f.row) {
            EXPECT_EQ(c.Value, r + 11) << r;
        } else if (r > f.row) {
            EXPECT_EQ(c.Value, r + 1) << r;
        }
    }
    // A faulty dose keeps its row's old value.
    if (f.column == 2) {
        EXPECT_EQ(conditions()[std::size_t(f.row)].Value, f.row + 1);
    }
}

// Each case names its cell and the exact notice text; the name doubles as the test name.
INSTANTIATE_TEST_SUITE_P(Cells, FilterFaultTest,
                         ::testing::Values(Fault{"emptyOperator", 2, 1, "", "This field cannot be empty!"},
                                           Fault{"leadingBlank", 1, 1, " >",
                                                 "Allowed characters (one of them): = , >, <"},
                                           Fault{"commaDecimal", 3, 2, "2,5", "Invalid number!"},
                                           Fault{"negative", 0, 2, "-1", "Invalid number!"}),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_F(FilterTest, LeavingTheGridOrEnterInTheEditorValidates) {
    MainWindow& win = irradiated();
    const MainWindowWidgets& w = win.widgets();
    grid().setFocus();
    ASSERT_TRUE(gridHasFocus());
    // Typed without an editor; only moving focus away triggers judging.
    type(0, 1, ">=");
    type(0, 2, "1e1");
    w.clearFilterButton->setFocus();  // the focus leaves the grid for another control
    EXPECT_EQ(grid().item(0, 1)->text(), ">") << "the operator is cut to its first character";
    EXPECT_EQ(conditions()[0].Op, FilterOp::Greater);
    // "1e1" is accepted as 10.
    EXPECT_EQ(conditions()[0].Value, 10);

    // Typing in a cell's editor and pressing Enter there.
    grid().setCurrentCell(1, 2);
    grid().editItem(grid().item(1, 2));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("2.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(grid().item(1, 2)->text(), "2.5");
    // The operator of row 1 was not touched, so it keeps its default "=".
    EXPECT_EQ(conditions()[1].Op, FilterOp::Equal);
    EXPECT_EQ(conditions()[1].Value, 2.5);
    EXPECT_EQ(dialogs.shown.size(), 2u) << "no message for valid cells";
}

TEST_F(FilterTest, TheTwoOrganAtRiskRowsShowTheirNumbersInBothLanguages) {
    for (int language : {0, 1}) {
        start(language);
        QTableWidget& g = grid();
        const QImage shot = g.viewport()->grab().toImage();
        const auto cell = [&](int row) { return shot.copy(g.visualItemRect(g.item(row, 0))); };
        // Rows 2 and 3 must render differently; the check compares grabbed pixels, not text.
        EXPECT_NE(cell(2), cell(3)) << "language " << language << ": the rows differ only in their hidden end";
        // The tooltip gives the full region name without padding.
        for (int row : {2, 3}) EXPECT_EQ(g.item(row, 0)->toolTip(), g.item(row, 0)->text().trimmed());
        window.reset();
    }
}

struct Correction {
    const char* name;
    int row, column;
    QString first, second;                // typed into the editor one after the other, each confirmed with Enter
    QString firstMessage, secondMessage;  // "" for none
};

void PrintTo(const Correction& c, std::ostream* os) {
    *os << c.name;
}

class FilterCorrectionTest : public FilterTest, public ::testing::WithParamInterface<Correction> {};

// Each Enter in the editor must judge the text just typed, not an earlier one, so a correction
// clears or raises the message accordingly.
TEST_P(FilterCorrectionTest, EnterInTheEditorJudgesTheTextJustTyped) {
    const Correction& c = GetParam();
    irradiated();
    // Collects only the notices shown during this one edit, by reading from the count taken before
    // it.
    const auto messagesAfter = [this, &c](const QString& typed) {
        const std::size_t before = dialogs.shown.size();
        typeInEditor(c.row, c.column, typed);
        std::vector<QString> texts;
        for (std::size_t k = before; k < dialogs.shown.size(); ++k) texts.push_back(dialogs.shown[k].text);
        return texts;
    };
    // An empty message string means the edit must show no notice.
    const auto expected = [](const QString& m) {
        return m.isEmpty() ? std::vector<QString>{} : std::vector<QString>{m};
    };
    EXPECT_EQ(messagesAfter(c.first), expected(c.firstMessage));
    EXPECT_EQ(messagesAfter(c.second), expected(c.secondMessage));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FilterCorrectionTest,
    ::testing::Values(Correction{"commaThenPoint", 3, 2, "2,5", "2.5", "Invalid number!", ""},
                      Correction{"pointThenComma", 3, 2, "2.5", "2,5", "", "Invalid number!"},
                      Correction{"operatorCleared", 1, 1, "<", "", "", "This field cannot be empty!"},
                      Correction{"operatorNotAllowed", 0, 1, "", QStringLiteral("\u2265"),
                                 "This field cannot be empty!", "Allowed characters (one of them): = , >, <"}),
    [](const ::testing::TestParamInfo<Correction>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace beamlab::test
