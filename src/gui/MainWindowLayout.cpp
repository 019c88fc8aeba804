// Creation of the window's controls: regions, panels and their contents, menus and charts.
#include <QAreaSeries>
#include <QChart>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QValueAxis>

#include "gui/ChartView.h"
#include "gui/ListBox.h"
#include "gui/MainWindow.h"
#include "gui/ScrollBar.h"
#include "gui/Style.h"
#include "gui/UpDown.h"
#include "gui/help/PictureBox.h"

namespace beamlab {
namespace {

QFrame* panel(QWidget* parent, const char* name, QRect r, const QColor& colour) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(r);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setLineWidth(1);
    style::setBackground(p, colour);
    return p;
}

QLabel* label(QWidget* parent, const char* name, QPoint at, const QFont& font, const QColor& colour,
              const QString& caption = QString()) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    style::setTextColour(l, colour);
    l->move(at);
    l->adjustSize();
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, QRect r, bool readOnly = true) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(r);
    e->setReadOnly(readOnly);
    e->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, QRect r) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    return b;
}

QPushButton* commandButton(QWidget* parent, const char* name, QRect r) {
    QPushButton* b = button(parent, name, r);
    b->setFont(style::commandButton());
    style::setTextColour(b, Qt::red);
    return b;
}

ScrollBar* scrollBar(QWidget* parent, const char* name, Qt::Orientation o, QRect r, int min, int max, int pos,
                     int page) {
    auto* s = new ScrollBar(o, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setGeometry(r);
    s->setRange(min, max);
    s->setSingleStep(1);
    s->setPageStep(page);
    s->setValue(pos);
    return s;
}

UpDown* upDown(QWidget* parent, const char* name, QRect r, int min, int max, int pos) {
    auto* u = new UpDown(min, max, pos, parent);
    u->setObjectName(QString::fromLatin1(name));
    u->setGeometry(r);
    u->upButton()->setGeometry(0, 0, r.width(), r.height() / 2);
    u->downButton()->setGeometry(0, r.height() / 2, r.width(), r.height() - r.height() / 2);
    return u;
}

PictureBox* picture(QWidget* parent, const char* name, QRect r) {
    auto* p = new PictureBox(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(r);
    return p;
}

QFrame* shape(QWidget* parent, const char* name, QRect r, const QColor& colour) {
    auto* s = new QFrame(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setGeometry(r);
    style::setBackground(s, colour);
    return s;
}

QTableWidget* grid(QWidget* parent, const char* name, QRect r, int rows, int cols) {
    auto* g = new QTableWidget(rows, cols, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(r);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(24);
    g->horizontalHeader()->setDefaultSectionSize(60);
    g->setFont(style::arial(13, true));
    return g;
}

/// A chart without legend, animation or rounded corners, as every chart of the window is.
QChart* plainChart() {
    auto* c = new QChart;
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    c->setAnimationOptions(QChart::NoAnimation);
    return c;
}

}  // namespace

void MainWindow::createControls() {
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(1462, 985);
    setFont(style::arial(11));
    style::setBackground(this, style::kMoneyGreen);
    setWindowTitle(QStringLiteral("BeamLab"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    style::setBackground(client, style::kMoneyGreen);
    setCentralWidget(client);

    createMenus();
    createTopBand(client);
    createLeftColumn(client);
    createPages(client);
    createRightColumn(client);

    // Overlapping regions: the angle, legend, crosshair and display panels lie over the bands.
    w.Panel4->raise();
    w.Panel6->raise();
    w.Panel2->raise();
    w.Panel8->raise();
}

void MainWindow::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    auto action = [this](QMenu* menu, const char* name, const QString& caption = QString()) {
        QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    w.File1 = bar->addMenu(QStringLiteral("File"));
    w.File1->setObjectName(QStringLiteral("File1"));
    w.File1->menuAction()->setObjectName(QStringLiteral("File1Item"));
    w.Load1 = action(w.File1, "Load1");
    w.Saveas1 = action(w.File1, "Saveas1");
    w.Kirtkelsmentes1 = action(w.File1, "Kirtkelsmentes1");
    w.File1->addSeparator();
    w.Vge1 = action(w.File1, "Vge1");

    w.Zsri1 = bar->addMenu(QStringLiteral("Zsűri"));
    w.Zsri1->setObjectName(QStringLiteral("Zsri1"));
    w.Zsri1->menuAction()->setObjectName(QStringLiteral("Zsri1Item"));
    w.Betlts1 = action(w.Zsri1, "Betlts1", QStringLiteral("Betöltés"));
    w.Zsri1->addSeparator();
    w.ScoreAllParticipants = action(w.Zsri1, "ScoreAllParticipants");
    w.FindPlan = action(w.Zsri1, "FindPlan");
    // The found plan can be kept: the program files' save, which the jury has no File menu for.
    w.Zsri1->addAction(w.Saveas1);
    // Exactly one of the two menus shows; the identification decides which.
    w.Zsri1->menuAction()->setVisible(false);

    w.jbeteg1 = action(nullptr, "jbeteg1");

    w.Sg1 = bar->addMenu(QString());
    w.Sg1->setObjectName(QStringLiteral("Sg1"));
    w.Sg1->menuAction()->setObjectName(QStringLiteral("Sg1Item"));
    w.Nvjjegy1 = action(w.Sg1, "Nvjjegy1");
    w.SgFeladatok1 = action(w.Sg1, "SgFeladatok1");
    w.SgAprogramhasznlata1 = action(w.Sg1, "SgAprogramhasznlata1");

    w.Vge2 = action(nullptr, "Vge2");

    w.PopupMenu1 = new QMenu(this);
    w.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    w.Histogramokmentsekpknt1 =
        action(w.PopupMenu1, "Histogramokmentsekpknt1", QStringLiteral("Histogramok mentése képként"));
}

void MainWindow::createTopBand(QWidget* client) {
    const QFont h = style::heading();
    w.Panel3 = panel(client, "Panel3", {16, 12, 1193, 84}, style::kTeal);
    w.Label1 = label(w.Panel3, "Label1", {10, 6}, h, Qt::white);

    w.Panel1 = panel(w.Panel3, "Panel1", {728, 13, 457, 66}, style::kTeal);
    w.Panel1->setFrameShape(QFrame::NoFrame);
    w.Label2 = label(w.Panel1, "Label2", {8, 2}, h, Qt::white);
    w.ScrollBar1 = scrollBar(w.Panel1, "ScrollBar1", Qt::Horizontal, {5, 22, 330, 17}, 0, 450, 225, 10);
    w.Edit1 = edit(w.Panel1, "Edit1", {342, 20, 62, 21});
    w.Label3 = label(w.Panel1, "Label3", {410, 23}, h, Qt::white);
    // Shown only until it has been captured into the turned heading beside the vertical bar.
    w.Label5 = label(w.Panel1, "Label5", {8, 46}, h, Qt::white);
    style::setBackground(w.Label5, style::kTeal);

    w.Panel8 = panel(client, "Panel8", {250, 23, 431, 61}, style::kMoneyGreen);
    w.Label18 = label(w.Panel8, "Label18", {8, 3}, h, Qt::black);
    w.RadioButton1 = new QRadioButton(w.Panel8);
    w.RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    w.RadioButton1->setGeometry(8, 20, 118, 19);
    w.RadioButton1->setFont(style::arial(12, true));
    w.RadioButton1->setChecked(true);
    w.RadioButton2 = new QRadioButton(w.Panel8);
    w.RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    w.RadioButton2->setGeometry(8, 39, 118, 19);
    w.RadioButton2->setFont(style::arial(12, true));
    w.Label6 = label(w.Panel8, "Label6", {132, 3}, h, Qt::black);
    w.Edit4 = edit(w.Panel8, "Edit4", {132, 22, 30, 21});
    w.Edit4->hide();
    w.Edit5 = edit(w.Panel8, "Edit5", {132, 24, 40, 21});
    w.UpDown1 = upDown(w.Panel8, "UpDown1", {173, 24, 17, 21}, 0, 10, 3);
    w.Edit9 = edit(w.Panel8, "Edit9", {200, 24, 224, 24});
    w.Edit9->setFont(style::arial(13, true));
    style::setTextColour(w.Edit9, Qt::red);

    w.Panel4 = panel(client, "Panel4", {16, 40, 233, 225}, style::kTeal);
    w.Image6 = picture(w.Panel4, "Image6", {31, 3, 170, 172});
    w.ScrollBar4 = scrollBar(w.Panel4, "ScrollBar4", Qt::Horizontal, {5, 179, 223, 17}, -180, 180, 0, 10);
    w.Edit3 = edit(w.Panel4, "Edit3", {76, 199, 56, 21});
    w.Label4 = label(w.Panel4, "Label4", {138, 202}, h, Qt::white);
}

void MainWindow::createLeftColumn(QWidget* client) {
    const QFont h = style::heading();
    w.Panel5 = panel(client, "Panel5", {16, 205, 233, 708}, style::kTeal);
    w.Button1 = button(w.Panel5, "Button1", {8, 70, 75, 25});
    w.Button1->hide();
    w.Button2 = button(w.Panel5, "Button2", {8, 100, 75, 25});
    w.Button2->hide();

    w.Panel21 = panel(w.Panel5, "Panel21", {4, 498, 225, 206}, style::kTeal);
    w.Label42 = label(w.Panel21, "Label42", {10, 5}, h, Qt::white);
    w.StringGrid3 = grid(w.Panel21, "StringGrid3", {14, 27, 196, 137}, 5, 3);
    w.Button5 = button(w.Panel21, "Button5", {14, 172, 60, 25});
    w.Button9 = button(w.Panel21, "Button9", {80, 172, 74, 25});

    w.Panel6 = panel(client, "Panel6", {25, 277, 137, 330}, style::kMoneyGreen);
    w.Label21 = label(w.Panel6, "Label21", {25, 8}, style::arial(12, true), Qt::black);
    w.Image4 = picture(w.Panel6, "Image4", {16, 34, 105, 287});

    w.Panel2 = panel(client, "Panel2", {172, 278, 74, 419}, style::kTeal);
    w.Image1 = picture(w.Panel2, "Image1", {5, 40, 25, 208});
    w.ScrollBar2 = scrollBar(w.Panel2, "ScrollBar2", Qt::Vertical, {40, 40, 17, 330}, 0, 450, 225, 1);
    w.Edit2 = edit(w.Panel2, "Edit2", {4, 382, 46, 21});
    w.Label11 = label(w.Panel2, "Label11", {53, 385}, h, Qt::white);
}

void MainWindow::createPages(QWidget* client) {
    w.PageControl1 = new QTabWidget(client);
    w.PageControl1->setObjectName(QStringLiteral("PageControl1"));
    w.PageControl1->setTabPosition(QTabWidget::South);
    w.PageControl1->setDocumentMode(true);
    w.TabSheet1 = new QWidget;
    w.TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    w.TabSheet1->setFixedSize(ViewGeometry::kTabWidth, ViewGeometry::kTabHeight);
    style::setBackground(w.TabSheet1, style::kMoneyGreen);
    w.TabSheet2 = new QWidget;
    w.TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    w.TabSheet2->setFixedSize(ViewGeometry::kTabWidth, ViewGeometry::kTabHeight);
    style::setBackground(w.TabSheet2, style::kMoneyGreen);
    w.PageControl1->addTab(w.TabSheet1, QString());
    w.PageControl1->addTab(w.TabSheet2, QString());
    w.PageControl1->tabBar()->setFont(style::heading());
    w.PageControl1->tabBar()->setExpanding(false);
    // Pages without a frame: the room's client area is exactly the page, the tabs lie below it.
    w.PageControl1->setFixedSize(ViewGeometry::kTabWidth, ViewGeometry::kTabHeight + 28);
    w.PageControl1->move(254, 110);

    createRoomPage();
    createDataPage();
}

void MainWindow::createRoomPage() {
    QWidget* page = w.TabSheet1;
    w.Image3 = picture(page, "Image3",
                       {ViewGeometry::kLeft, ViewGeometry::kTop, ViewGeometry::kViewWidth, ViewGeometry::kViewHeight});

    // A small key of the tissue colours in the corner of the room, clear of the patient; its
    // captions are fixed, like the units.
    const QFont small = style::arial(12, true);
    w.Shape2 = shape(page, "Shape2", {14, 704, 30, 12}, QColor(255, 127, 39));
    w.Label7 = label(page, "Label7", {50, 701}, small, Qt::black, QStringLiteral("Tumor"));
    w.Shape3 = shape(page, "Shape3", {14, 724, 30, 12}, QColor(34, 177, 76));
    w.Label8 = label(page, "Label8", {50, 721}, small, Qt::black, QStringLiteral("OAR"));
    w.Shape4 = shape(page, "Shape4", {14, 744, 30, 12}, QColor(128, 128, 128));
    w.Label9 = label(page, "Label9", {50, 741}, small, Qt::black, QStringLiteral("Other"));

    createProfileCharts();

    w.Panel15 = panel(page, "Panel15", {282, 629, 423, 45}, style::kTeal);
    const QFont cap = style::arial(13, true);
    label(w.Panel15, "Panel15XCaption", {8, 14}, cap, Qt::white, QStringLiteral("X = "));
    w.Edit13 = edit(w.Panel15, "Edit13", {40, 11, 62, 22});
    label(w.Panel15, "Panel15XUnit", {106, 14}, cap, Qt::white, QStringLiteral("cm"));
    label(w.Panel15, "Panel15YCaption", {140, 14}, cap, Qt::white, QStringLiteral("y = "));
    w.Edit15 = edit(w.Panel15, "Edit15", {172, 11, 62, 22});
    label(w.Panel15, "Panel15YUnit", {238, 14}, cap, Qt::white, QStringLiteral("cm"));
    w.Label28 = label(w.Panel15, "Label28", {270, 14}, cap, Qt::white);
    w.Edit14 = edit(w.Panel15, "Edit14", {322, 11, 70, 22});
    w.Edit14->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    label(w.Panel15, "Panel15DoseUnit", {396, 14}, cap, Qt::white, QStringLiteral("Gy"));
    for (QFrame* p : {w.Panel13, w.Panel14, w.Panel15}) p->hide();
}

void MainWindow::createProfileCharts() {
    QWidget* page = w.TabSheet1;
    const QPen red(Qt::red, 1);

    w.Panel13 = panel(page, "Panel13", {200, 9, 513, 192}, style::kTeal);
    QChart* chart1 = plainChart();
    chart1->setTitle(QStringLiteral("Vízszintes dósieloszlás"));
    chart1->setTitleFont(style::arial(12, true));
    chart1->setMargins(QMargins(4, 2, 8, 2));
    w.Series1 = new QLineSeries;
    w.Series1->setObjectName(QStringLiteral("Series1"));
    w.Series1->setPen(red);
    for (int x = -18; x <= 18; ++x) w.Series1->append(x, 0);
    chart1->addSeries(w.Series1);
    w.Chart1Bottom = new QValueAxis;
    w.Chart1Bottom->setRange(-18, 18);
    w.Chart1Bottom->setTickCount(7);
    w.Chart1Bottom->setLabelFormat(QStringLiteral("%.0f"));
    w.Chart1Left = new QValueAxis;
    w.Chart1Left->setRange(0, 1);
    w.Chart1Left->setLabelFormat(QStringLiteral("%.4g"));
    for (QValueAxis* a : {w.Chart1Bottom, w.Chart1Left}) a->setLabelsFont(style::arial(10));
    chart1->addAxis(w.Chart1Bottom, Qt::AlignBottom);
    chart1->addAxis(w.Chart1Left, Qt::AlignLeft);
    w.Series1->attachAxis(w.Chart1Bottom);
    w.Series1->attachAxis(w.Chart1Left);
    w.Chart1 = new ChartView(chart1, w.Panel13);
    w.Chart1->setObjectName(QStringLiteral("Chart1"));
    w.Chart1->setGeometry(6, 7, 500, 178);
    w.Shape1 = shape(w.Chart1->viewport(), "Shape1", {0, 20, 2, 125}, Qt::blue);

    w.Panel14 = panel(page, "Panel14", {ViewGeometry::kCentreX + 231 + 50, ViewGeometry::kCentreY - 548 / 2, 186, 548},
                      style::kTeal);
    QChart* chart2 = plainChart();
    chart2->setTitle(QStringLiteral("Függőleges dóziseloszlás"));
    chart2->setTitleFont(style::arial(11, true));
    chart2->setMargins(QMargins(2, 2, 2, 2));
    w.Series2 = new QLineSeries;
    w.Series2->setObjectName(QStringLiteral("Series2"));
    w.Series2->setPen(red);
    w.Series2->setPointsVisible(true);
    w.Series2->setMarkerSize(2);
    chart2->addSeries(w.Series2);
    w.Chart2Bottom = new QValueAxis;
    w.Chart2Bottom->setReverse(true);
    w.Chart2Bottom->setRange(0, 1);
    w.Chart2Bottom->setTickCount(3);
    w.Chart2Bottom->setLabelFormat(QStringLiteral("%.3g"));
    w.Chart2Left = new QValueAxis;
    w.Chart2Left->setRange(-18, 18);
    w.Chart2Left->setVisible(false);
    w.Chart2Right = new QValueAxis;
    w.Chart2Right->setRange(-18, 18);
    w.Chart2Right->setTickCount(7);
    w.Chart2Right->setLabelFormat(QStringLiteral("%.0f"));
    for (QValueAxis* a : {w.Chart2Bottom, w.Chart2Right}) a->setLabelsFont(style::arial(10));
    chart2->addAxis(w.Chart2Bottom, Qt::AlignBottom);
    chart2->addAxis(w.Chart2Left, Qt::AlignLeft);
    chart2->addAxis(w.Chart2Right, Qt::AlignRight);
    w.Series2->attachAxis(w.Chart2Bottom);
    w.Series2->attachAxis(w.Chart2Right);
    // The profile line is drawn over the plot area after each draw (DrawVerticalProfile); the
    // series carries the points and the ranges, and would only show through at the plot's edge.
    w.Series2->setVisible(false);
    w.Chart2 = new ChartView(chart2, w.Panel14);
    w.Chart2->setObjectName(QStringLiteral("Chart2"));
    w.Chart2->setGeometry(9, 6, 168, 535);
    w.Shape5 = shape(w.Chart2->viewport(), "Shape5", {0, 0, 139, 2}, Qt::blue);
}

void MainWindow::createDataPage() {
    QWidget* page = w.TabSheet2;
    const QFont h = style::heading();

    w.Panel16 = panel(page, "Panel16", {10, 10, 625, 356}, style::kTeal);
    w.Label34 = label(w.Panel16, "Label34", {10, 7}, h, Qt::white);
    w.StringGrid2 = grid(w.Panel16, "StringGrid2", {8, 30, 609, 280}, 2, 8);
    w.StringGrid2->setColumnWidth(0, 130);
    w.StringGrid2->setColumnWidth(6, 70);
    w.StringGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w.Button8 = button(w.Panel16, "Button8", {8, 320, 230, 27});
    w.Label43 = label(w.Panel16, "Label43", {250, 325}, h, Qt::white);
    w.Edit16 = edit(w.Panel16, "Edit16", {292, 322, 325, 23});

    w.Panel19 = panel(page, "Panel19", {10, 10, 625, 356}, style::kTeal);
    QChart* chart3 = plainChart();
    chart3->setBackgroundBrush(Qt::white);
    auto* bottom3 = new QValueAxis;
    bottom3->setObjectName(QStringLiteral("Chart3Bottom"));
    bottom3->setRange(0, 100);
    auto* left3 = new QValueAxis;
    left3->setObjectName(QStringLiteral("Chart3Left"));
    chart3->addAxis(bottom3, Qt::AlignBottom);
    chart3->addAxis(left3, Qt::AlignLeft);
    for (int r = 0; r < 5; ++r) {
        auto* upper = new QLineSeries(chart3);
        auto* area = new QAreaSeries(upper);
        area->setObjectName(QStringLiteral("Series%1").arg(3 + r));
        area->setBrush(Qt::red);
        area->setPen(QPen(Qt::red));
        chart3->addSeries(area);
        area->attachAxis(bottom3);
        area->attachAxis(left3);
        w.Series3to7[std::size_t(r)] = area;
    }
    auto* criterion = new QScatterSeries;
    criterion->setObjectName(QStringLiteral("Series8"));
    criterion->setColor(Qt::green);
    criterion->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    criterion->setMarkerSize(1);
    chart3->addSeries(criterion);
    criterion->attachAxis(bottom3);
    criterion->attachAxis(left3);
    w.Series8 = criterion;
    w.Chart3Bottom = bottom3;
    w.Chart3Left = left3;
    w.Chart3 = new ChartView(chart3, w.Panel19);
    w.Chart3->setObjectName(QStringLiteral("Chart3"));
    w.Chart3->setGeometry(15, 8, 595, 306);
    w.Shape10 = shape(w.Chart3->viewport(), "Shape10", {0, 6, 2, 289}, Qt::black);
    w.Shape11 = shape(w.Chart3->viewport(), "Shape11", {14, 0, 571, 2}, Qt::black);
    w.Button20 = button(w.Panel19, "Button20", {275, 322, 75, 25});
    // The shown region's criterion and verdict, either side of the close button.
    w.CriterionLabel = label(w.Panel19, "CriterionLabel", {15, 316}, style::arial(11, true), Qt::white);
    w.CriterionLabel->setFixedSize(255, 36);
    w.CriterionLabel->setWordWrap(true);
    w.VerdictLabel = label(w.Panel19, "VerdictLabel", {358, 316}, style::arial(11, true), Qt::white);
    w.VerdictLabel->setFixedSize(255, 36);
    w.VerdictLabel->setWordWrap(true);
    w.Panel19->hide();

    w.Panel17 = panel(page, "Panel17", {10, 380, 625, 210}, style::kTeal);
    w.Label35 = label(w.Panel17, "Label35", {10, 7}, h, Qt::white);
    w.Mutasd = button(w.Panel17, "Mutasd", {415, 4, 200, 25});
    w.StringGrid1 = grid(w.Panel17, "StringGrid1", {8, 34, 579, 150}, 6, 5);
    w.StringGrid1->horizontalHeader()->setDefaultSectionSize(115);
    w.StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QFrame* p : {w.Panel17, w.Panel19}) {
        p->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(p, &QWidget::customContextMenuRequested, this,
                [this, p](const QPoint& at) { w.PopupMenu1->popup(p->mapToGlobal(at)); });
    }

    w.Panel18 = panel(page, "Panel18", {660, 10, 270, 420}, style::kTeal);
    w.Label36 = label(w.Panel18, "Label36", {18, 7}, h, Qt::white);
    w.Image7 = picture(w.Panel18, "Image7", {18, 32, 233, 232});
    // Tumours, organs at risk, other tissues and cavities, top to bottom.
    const int keyTop = 276;
    w.Shape6 = shape(w.Panel18, "Shape6", {18, keyTop, 17, 17}, QColor(255, 127, 39));
    w.Label37 = label(w.Panel18, "Label37", {44, keyTop}, h, Qt::white);
    w.Shape7 = shape(w.Panel18, "Shape7", {18, keyTop + 30, 17, 17}, QColor(34, 177, 76));
    w.Label38 = label(w.Panel18, "Label38", {44, keyTop + 30}, h, Qt::white);
    w.Shape9 = shape(w.Panel18, "Shape9", {18, keyTop + 60, 17, 17}, QColor(128, 128, 128));
    w.Label40 = label(w.Panel18, "Label40", {44, keyTop + 60}, h, Qt::white);
    w.Shape8 = shape(w.Panel18, "Shape8", {18, keyTop + 90, 17, 17}, Qt::black);
    w.Label39 = label(w.Panel18, "Label39", {44, keyTop + 90}, h, Qt::white);
}

void MainWindow::createRightColumn(QWidget* client) {
    const QFont h = style::heading();
    w.Panel7 = panel(client, "Panel7", {1208, 13, 233, 879}, style::kTeal);

    w.Panel10 = panel(w.Panel7, "Panel10", {4, 4, 225, 262}, style::kTeal);
    w.Label19 = label(w.Panel10, "Label19", {10, 5}, h, Qt::white);
    w.ListBox1 = new ListBox(w.Panel10);
    w.ListBox1->setObjectName(QStringLiteral("ListBox1"));
    w.ListBox1->setGeometry(8, 27, 209, 62);
    w.ListBox1->setFont(style::arial(13, true));
    w.Label10 = label(w.Panel10, "Label10", {10, 99}, h, Qt::white);
    w.Edit6 = edit(w.Panel10, "Edit6", {90, 96, 40, 21});
    w.UpDown2 = upDown(w.Panel10, "UpDown2", {131, 96, 17, 21}, 5, 30, 5);
    w.Label20 = label(w.Panel10, "Label20", {154, 99}, h, Qt::white, QStringLiteral("mm"));

    w.Panel11 = panel(w.Panel10, "Panel11", {4, 124, 217, 134}, style::kTeal);
    w.Label24 = label(w.Panel11, "Label24", {6, 5}, h, Qt::white);
    w.ScrollBar3 = scrollBar(w.Panel11, "ScrollBar3", Qt::Horizontal, {6, 27, 205, 17}, 50, 240, 150, 10);
    w.Edit10 = edit(w.Panel11, "Edit10", {6, 50, 50, 21});
    w.Label25 = label(w.Panel11, "Label25", {60, 53}, h, Qt::white, QStringLiteral("MeV "));
    // The energy spread stays hidden: only a loaded program step sets it.
    w.Label22 = label(w.Panel11, "Label22", {6, 78}, h, Qt::white);
    w.Label23 = label(w.Panel11, "Label23", {6, 94}, h, Qt::white);
    w.Edit11 = edit(w.Panel11, "Edit11", {6, 110, 30, 21});
    w.UpDown4 = upDown(w.Panel11, "UpDown4", {37, 110, 17, 21}, 0, 4, 2);
    w.Edit12 = edit(w.Panel11, "Edit12", {60, 110, 40, 21});
    w.Label26 = label(w.Panel11, "Label26", {104, 113}, h, Qt::white, QStringLiteral("%"));
    for (QWidget* hidden :
         {static_cast<QWidget*>(w.Label22), static_cast<QWidget*>(w.Label23), static_cast<QWidget*>(w.Edit11),
          static_cast<QWidget*>(w.UpDown4), static_cast<QWidget*>(w.Edit12), static_cast<QWidget*>(w.Label26)})
        hidden->hide();
    w.Panel11->hide();

    w.Panel9 = panel(w.Panel7, "Panel9", {4, 270, 225, 286}, style::kTeal);
    w.Label41 = label(w.Panel9, "Label41", {10, 5}, h, Qt::white);
    w.Label14 = label(w.Panel9, "Label14", {10, 31}, h, Qt::white);
    w.Edit7 = edit(w.Panel9, "Edit7", {122, 28, 40, 21});
    w.UpDown3 = upDown(w.Panel9, "UpDown3", {163, 28, 17, 21}, 0, 100, 0);
    w.Label16 = label(w.Panel9, "Label16", {186, 31}, h, Qt::white);
    w.Label15 = label(w.Panel9, "Label15", {10, 59}, h, Qt::white);
    w.Edit8 = edit(w.Panel9, "Edit8", {122, 56, 40, 21});
    w.Label17 = label(w.Panel9, "Label17", {186, 59}, h, Qt::white);
    w.BitBtn1 = commandButton(w.Panel9, "BitBtn1", {8, 86, 209, 38});
    w.Bevel1 = new QFrame(w.Panel9);
    w.Bevel1->setObjectName(QStringLiteral("Bevel1"));
    w.Bevel1->setGeometry(30, 131, 166, 149);
    w.Bevel1->setFrameShape(QFrame::Box);
    w.Bevel1->setFrameShadow(QFrame::Sunken);
    w.Image5 = picture(w.Panel9, "Image5", {33, 135, 160, 141});
    w.Image5->hide();

    w.Panel12 = panel(w.Panel7, "Panel12", {4, 560, 225, 232}, style::kTeal);
    w.Label33 = label(w.Panel12, "Label33", {10, 5}, h, Qt::white);
    w.Button4 = button(w.Panel12, "Button4", {8, 28, 209, 25});
    w.Button3 = button(w.Panel12, "Button3", {8, 57, 209, 25});
    w.BitBtn2 = commandButton(w.Panel12, "BitBtn2", {8, 86, 209, 38});
    w.StopProgramButton = commandButton(w.Panel12, "StopProgramButton", w.BitBtn2->geometry());
    w.StopProgramButton->hide();
    w.Panel22 = panel(w.Panel12, "Panel22", {8, 130, 209, 94}, style::kTeal);
    w.Label44 = label(w.Panel22, "Label44", {8, 5}, h, Qt::white);
    w.Button7 = button(w.Panel22, "Button7", {6, 30, 197, 25});
    w.Button6 = button(w.Panel22, "Button6", {6, 60, 197, 25});

    w.Panel20 = panel(w.Panel7, "Panel20", {4, 796, 225, 79}, style::kTeal);
    w.BitBtn3 = commandButton(w.Panel20, "BitBtn3", {8, 14, 209, 50});
}

}  // namespace beamlab
