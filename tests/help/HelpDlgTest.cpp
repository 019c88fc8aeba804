// The help window: which page it shows, and how the scroll bar, the wheel and dragging move it.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include "core/data/TextTable.h"
#include "gui/help/HelpDlg.h"
#include "gui/help/HelpResources.h"

namespace beamlab {
namespace {

constexpr int kManualEnHeight = 3034;
// The last position is the page height less the 825 rows the view shows, so at 2209 the view's
// bottom row is the page's last: 2209 + 825 = 3034.
constexpr int kManualEnLast = kManualEnHeight - 825;  // 2209

// texts is declared before dlg, so the table exists when the dialog is built. The constructor's
// choose(1) runs after both members are built and sets language 1 as each test's start.
class HelpDlgTest : public ::testing::Test {
protected:
    HelpDlgTest() { texts.choose(1); }

    // The widgets are found by object name. If a child is renamed, these return null.
    QScrollBar* bar() { return dlg.findChild<QScrollBar*>("PageScrollBar"); }
    QWidget* page() { return dlg.findChild<QWidget*>("PageView"); }
    QPushButton* okBtn() { return dlg.findChild<QPushButton*>("OkButton"); }

    /// Delivers a wheel turn the way the window system does, so that an ignored turn travels
    /// on to the parent. Returns whether some widget took it.
    bool wheel(QWidget* target, QPoint at, int delta) {
        // A zero pixel delta and an angle delta of (0, delta). Here 120 is one wheel notch, and a
        // positive delta turns upwards.
        QWheelEvent ev(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&ev);
        QApplication::instance()->notify(target, &ev);
        // False means no widget on the way up took the turn.
        return ev.isAccepted();
    }

    // x is fixed at 300 in page coordinates, because only the vertical path matters. sendEvent
    // delivers to the page alone.
    void mouse(QEvent::Type type, int y, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QPointF at(300, y);
        QMouseEvent ev(type, at, page()->mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(page(), &ev);
    }
    void press(int y, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, y, Qt::LeftButton, Qt::LeftButton, keys);
    }
    // A move changes no button, so the button is NoButton, while held names the buttons still
    // down.
    void dragTo(int y, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        mouse(QEvent::MouseMove, y, Qt::NoButton, held, keys);
    }

    TextTable texts;
    HelpDlg dlg{texts};
};

TEST_F(HelpDlgTest, ShowsThePageOfTheTopicInTheChosenLanguage) {
    const struct {
        int language;
        bool manual;
        int height;
        const char* title;
    } cases[] = {{0, false, 2257, "Elmélet+Feladatok"},
                 {0, true, 2468, "Program használata"},
                 {1, false, 2745, "Theory +Tasks"},
                 {1, true, kManualEnHeight, "User's manual"},
                 {7, true, kManualEnHeight, "None"}};  // any other index shows English pages
    for (const auto& c : cases) {
        texts.choose(c.language);
        // A case of language 7 checks the fallback to English pages.
        c.manual ? dlg.ShowManual() : dlg.ShowTasks();
        SCOPED_TRACE(c.title);
        EXPECT_EQ(dlg.helpTopic(), c.manual ? 1 : 0);
        EXPECT_EQ(dlg.currentPage().height(), c.height);
        EXPECT_EQ(bar()->minimum(), 0);
        // The scroll range is the page height less the 825-row view, for each topic and language.
        EXPECT_EQ(bar()->maximum(), c.height - 825);
        EXPECT_EQ(dlg.windowTitle().toStdString(), c.title);
        EXPECT_TRUE(dlg.isVisible());
    }
    // The last case left the English manual shown.
    EXPECT_EQ(bar()->maximum(), kManualEnLast);
}

TEST_F(HelpDlgTest, EveryShowStartsAtTheTopAndHidingKeepsThePlace) {
    dlg.ShowManual();
    bar()->setValue(1500);
    okBtn()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.position(), 1500);
    EXPECT_EQ(dlg.helpTopic(), 1);

    dlg.ShowManual();
    EXPECT_EQ(dlg.position(), 0);
    // Showing again starts at row 0: the view is the top 688 × 825 of the page.
    EXPECT_EQ(dlg.viewport(), dlg.currentPage().copy(0, 0, 688, 825));

    bar()->setValue(700);
    dlg.ShowTasks();
    EXPECT_EQ(dlg.position(), 0);
    EXPECT_EQ(dlg.viewport(), dlg.currentPage().copy(0, 0, 688, 825));
}

TEST_F(HelpDlgTest, ViewportShowsThePageRowsFromThePosition) {
    dlg.ShowManual();
    const QImage shipped =
        QImage(QStringLiteral(":/pictures/help_manual_en.png")).convertToFormat(QImage::Format_RGB32);
    // Covers an inner position and both ends of the range.
    for (const int p : {1234, kManualEnLast, 0}) {
        bar()->setValue(p);
        const QImage expected = shipped.copy(0, p, 688, 825);
        EXPECT_EQ(dlg.viewport(), expected) << p;
        // What the viewport control paints, not only what it holds.
        EXPECT_EQ(page()->grab().toImage().convertToFormat(QImage::Format_RGB32), expected) << p;
    }
}

TEST_F(HelpDlgTest, WheelOverThePageMovesByTheDeltaWithinTheRange) {
    dlg.ShowManual();
    const struct {
        int from, delta, to;
    } cases[] = {{1000, 120, 880}, {1000, -240, 1240}, {50, 120, 0}, {2150, -120, kManualEnLast}, {0, 120, 0}};
    for (const auto& c : cases) {
        bar()->setValue(c.from);
        EXPECT_TRUE(wheel(page(), QPoint(344, 400), c.delta));
        EXPECT_EQ(dlg.position(), c.to) << c.from << " " << c.delta;
    }
    // The frame and the background around the page count as the window too.
    bar()->setValue(1000);
    // A turn over the dialog's own margin at (5, 5) moves the page like one over the page.
    EXPECT_TRUE(wheel(&dlg, QPoint(5, 5), 120));
    EXPECT_EQ(dlg.position(), 880);
}

TEST_F(HelpDlgTest, WheelOverTheScrollBarOrTheButtonIsNotTheWindows) {
    dlg.ShowManual();
    const QPoint barMiddle(bar()->width() / 2, bar()->height() / 2);

    // The bar scrolls by its own steps, not by the window's 120 rows.
    bar()->setValue(1000);
    wheel(bar(), barMiddle, 120);
    // The bar's own wheel step moves by less than 120 rows.
    EXPECT_GT(dlg.position(), 880);
    EXPECT_LT(dlg.position(), 1000);

    // At its end the bar lets the turn pass to its parent; the window must not take it.
    bar()->setValue(0);
    EXPECT_FALSE(wheel(bar(), barMiddle, 120));
    bar()->setValue(kManualEnLast);
    EXPECT_FALSE(wheel(bar(), barMiddle, -120));
    EXPECT_EQ(dlg.position(), kManualEnLast);

    bar()->setValue(1000);
    EXPECT_FALSE(wheel(okBtn(), QPoint(10, 10), 120));
    EXPECT_EQ(dlg.position(), 1000);
}

// The position follows the pointer's vertical path: 40 px down adds 40, then 20 px up takes 20
// back.
TEST_F(HelpDlgTest, DragMovesThePageByThePointersPath) {
    dlg.ShowManual();
    bar()->setValue(1000);
    press(300);
    dragTo(340);
    EXPECT_EQ(dlg.position(), 1040);
    dragTo(320);
    EXPECT_EQ(dlg.position(), 1020);
}

TEST_F(HelpDlgTest, DragStopsAtAnEndAndGoesOnFromThere) {
    dlg.ShowManual();
    bar()->setValue(20);
    press(500);
    // The drag works from the previous pointer place, not the press: after stopping at 0, moving
    // 400 → 430 gives 30, where measuring from the press at 500 would still clamp to 0.
    dragTo(400);
    EXPECT_EQ(dlg.position(), 0);
    dragTo(430);
    EXPECT_EQ(dlg.position(), 30);

    bar()->setValue(2200);
    press(100);
    dragTo(200);
    EXPECT_EQ(dlg.position(), kManualEnLast);
    dragTo(190);
    EXPECT_EQ(dlg.position(), kManualEnLast - 10);
}

TEST_F(HelpDlgTest, DragNeedsTheLeftButtonAloneWithoutKeys) {
    dlg.ShowManual();
    const struct {
        Qt::MouseButtons held;
        Qt::KeyboardModifiers keys;
    } cases[] = {{Qt::LeftButton, Qt::ShiftModifier},
                 {Qt::LeftButton, Qt::ControlModifier},
                 {Qt::LeftButton, Qt::AltModifier},
                 {Qt::LeftButton | Qt::RightButton, Qt::NoModifier},
                 {Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier},
                 {Qt::RightButton, Qt::NoModifier}};
    // Each case moves 60 px. The position must stay at 1000.
    for (const auto& c : cases) {
        bar()->setValue(1000);
        press(300);
        dragTo(360, c.held, c.keys);
        EXPECT_EQ(dlg.position(), 1000) << int(c.held) << " " << int(c.keys);
    }

    // A press with Shift does not take the pointer's place: a later plain move starts from the old one.
    bar()->setValue(1000);
    press(300);
    // The Shift press must not replace the plain press's place at 300.
    press(600, Qt::ShiftModifier);
    dragTo(310);
    EXPECT_EQ(dlg.position(), 1010);
}

}  // namespace
}  // namespace beamlab
