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

#include "core/physics/TissueClasses.h"
#include "gui/ChartView.h"
#include "gui/ListBox.h"
#include "gui/MainWindow.h"
#include "gui/ScrollBar.h"
#include "gui/Style.h"
#include "gui/UpDown.h"
#include "gui/help/PictureBox.h"

namespace beamlab {
namespace {

// Builds the main window's whole widget tree once, at fixed pixel positions. Helpers in the
// anonymous namespace each create one kind of control, giving it an object name, a geometry, and a
// font or colour. The MainWindow create methods place these controls into panels, pages, menus and
// charts, and store them in w for the rest of the window's code. createControls sets up the window
// and runs the menu, top band, left column, pages and right column builders in order, then raises
// the panels that lie over the bands. Many captions and button texts are left empty here; only
// units, the room key, chart titles and a few menu entries get fixed text.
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

// The label is sized to the caption given here. A label created empty and filled later does not
// grow by itself, which is why criterionLabel and verdictLabel are given fixed, word-wrapped
// sizes.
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

// Read-only fields take no focus, so keyboard focus skips display-only fields; an editable field
// takes strong focus. Every call in this file uses the read-only default.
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

// The command buttons (start irradiation, run, stop, evaluate) share the large command font and
// red text.
QPushButton* commandButton(QWidget* parent, const char* name, QRect r) {
    QPushButton* b = button(parent, name, r);
    b->setFont(style::commandButton());
    style::setTextColour(b, Qt::red);
    return b;
}

// The value is set after the range, so a starting position such as 225 on a 0 to 450 bar is not
// clamped by whatever range the bar had before.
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

// The two arrows split the height, and an odd height gives the spare pixel to the lower arrow: a
// height of 21 gives 10 for the upper arrow and 11 for the lower one.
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

// A plain coloured frame with no frame shape, used for the key swatches and for the marker lines
// drawn over the charts.
QFrame* shape(QWidget* parent, const char* name, QRect r, const QColor& colour) {
    auto* s = new QFrame(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setGeometry(r);
    style::setBackground(s, colour);
    return s;
}

// Both headers are hidden, rows default to 24 px and columns to 60 px; callers override widths
// where a column needs more room.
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

/// A region's colour as the patient picture paints it.
QColor regionColour(Region region) {
    // The region's value indexes the colour table directly, so it must be a valid region.
    const RegionColour& c = kRegionColours[std::size_t(region)];
    return QColor(c.r, c.g, c.b);
}

// The swatches read the same table the patient picture paints with, so the keys match the tissue
// on screen.
const QColor kTumourColour = regionColour(kTumour1);
const QColor kOrganAtRiskColour = regionColour(kOrganAtRisk1);
/// Other tissue is any colour the regions do not use; the keys show it in grey.
const QColor kOtherTissueColour(128, 128, 128);

/// A chart without legend, animation or rounded corners, as every chart of the window is.
QChart* plainChart() {
    // Each chart built here starts from this, and only titles, margins, backgrounds and axes are
    // added per chart.
    auto* c = new QChart;
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    c->setAnimationOptions(QChart::NoAnimation);
    return c;
}

}  // namespace

void MainWindow::createControls() {
    setObjectName(QStringLiteral("MainWindow"));
    // Every geometry in this file is absolute, so the window's size is fixed to match: 1462 by 985
    // px.
    setFixedSize(1462, 985);
    setFont(style::arial(11));
    style::setBackground(this, style::kMoneyGreen);
    setWindowTitle(QStringLiteral("BeamLab"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    style::setBackground(client, style::kMoneyGreen);
    setCentralWidget(client);

    // The order is fixed by the data: later builders place widgets on panels that earlier builders
    // created.
    createMenus();
    createTopBand(client);
    createLeftColumn(client);
    createPages(client);
    createRightColumn(client);

    // Overlapping regions: the angle, legend, crosshair and display panels lie over the bands.
    w.anglePanel->raise();
    w.legendPanel->raise();
    w.crossYPanel->raise();
    w.displayPanel->raise();
}

void MainWindow::createMenus() {
    QMenuBar* bar = menuBar();
    // A non-native menu bar stays inside the window even on platforms whose menus usually sit in a
    // global bar.
    bar->setNativeMenuBar(false);
    // With a null menu, the action goes straight onto the menu bar as a top-level entry, as
    // newPatientAction and menuBarExitAction do.
    auto action = [this](QMenu* menu, const char* name, const QString& caption = QString()) {
        QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // The bar keeps the order of creation: File, the jury menu, the new-patient entry, the help
    // menu, then the exit entry.
    w.fileMenu = bar->addMenu(QStringLiteral("File"));
    w.fileMenu->setObjectName(QStringLiteral("fileMenu"));
    w.fileMenu->menuAction()->setObjectName(QStringLiteral("fileMenuEntry"));
    w.loadProgramAction = action(w.fileMenu, "loadProgramAction");
    w.saveProgramAction = action(w.fileMenu, "saveProgramAction");
    w.saveEvaluationAction = action(w.fileMenu, "saveEvaluationAction");
    w.fileMenu->addSeparator();
    w.exitAction = action(w.fileMenu, "exitAction");

    w.juryMenu = bar->addMenu(QStringLiteral("Zsűri"));
    w.juryMenu->setObjectName(QStringLiteral("juryMenu"));
    w.juryMenu->menuAction()->setObjectName(QStringLiteral("juryMenuEntry"));
    w.juryLoadProgramAction = action(w.juryMenu, "juryLoadProgramAction", QStringLiteral("Betöltés"));
    w.juryMenu->addSeparator();
    w.scoreAllAction = action(w.juryMenu, "scoreAllAction");
    w.findPlanAction = action(w.juryMenu, "findPlanAction");
    // The found plan can be kept: the program files' save, which the jury has no File menu for.
    w.juryMenu->addAction(w.saveProgramAction);
    // Exactly one of the two menus shows; the identification decides which.
    w.juryMenu->menuAction()->setVisible(false);

    // A bare action on the bar, placed between the jury menu and the help menu.
    w.newPatientAction = action(nullptr, "newPatientAction");

    // The help menu's title is empty here, like most action captions.
    w.helpMenu = bar->addMenu(QString());
    w.helpMenu->setObjectName(QStringLiteral("helpMenu"));
    w.helpMenu->menuAction()->setObjectName(QStringLiteral("helpMenuEntry"));
    w.aboutAction = action(w.helpMenu, "aboutAction");
    w.tasksHelpAction = action(w.helpMenu, "tasksHelpAction");
    w.manualHelpAction = action(w.helpMenu, "manualHelpAction");

    w.menuBarExitAction = action(nullptr, "menuBarExitAction");

    // One context menu is shared by the evaluation and histogram panels; createEvaluationPanel
    // pops it up at the click.
    w.evaluationContextMenu = new QMenu(this);
    w.evaluationContextMenu->setObjectName(QStringLiteral("evaluationContextMenu"));
    w.saveHistogramsAction =
        action(w.evaluationContextMenu, "saveHistogramsAction", QStringLiteral("Histogramok mentése képként"));
}

void MainWindow::createTopBand(QWidget* client) {
    const QFont h = style::heading();
    // The title band spans x 16 to 1209 and y 12 to 96 of the client area; the display and angle
    // panels are separate client children placed over it.
    w.titleBand = panel(client, "titleBand", {16, 12, 1193, 84}, style::kTeal);
    w.angleHeading = label(w.titleBand, "angleHeading", {10, 6}, h, Qt::white);

    // The horizontal crosshair controls sit inside the title band, at its right end, without a
    // frame of their own.
    w.crossXPanel = panel(w.titleBand, "crossXPanel", {728, 13, 457, 66}, style::kTeal);
    w.crossXPanel->setFrameShape(QFrame::NoFrame);
    w.crossXHeading = label(w.crossXPanel, "crossXHeading", {8, 2}, h, Qt::white);
    // The crosshair range is 0 to 450, starting at the middle, 225; its page step is 10, against
    // the vertical bar's 1.
    w.crossXBar = scrollBar(w.crossXPanel, "crossXBar", Qt::Horizontal, {5, 22, 330, 17}, 0, 450, 225, 10);
    w.crossXEdit = edit(w.crossXPanel, "crossXEdit", {342, 20, 62, 21});
    w.crossXUnit = label(w.crossXPanel, "crossXUnit", {410, 23}, h, Qt::white);
    // Shown only until it has been captured into the turned heading beside the vertical bar.
    w.crossYHeadingText = label(w.crossXPanel, "crossYHeadingText", {8, 46}, h, Qt::white);
    // The teal background matches the panel under the label.
    style::setBackground(w.crossYHeadingText, style::kTeal);

    // At x 250 to 681 and y 23 to 84, this panel lies wholly inside the title band's area, which
    // is why it is raised in createControls.
    w.displayPanel = panel(client, "displayPanel", {250, 23, 431, 61}, style::kMoneyGreen);
    w.displayHeading = label(w.displayPanel, "displayHeading", {8, 3}, h, Qt::black);
    w.planningModeButton = new QRadioButton(w.displayPanel);
    w.planningModeButton->setObjectName(QStringLiteral("planningModeButton"));
    w.planningModeButton->setGeometry(8, 20, 118, 19);
    w.planningModeButton->setFont(style::arial(12, true));
    // Planning mode is the starting choice. Both radio buttons share displayPanel as parent, so
    // checking one unchecks the other.
    w.planningModeButton->setChecked(true);
    w.patientDoseModeButton = new QRadioButton(w.displayPanel);
    w.patientDoseModeButton->setObjectName(QStringLiteral("patientDoseModeButton"));
    w.patientDoseModeButton->setGeometry(8, 39, 118, 19);
    w.patientDoseModeButton->setFont(style::arial(12, true));
    w.visibilityHeading = label(w.displayPanel, "visibilityHeading", {132, 3}, h, Qt::black);
    w.visibilityStepEdit = edit(w.displayPanel, "visibilityStepEdit", {132, 22, 30, 21});
    // The step field is created and hidden at once; it sits almost where visibilityEdit does,
    // which is the field shown.
    w.visibilityStepEdit->hide();
    w.visibilityEdit = edit(w.displayPanel, "visibilityEdit", {132, 24, 40, 21});
    // Visibility runs from 0 to 10 and starts at 3.
    w.visibilityUpDown = upDown(w.displayPanel, "visibilityUpDown", {173, 24, 17, 21}, 0, 10, 3);
    w.statusEdit = edit(w.displayPanel, "statusEdit", {200, 24, 224, 24});
    w.statusEdit->setFont(style::arial(13, true));
    style::setTextColour(w.statusEdit, Qt::red);

    w.anglePanel = panel(client, "anglePanel", {16, 40, 233, 225}, style::kTeal);
    w.angleDial = picture(w.anglePanel, "angleDial", {31, 3, 170, 172});
    // The beam angle bar covers -180 to 180 degrees and starts at 0.
    w.angleBar = scrollBar(w.anglePanel, "angleBar", Qt::Horizontal, {5, 179, 223, 17}, -180, 180, 0, 10);
    w.angleEdit = edit(w.anglePanel, "angleEdit", {76, 199, 56, 21});
    w.angleUnit = label(w.anglePanel, "angleUnit", {138, 202}, h, Qt::white);
}

void MainWindow::createLeftColumn(QWidget* client) {
    const QFont h = style::heading();
    w.leftColumn = panel(client, "leftColumn", {16, 205, 233, 708}, style::kTeal);
    // These two buttons exist but stay hidden from the start.
    w.computeFieldButton = button(w.leftColumn, "computeFieldButton", {8, 70, 75, 25});
    w.computeFieldButton->hide();
    w.showDoseButton = button(w.leftColumn, "showDoseButton", {8, 100, 75, 25});
    w.showDoseButton->hide();

    // The filter panel fills the bottom of the left column, below the legend and the vertical
    // crosshair panels.
    w.filterPanel = panel(w.leftColumn, "filterPanel", {4, 498, 225, 206}, style::kTeal);
    w.filterHeading = label(w.filterPanel, "filterHeading", {10, 5}, h, Qt::white);
    // The filter grid has 5 rows and 3 columns at the grid helper's default sizes.
    w.filterGrid = grid(w.filterPanel, "filterGrid", {14, 27, 196, 137}, 5, 3);
    w.showFilterButton = button(w.filterPanel, "showFilterButton", {14, 172, 60, 25});
    w.clearFilterButton = button(w.filterPanel, "clearFilterButton", {80, 172, 74, 25});

    // At x 25 to 162 and y 277 to 607, the legend lies over the left column, so it is raised.
    w.legendPanel = panel(client, "legendPanel", {25, 277, 137, 330}, style::kMoneyGreen);
    w.legendCaption = label(w.legendPanel, "legendCaption", {25, 8}, style::arial(12, true), Qt::black);
    w.legendPicture = picture(w.legendPanel, "legendPicture", {16, 34, 105, 287});

    // At x 172 to 246 and y 278 to 697, the vertical crosshair panel also lies over the left
    // column.
    w.crossYPanel = panel(client, "crossYPanel", {172, 278, 74, 419}, style::kTeal);
    // A picture, not a label, holds the vertical heading; it shows the turned image of
    // crossYHeadingText.
    w.crossYHeading = picture(w.crossYPanel, "crossYHeading", {5, 40, 25, 208});
    // Same 0 to 450 range and 225 start as the horizontal bar, with a page step of 1.
    w.crossYBar = scrollBar(w.crossYPanel, "crossYBar", Qt::Vertical, {40, 40, 17, 330}, 0, 450, 225, 1);
    w.crossYEdit = edit(w.crossYPanel, "crossYEdit", {4, 382, 46, 21});
    w.crossYUnit = label(w.crossYPanel, "crossYUnit", {53, 385}, h, Qt::white);
}

void MainWindow::createPages(QWidget* client) {
    w.pages = new QTabWidget(client);
    w.pages->setObjectName(QStringLiteral("pages"));
    // The tabs sit below the pages, and document mode drops the tab widget's frame.
    w.pages->setTabPosition(QTabWidget::South);
    w.pages->setDocumentMode(true);
    w.roomPage = new QWidget;
    w.roomPage->setObjectName(QStringLiteral("roomPage"));
    // Both pages have the same fixed size from ViewGeometry, so switching tabs never changes the
    // layout.
    w.roomPage->setFixedSize(ViewGeometry::kTabWidth, ViewGeometry::kTabHeight);
    style::setBackground(w.roomPage, style::kMoneyGreen);
    w.dataPage = new QWidget;
    w.dataPage->setObjectName(QStringLiteral("dataPage"));
    w.dataPage->setFixedSize(ViewGeometry::kTabWidth, ViewGeometry::kTabHeight);
    style::setBackground(w.dataPage, style::kMoneyGreen);
    w.pages->addTab(w.roomPage, QString());
    w.pages->addTab(w.dataPage, QString());
    w.pages->tabBar()->setFont(style::heading());
    w.pages->tabBar()->setExpanding(false);
    // Pages without a frame: the room's client area is exactly the page, the tabs lie below it.
    w.pages->setFixedSize(ViewGeometry::kTabWidth, ViewGeometry::kTabHeight + 28);
    // Placed at 254, 110: right of the left column, which ends at x 249, and below the title band,
    // which ends at y 96. The 28 extra pixels in the line above hold the tab bar.
    w.pages->move(254, 110);

    createRoomPage();
    createDataPage();
}

void MainWindow::createRoomPage() {
    QWidget* page = w.roomPage;
    // The room view takes the view rectangle that ViewGeometry defines within the page.
    w.roomView =
        picture(page, "roomView",
                {ViewGeometry::kLeft, ViewGeometry::kTop, ViewGeometry::kViewWidth, ViewGeometry::kViewHeight});

    // A small key of the tissue colours in the corner of the room, clear of the patient; its
    // captions are fixed, like the units.
    const QFont small = style::arial(12, true);
    // The three swatches are 20 px apart, at y 704, 724 and 744, and each label sits 3 px higher
    // to line its text up with the swatch.
    w.roomTumourSwatch = shape(page, "roomTumourSwatch", {14, 704, 30, 12}, kTumourColour);
    w.roomTumourLabel = label(page, "roomTumourLabel", {50, 701}, small, Qt::black, QStringLiteral("Tumor"));
    w.roomOrganSwatch = shape(page, "roomOrganSwatch", {14, 724, 30, 12}, kOrganAtRiskColour);
    w.roomOrganLabel = label(page, "roomOrganLabel", {50, 721}, small, Qt::black, QStringLiteral("OAR"));
    w.roomOtherSwatch = shape(page, "roomOtherSwatch", {14, 744, 30, 12}, kOtherTissueColour);
    w.roomOtherLabel = label(page, "roomOtherLabel", {50, 741}, small, Qt::black, QStringLiteral("Other"));

    createProfileCharts();

    w.crossReadoutPanel = panel(page, "crossReadoutPanel", {282, 629, 423, 45}, style::kTeal);
    const QFont cap = style::arial(13, true);
    label(w.crossReadoutPanel, "readoutXCaption", {8, 14}, cap, Qt::white, QStringLiteral("X = "));
    w.readoutXEdit = edit(w.crossReadoutPanel, "readoutXEdit", {40, 11, 62, 22});
    label(w.crossReadoutPanel, "readoutXUnit", {106, 14}, cap, Qt::white, QStringLiteral("cm"));
    label(w.crossReadoutPanel, "readoutYCaption", {140, 14}, cap, Qt::white, QStringLiteral("y = "));
    w.readoutYEdit = edit(w.crossReadoutPanel, "readoutYEdit", {172, 11, 62, 22});
    label(w.crossReadoutPanel, "readoutYUnit", {238, 14}, cap, Qt::white, QStringLiteral("cm"));
    w.readoutDoseCaption = label(w.crossReadoutPanel, "readoutDoseCaption", {270, 14}, cap, Qt::white);
    w.readoutDoseEdit = edit(w.crossReadoutPanel, "readoutDoseEdit", {322, 11, 70, 22});
    // A fixed-width font keeps the dose digits in the same columns as the value changes.
    w.readoutDoseEdit->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    label(w.crossReadoutPanel, "readoutDoseUnit", {396, 14}, cap, Qt::white, QStringLiteral("Gy"));
    // The profile panels must exist before this line hides them, so createProfileCharts has to run
    // before it.
    for (QFrame* p : {w.horizontalProfilePanel, w.verticalProfilePanel, w.crossReadoutPanel}) p->hide();
}

void MainWindow::createProfileCharts() {
    createHorizontalProfile();
    createVerticalProfile();
}

void MainWindow::createHorizontalProfile() {
    QWidget* page = w.roomPage;
    const QPen red(Qt::red, 1);
    w.horizontalProfilePanel = panel(page, "horizontalProfilePanel", {200, 9, 513, 192}, style::kTeal);
    QChart* chart1 = plainChart();
    chart1->setTitle(QStringLiteral("Vízszintes dósieloszlás"));
    chart1->setTitleFont(style::arial(12, true));
    chart1->setMargins(QMargins(4, 2, 8, 2));
    w.horizontalProfileSeries = new QLineSeries;
    w.horizontalProfileSeries->setObjectName(QStringLiteral("horizontalProfileSeries"));
    w.horizontalProfileSeries->setPen(red);
    // The series starts with 37 points at zero dose, one for each whole position from -18 to 18.
    for (int x = -18; x <= 18; ++x) w.horizontalProfileSeries->append(x, 0);
    chart1->addSeries(w.horizontalProfileSeries);
    w.horizontalProfilePositionAxis = new QValueAxis;
    w.horizontalProfilePositionAxis->setRange(-18, 18);
    // Seven ticks over -18 to 18 put a label every 6: -18, -12, -6, 0, 6, 12, 18.
    w.horizontalProfilePositionAxis->setTickCount(7);
    w.horizontalProfilePositionAxis->setLabelFormat(QStringLiteral("%.0f"));
    w.horizontalProfileDoseAxis = new QValueAxis;
    w.horizontalProfileDoseAxis->setRange(0, 1);
    // %.4g keeps small doses readable without a fixed number of decimals.
    w.horizontalProfileDoseAxis->setLabelFormat(QStringLiteral("%.4g"));
    for (QValueAxis* a : {w.horizontalProfilePositionAxis, w.horizontalProfileDoseAxis})
        a->setLabelsFont(style::arial(10));
    chart1->addAxis(w.horizontalProfilePositionAxis, Qt::AlignBottom);
    chart1->addAxis(w.horizontalProfileDoseAxis, Qt::AlignLeft);
    // Both axes are added to the chart before the series attaches to them, because attachAxis
    // needs an axis the chart already holds.
    w.horizontalProfileSeries->attachAxis(w.horizontalProfilePositionAxis);
    w.horizontalProfileSeries->attachAxis(w.horizontalProfileDoseAxis);
    w.horizontalProfileChart = new ChartView(chart1, w.horizontalProfilePanel);
    w.horizontalProfileChart->setObjectName(QStringLiteral("horizontalProfileChart"));
    w.horizontalProfileChart->setGeometry(6, 7, 500, 178);
    w.horizontalProfileMarker =
        shape(w.horizontalProfileChart->viewport(), "horizontalProfileMarker", {0, 20, 2, 125}, Qt::blue);
}

void MainWindow::createVerticalProfile() {
    QWidget* page = w.roomPage;
    const QPen red(Qt::red, 1);
    // The panel's left edge is 281 px right of the view centre, and its 548 px height is centred
    // on kCentreY, so its top is kCentreY minus 274.
    w.verticalProfilePanel =
        panel(page, "verticalProfilePanel",
              {ViewGeometry::kCentreX + 231 + 50, ViewGeometry::kCentreY - 548 / 2, 186, 548}, style::kTeal);
    QChart* chart2 = plainChart();
    chart2->setTitle(QStringLiteral("Függőleges dóziseloszlás"));
    chart2->setTitleFont(style::arial(11, true));
    chart2->setMargins(QMargins(2, 2, 2, 2));
    w.verticalProfileSeries = new QLineSeries;
    w.verticalProfileSeries->setObjectName(QStringLiteral("verticalProfileSeries"));
    w.verticalProfileSeries->setPen(red);
    w.verticalProfileSeries->setPointsVisible(true);
    w.verticalProfileSeries->setMarkerSize(2);
    chart2->addSeries(w.verticalProfileSeries);
    w.verticalProfileDoseAxis = new QValueAxis;
    // The dose runs along the bottom, reversed, so dose grows towards the left.
    w.verticalProfileDoseAxis->setReverse(true);
    w.verticalProfileDoseAxis->setRange(0, 1);
    w.verticalProfileDoseAxis->setTickCount(3);
    w.verticalProfileDoseAxis->setLabelFormat(QStringLiteral("%.3g"));
    // This axis is added on the left but hidden, and the series is not attached to it.
    w.verticalProfileLeftAxis = new QValueAxis;
    w.verticalProfileLeftAxis->setRange(-18, 18);
    w.verticalProfileLeftAxis->setVisible(false);
    w.verticalProfilePositionAxis = new QValueAxis;
    w.verticalProfilePositionAxis->setRange(-18, 18);
    // The position axis on the right has the same seven ticks every 6, from -18 to 18, as the
    // horizontal chart.
    w.verticalProfilePositionAxis->setTickCount(7);
    w.verticalProfilePositionAxis->setLabelFormat(QStringLiteral("%.0f"));
    for (QValueAxis* a : {w.verticalProfileDoseAxis, w.verticalProfilePositionAxis}) a->setLabelsFont(style::arial(10));
    chart2->addAxis(w.verticalProfileDoseAxis, Qt::AlignBottom);
    chart2->addAxis(w.verticalProfileLeftAxis, Qt::AlignLeft);
    chart2->addAxis(w.verticalProfilePositionAxis, Qt::AlignRight);
    w.verticalProfileSeries->attachAxis(w.verticalProfileDoseAxis);
    // The series puts dose on x and position on the right-hand y axis.
    w.verticalProfileSeries->attachAxis(w.verticalProfilePositionAxis);
    // The profile line is drawn over the plot area after each draw (paintVerticalProfile); the
    // series carries the points and the ranges, and would only show through at the plot's edge.
    w.verticalProfileSeries->setVisible(false);
    w.verticalProfileChart = new ChartView(chart2, w.verticalProfilePanel);
    w.verticalProfileChart->setObjectName(QStringLiteral("verticalProfileChart"));
    w.verticalProfileChart->setGeometry(9, 6, 168, 535);
    w.verticalProfileMarker =
        shape(w.verticalProfileChart->viewport(), "verticalProfileMarker", {0, 0, 139, 2}, Qt::blue);
}

void MainWindow::createDataPage() {
    QWidget* page = w.dataPage;
    // The histogram panel is created after the program panel and in the same rectangle, so when
    // shown it lies over the program panel; it starts hidden.
    createProgramPanel(page);
    createHistogramPanel(page);
    createEvaluationPanel(page);
    createColourKeyPanel(page);
}

void MainWindow::createProgramPanel(QWidget* page) {
    const QFont h = style::heading();
    w.programPanel = panel(page, "programPanel", {10, 10, 625, 356}, style::kTeal);
    w.programHeading = label(w.programPanel, "programHeading", {10, 7}, h, Qt::white);
    // The program grid starts with 2 rows and 8 columns.
    w.programGrid = grid(w.programPanel, "programGrid", {8, 30, 609, 280}, 2, 8);
    // Column 0 is 130 px and column 6 is 70 px; the others keep the grid's 60 px default.
    w.programGrid->setColumnWidth(0, 130);
    w.programGrid->setColumnWidth(6, 70);
    w.programGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole rows are selected and no cell can be edited in place.
    w.programGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w.loadStepButton = button(w.programPanel, "loadStepButton", {8, 320, 230, 27});
    w.programFileCaption = label(w.programPanel, "programFileCaption", {250, 325}, h, Qt::white);
    // juryLoadFile and planSearchDone write the program's file name, its failure text or the
    // unsaved-plan note into this field.
    w.programFileEdit = edit(w.programPanel, "programFileEdit", {292, 322, 325, 23});
}

void MainWindow::createHistogramPanel(QWidget* page) {
    // Same rectangle as the program panel, which this panel covers when it is shown.
    w.histogramPanel = panel(page, "histogramPanel", {10, 10, 625, 356}, style::kTeal);
    QChart* chart3 = plainChart();
    chart3->setBackgroundBrush(Qt::white);
    auto* bottom3 = new QValueAxis;
    bottom3->setObjectName(QStringLiteral("histogramVolumeAxis"));
    // Volume runs from 0 to 100 on the bottom axis; the dose axis gets no range here.
    bottom3->setRange(0, 100);
    auto* left3 = new QValueAxis;
    left3->setObjectName(QStringLiteral("histogramDoseAxis"));
    chart3->addAxis(bottom3, Qt::AlignBottom);
    chart3->addAxis(left3, Qt::AlignLeft);
    // Five red area series, each filled under its own line series, are kept in histogramSeries by
    // index.
    for (int r = 0; r < 5; ++r) {
        // The line series is parented to the chart, so it is destroyed along with it.
        auto* upper = new QLineSeries(chart3);
        auto* area = new QAreaSeries(upper);
        area->setObjectName(QStringLiteral("histogramSeries%1").arg(r));
        area->setBrush(Qt::red);
        area->setPen(QPen(Qt::red));
        chart3->addSeries(area);
        area->attachAxis(bottom3);
        area->attachAxis(left3);
        w.histogramSeries[std::size_t(r)] = area;
    }
    // The criterion is one green square marker of size 1, on the same two axes as the areas.
    auto* criterion = new QScatterSeries;
    criterion->setObjectName(QStringLiteral("criterionPoint"));
    criterion->setColor(Qt::green);
    criterion->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    criterion->setMarkerSize(1);
    chart3->addSeries(criterion);
    criterion->attachAxis(bottom3);
    criterion->attachAxis(left3);
    w.criterionPoint = criterion;
    w.histogramVolumeAxis = bottom3;
    w.histogramDoseAxis = left3;
    w.histogramChart = new ChartView(chart3, w.histogramPanel);
    w.histogramChart->setObjectName(QStringLiteral("histogramChart"));
    w.histogramChart->setGeometry(15, 8, 595, 306);
    // The two criterion lines are black strips in the viewport's pixels: a vertical one 2 px wide
    // and a horizontal one 2 px tall.
    w.criterionVolumeLine = shape(w.histogramChart->viewport(), "criterionVolumeLine", {0, 6, 2, 289}, Qt::black);
    w.criterionDoseLine = shape(w.histogramChart->viewport(), "criterionDoseLine", {14, 0, 571, 2}, Qt::black);
    // At x 275 to 350 in the 625 px wide panel, the button is centred near x 312.
    w.hideHistogramButton = button(w.histogramPanel, "hideHistogramButton", {275, 322, 75, 25});
    // The shown region's criterion and verdict, either side of the close button.
    w.criterionLabel = label(w.histogramPanel, "criterionLabel", {15, 316}, style::arial(11, true), Qt::white);
    // The two labels take x 15 to 270 and x 358 to 613, on either side of the button. Their fixed
    // height and word wrap let a caption run onto a second line.
    w.criterionLabel->setFixedSize(255, 36);
    w.criterionLabel->setWordWrap(true);
    w.verdictLabel = label(w.histogramPanel, "verdictLabel", {358, 316}, style::arial(11, true), Qt::white);
    w.verdictLabel->setFixedSize(255, 36);
    w.verdictLabel->setWordWrap(true);
    w.histogramPanel->hide();
}

void MainWindow::createEvaluationPanel(QWidget* page) {
    const QFont h = style::heading();
    w.evaluationPanel = panel(page, "evaluationPanel", {10, 380, 625, 210}, style::kTeal);
    w.evaluationHeading = label(w.evaluationPanel, "evaluationHeading", {10, 7}, h, Qt::white);
    w.showHistogramButton = button(w.evaluationPanel, "showHistogramButton", {415, 4, 200, 25});
    // Five columns of 115 px take 575 of the grid's 579 px.
    w.evaluationGrid = grid(w.evaluationPanel, "evaluationGrid", {8, 34, 579, 150}, 6, 5);
    w.evaluationGrid->horizontalHeader()->setDefaultSectionSize(115);
    w.evaluationGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.evaluationGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both panels use the custom policy, so a right-click pops up the shared menu at the clicked
    // point, mapped to screen coordinates.
    for (QFrame* p : {w.evaluationPanel, w.histogramPanel}) {
        p->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(p, &QWidget::customContextMenuRequested, this,
                [this, p](const QPoint& at) { w.evaluationContextMenu->popup(p->mapToGlobal(at)); });
    }
}

void MainWindow::createColourKeyPanel(QWidget* page) {
    const QFont h = style::heading();
    w.colourKeyPanel = panel(page, "colourKeyPanel", {660, 10, 270, 420}, style::kTeal);
    w.colourKeyHeading = label(w.colourKeyPanel, "colourKeyHeading", {18, 7}, h, Qt::white);
    w.tissueKeyPicture = picture(w.colourKeyPanel, "tissueKeyPicture", {18, 32, 233, 232});
    // Tumours, organs at risk, other tissues and cavities, top to bottom.
    const int keyTop = 276;
    // The key rows are 30 px apart, starting at keyTop: 276, 306, 336 and 366.
    w.tumourKeySwatch = shape(w.colourKeyPanel, "tumourKeySwatch", {18, keyTop, 17, 17}, kTumourColour);
    w.tumourKeyLabel = label(w.colourKeyPanel, "tumourKeyLabel", {44, keyTop}, h, Qt::white);
    w.organKeySwatch = shape(w.colourKeyPanel, "organKeySwatch", {18, keyTop + 30, 17, 17}, kOrganAtRiskColour);
    w.organKeyLabel = label(w.colourKeyPanel, "organKeyLabel", {44, keyTop + 30}, h, Qt::white);
    w.otherKeySwatch = shape(w.colourKeyPanel, "otherKeySwatch", {18, keyTop + 60, 17, 17}, kOtherTissueColour);
    w.otherKeyLabel = label(w.colourKeyPanel, "otherKeyLabel", {44, keyTop + 60}, h, Qt::white);
    // Cavities are keyed in plain black rather than from the region table.
    w.cavityKeySwatch = shape(w.colourKeyPanel, "cavityKeySwatch", {18, keyTop + 90, 17, 17}, Qt::black);
    w.cavityKeyLabel = label(w.colourKeyPanel, "cavityKeyLabel", {44, keyTop + 90}, h, Qt::white);
}

void MainWindow::createRightColumn(QWidget* client) {
    // The right column spans x 1208 to 1441 and y 13 to 892, and holds four stacked panels.
    w.rightColumn = panel(client, "rightColumn", {1208, 13, 233, 879}, style::kTeal);
    createBeamPanel();
    createIrradiationPanel();
    createProgramCommands();
    createEvaluationCommand();
}

void MainWindow::createBeamPanel() {
    const QFont h = style::heading();
    w.beamPanel = panel(w.rightColumn, "beamPanel", {4, 4, 225, 262}, style::kTeal);
    w.beamHeading = label(w.beamPanel, "beamHeading", {10, 5}, h, Qt::white);
    w.beamKindList = new ListBox(w.beamPanel);
    w.beamKindList->setObjectName(QStringLiteral("beamKindList"));
    w.beamKindList->setGeometry(8, 27, 209, 62);
    w.beamKindList->setFont(style::arial(13, true));
    w.slitCaption = label(w.beamPanel, "slitCaption", {10, 99}, h, Qt::white);
    w.slitEdit = edit(w.beamPanel, "slitEdit", {90, 96, 40, 21});
    // The slit runs from 5 to 30 mm and starts at 5.
    w.slitUpDown = upDown(w.beamPanel, "slitUpDown", {131, 96, 17, 21}, 5, 30, 5);
    w.slitUnit = label(w.beamPanel, "slitUnit", {154, 99}, h, Qt::white, QStringLiteral("mm"));

    w.protonPanel = panel(w.beamPanel, "protonPanel", {4, 124, 217, 134}, style::kTeal);
    w.energyCaption = label(w.protonPanel, "energyCaption", {6, 5}, h, Qt::white);
    // The proton energy runs from 50 to 240 MeV and starts at 150, with a page step of 10.
    w.energyBar = scrollBar(w.protonPanel, "energyBar", Qt::Horizontal, {6, 27, 205, 17}, 50, 240, 150, 10);
    w.energyEdit = edit(w.protonPanel, "energyEdit", {6, 50, 50, 21});
    w.energyUnit = label(w.protonPanel, "energyUnit", {60, 53}, h, Qt::white, QStringLiteral("MeV "));
    // The energy spread stays hidden: only a loaded program step sets it.
    w.spreadCaption = label(w.protonPanel, "spreadCaption", {6, 78}, h, Qt::white);
    // The spread caption is split across two labels, 16 px apart.
    w.spreadCaptionSecondLine = label(w.protonPanel, "spreadCaptionSecondLine", {6, 94}, h, Qt::white);
    w.spreadStepEdit = edit(w.protonPanel, "spreadStepEdit", {6, 110, 30, 21});
    w.spreadUpDown = upDown(w.protonPanel, "spreadUpDown", {37, 110, 17, 21}, 0, 4, 2);
    w.spreadEdit = edit(w.protonPanel, "spreadEdit", {60, 110, 40, 21});
    w.spreadUnit = label(w.protonPanel, "spreadUnit", {104, 113}, h, Qt::white, QStringLiteral("%"));
    // Each pointer is cast to QWidget because the braced list needs one element type.
    for (QWidget* hidden : {static_cast<QWidget*>(w.spreadCaption), static_cast<QWidget*>(w.spreadCaptionSecondLine),
                            static_cast<QWidget*>(w.spreadStepEdit), static_cast<QWidget*>(w.spreadUpDown),
                            static_cast<QWidget*>(w.spreadEdit), static_cast<QWidget*>(w.spreadUnit)})
        hidden->hide();
    // The whole proton panel starts hidden, not only the spread controls.
    w.protonPanel->hide();
}

void MainWindow::createIrradiationPanel() {
    const QFont h = style::heading();
    w.irradiationPanel = panel(w.rightColumn, "irradiationPanel", {4, 270, 225, 286}, style::kTeal);
    w.irradiationHeading = label(w.irradiationPanel, "irradiationHeading", {10, 5}, h, Qt::white);
    w.presetCaption = label(w.irradiationPanel, "presetCaption", {10, 31}, h, Qt::white);
    w.presetEdit = edit(w.irradiationPanel, "presetEdit", {122, 28, 40, 21});
    // The preset runs from 0 to 100 and starts at 0.
    w.presetUpDown = upDown(w.irradiationPanel, "presetUpDown", {163, 28, 17, 21}, 0, 100, 0);
    w.presetUnit = label(w.irradiationPanel, "presetUnit", {186, 31}, h, Qt::white);
    w.timeLeftCaption = label(w.irradiationPanel, "timeLeftCaption", {10, 59}, h, Qt::white);
    w.timeLeftEdit = edit(w.irradiationPanel, "timeLeftEdit", {122, 56, 40, 21});
    w.timeLeftUnit = label(w.irradiationPanel, "timeLeftUnit", {186, 59}, h, Qt::white);
    w.startIrradiationButton = commandButton(w.irradiationPanel, "startIrradiationButton", {8, 86, 209, 38});
    w.warningFrame = new QFrame(w.irradiationPanel);
    w.warningFrame->setObjectName(QStringLiteral("warningFrame"));
    w.warningFrame->setGeometry(30, 131, 166, 149);
    w.warningFrame->setFrameShape(QFrame::Box);
    w.warningFrame->setFrameShadow(QFrame::Sunken);
    // The picture is a sibling of the warning frame, not its child, inset 3 px from its left and 4
    // px from its top, and it starts hidden.
    w.warningPicture = picture(w.irradiationPanel, "warningPicture", {33, 135, 160, 141});
    w.warningPicture->hide();
}

void MainWindow::createProgramCommands() {
    const QFont h = style::heading();
    w.programCommandsPanel = panel(w.rightColumn, "programCommandsPanel", {4, 560, 225, 232}, style::kTeal);
    w.programCommandsHeading = label(w.programCommandsPanel, "programCommandsHeading", {10, 5}, h, Qt::white);
    w.newProgramButton = button(w.programCommandsPanel, "newProgramButton", {8, 28, 209, 25});
    w.addStepButton = button(w.programCommandsPanel, "addStepButton", {8, 57, 209, 25});
    w.runProgramButton = commandButton(w.programCommandsPanel, "runProgramButton", {8, 86, 209, 38});
    // The stop button takes the run button's exact geometry and starts hidden, so the two share
    // one place.
    w.stopProgramButton = commandButton(w.programCommandsPanel, "stopProgramButton", w.runProgramButton->geometry());
    w.stopProgramButton->hide();
    w.selectedStepPanel = panel(w.programCommandsPanel, "selectedStepPanel", {8, 130, 209, 94}, style::kTeal);
    w.selectedStepHeading = label(w.selectedStepPanel, "selectedStepHeading", {8, 5}, h, Qt::white);
    w.modifyStepButton = button(w.selectedStepPanel, "modifyStepButton", {6, 30, 197, 25});
    w.deleteStepButton = button(w.selectedStepPanel, "deleteStepButton", {6, 60, 197, 25});
}

void MainWindow::createEvaluationCommand() {
    w.evaluationCommandPanel = panel(w.rightColumn, "evaluationCommandPanel", {4, 796, 225, 79}, style::kTeal);
    // The evaluate button is the only control in its panel, and it is taller than the other
    // command buttons.
    w.evaluateButton = commandButton(w.evaluationCommandPanel, "evaluateButton", {8, 14, 209, 50});
}

}  // namespace beamlab
