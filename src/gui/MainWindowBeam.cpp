// The beam set-up controls, the display modes and the dose profiles.
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>

#include "core/util/NumberFormat.h"
#include "core/util/Rounding.h"
#include "gui/ChartView.h"
#include "gui/ListBox.h"
#include "gui/MainWindow.h"
#include "gui/ScrollBar.h"
#include "gui/UpDown.h"

namespace beamlab {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Blocks the field's signals so showing the simulation's state never reaches an edit handler, and
// writes only on a change, since setText would also move the cursor of an unchanged field.
void setText(QLineEdit* edit, const QString& text) {
    const QSignalBlocker block(edit);
    if (edit->text() != text) edit->setText(text);
}

// The bar being dragged is skipped: crosshairScroll parks it in m_scrollingBar during its refresh,
// and writing its value there would undo the drag. The blocker keeps valueChanged from feeding the
// shown value back into the simulation.
void setBar(QScrollBar* bar, int value, const QScrollBar* scrolling) {
    if (bar == scrolling) return;
    const QSignalBlocker block(bar);
    bar->setValue(value);
}

/// The range a chart axis chooses for itself: the data's extent, widened when the data is flat.
std::pair<double, double> automaticRange(double lo, double hi) {
    if (hi > lo) return {lo, hi};
    return {lo, lo + 1};
}

}  // namespace

void MainWindow::connectBarHandlers() {
    // actionTriggered fires after the slider position has moved but before the value follows, so
    // onCrossXScroll can check the move with the simulation and refuse it in time.
    connect(w.crossXBar, &QAbstractSlider::actionTriggered, this, [this] { onCrossXScroll(false); });
    // Once the value changes it becomes the simulation's position; scrollEnded then hands over the
    // final value with endScroll set.
    connect(w.crossXBar, &QAbstractSlider::valueChanged, this, [this](int v) {
        m_sim->setCrossXPos(v);
        syncControls();
    });
    connect(w.crossXBar, &ScrollBar::scrollEnded, this, [this] { onCrossXScroll(true); });

    connect(w.crossYBar, &QAbstractSlider::actionTriggered, this, [this] { onCrossYScroll(false); });
    connect(w.crossYBar, &QAbstractSlider::valueChanged, this, [this](int v) {
        m_sim->setCrossYPos(v);
        syncControls();
    });
    connect(w.crossYBar, &ScrollBar::scrollEnded, this, [this] { onCrossYScroll(true); });

    // The angle and energy bars take every value as it comes; there is no check before the move,
    // and scrollEnded only tells the simulation the drag is over.
    connect(w.angleBar, &QAbstractSlider::valueChanged, this, [this](int v) {
        m_sim->setAnglePos(v);
        syncControls();
    });
    connect(w.angleBar, &ScrollBar::scrollEnded, this, [this] {
        m_sim->angleScrolled(true);
        syncControls();
    });

    connect(w.energyBar, &QAbstractSlider::valueChanged, this, [this](int v) {
        m_sim->setEnergyPos(v);
        syncControls();
    });
    connect(w.energyBar, &ScrollBar::scrollEnded, this, [this] {
        m_sim->energyScrolled(true);
        syncControls();
    });
}

void MainWindow::connectBeamHandlers() {
    connect(w.beamKindList, &ListBox::itemIndexClicked, this, &MainWindow::onBeamKindChosen);
    connectBarHandlers();
    // The up-downs' positions go to the simulation; their edit fields only show its state.
    connect(w.slitUpDown, &UpDown::positionChanged, this, &MainWindow::onSlitChanged);
    connect(w.slitUpDown, &UpDown::mouseUp, this, [this] {
        m_sim->slitReleased();
        syncControls();
    });
    connect(w.visibilityUpDown, &UpDown::positionChanged, this, [this](int p) {
        m_sim->setVisibility(p);
        syncControls();
    });
    connect(w.spreadUpDown, &UpDown::positionChanged, this, [this](int p) {
        m_sim->setSpread(p);
        syncControls();
    });

    // clicked carries the new checked state; a mode is chosen only when its button ends up
    // checked.
    connect(w.planningModeButton, &QRadioButton::clicked, this, [this](bool checked) {
        if (checked) onPlanningModeChosen();
    });
    connect(w.patientDoseModeButton, &QRadioButton::clicked, this, [this](bool checked) {
        if (checked) onPatientDoseModeChosen();
    });
    connect(w.pages, &QTabWidget::currentChanged, this, &MainWindow::onPageChanged);

    // Both charts call back after drawing: the horizontal panel is realigned with the room centre,
    // and the vertical profile is painted by hand over the chart.
    w.horizontalProfileChart->setAfterDraw([this](QPainter&) { alignHorizontalProfile(); });
    w.verticalProfileChart->setAfterDraw([this](QPainter& p) { paintVerticalProfile(p); });
}

// ---------------------------------------------------------------------------------------------
// Handlers

void MainWindow::onBeamKindChosen(int index) {
    m_sim->selectBeamKind(index);
    syncControls();
}

void MainWindow::onCrossXScroll(bool endScroll) {
    crosshairScroll(w.crossXBar, endScroll, &Simulation::scrollCrossX);
}

void MainWindow::onCrossYScroll(bool endScroll) {
    crosshairScroll(w.crossYBar, endScroll, &Simulation::scrollCrossY);
}

// Example: a drag moves the slider to 300 and the simulation accepts only 280. The slider is set
// back to 280. During the refresh, setBar leaves this bar alone because m_scrollingBar points at
// it.
void MainWindow::crosshairScroll(ScrollBar* bar, bool endScroll, int (Simulation::*scroll)(int, bool)) {
    if (endScroll) {
        (m_sim.get()->*scroll)(bar->value(), true);
        syncControls();
        return;
    }
    // Before the move: the slider position is the candidate; a refused move puts the bar back.
    // The bar's value follows only after this, so the redraw must leave the bar alone.
    const int candidate = bar->sliderPosition();
    // The scroll member returns the position the simulation actually took, which may differ from
    // the candidate.
    const int taken = (m_sim.get()->*scroll)(candidate, false);
    if (taken != candidate) bar->setSliderPosition(taken);
    m_scrollingBar = bar;
    syncControls();
    // It is cleared right after the refresh, so later refreshes move this bar again.
    m_scrollingBar = nullptr;
}

// Each handler below changes the simulation first and then refreshes every control from it, so the
// window always shows the simulation's state.
void MainWindow::onSlitChanged(int slit) {
    m_sim->setSlit(slit);
    syncControls();
}

void MainWindow::onPlanningModeChosen() {
    m_sim->choosePlanningMode();
    syncControls();
}

void MainWindow::onPatientDoseModeChosen() {
    m_sim->choosePatientDoseMode();
    syncControls();
}

void MainWindow::onPageChanged() {
    m_sim->drawRoomView();
    syncControls();
}

void MainWindow::LoadStep(const TProgramStep& step) {
    m_sim->LoadStep(step);
    syncControls();
}

// ---------------------------------------------------------------------------------------------
// Showing the state

void MainWindow::syncControls() {
    // Every control is rewritten from the simulation's current state. The bars and edits are set
    // with their signals blocked, so a refresh does not re-enter the handlers.
    const Simulation& sim = *m_sim;
    const ControlPositions& c = sim.beam().controls();

    setBar(w.crossXBar, c.crossXPos, m_scrollingBar);
    setBar(w.crossYBar, c.crossYPos, m_scrollingBar);
    setBar(w.energyBar, c.protonEnergy, m_scrollingBar);
    setBar(w.angleBar, c.anglePos, m_scrollingBar);
    setText(w.crossXEdit, qs(sim.beam().crossXText()));
    setText(w.crossYEdit, qs(sim.beam().crossYText()));
    setText(w.angleEdit, qs(sim.beam().angleText()));
    setText(w.energyEdit, qs(sim.beam().energyText()));

    w.slitUpDown->setPosition(c.slit);
    setText(w.slitEdit, QString::number(c.slit));
    w.visibilityUpDown->setPosition(c.visibility);
    setText(w.visibilityStepEdit, QString::number(c.visibility));
    setText(w.visibilityEdit, qs(sim.beam().visibilityText()));
    w.spreadUpDown->setPosition(c.spread);
    setText(w.spreadStepEdit, QString::number(c.spread));
    setText(w.spreadEdit, qs(sim.beam().spreadText()));
    w.presetUpDown->setPosition(c.minutes);
    setText(w.presetEdit, QString::number(c.minutes));
    setText(w.timeLeftEdit, QString::number(sim.irradiation().timeLeft()));

    // The row is set only once the list has items, and with its signals blocked so it does not
    // count as a user's choice.
    if (w.beamKindList->count() > 0) {
        const QSignalBlocker block(w.beamKindList);
        w.beamKindList->setCurrentRow(c.beamList);
    }
    w.protonPanel->setVisible(c.protonPanel);
    {
        // Both buttons are blocked, and setupMode decides which one shows as checked.
        const QSignalBlocker b1(w.planningModeButton), b2(w.patientDoseModeButton);
        (c.setupMode ? w.planningModeButton : w.patientDoseModeButton)->setChecked(true);
    }
    const QString caption = QString::fromStdString(sim.texts().textOf(sim.legendCaptionText()));
    // The caption is re-measured and moved only when its text or its left edge differs. adjustSize
    // comes first so the new text fits before the move.
    if (w.legendCaption->text() != caption || w.legendCaption->x() != sim.legendCaptionLeft()) {
        w.legendCaption->setText(caption);
        w.legendCaption->adjustSize();
        w.legendCaption->move(sim.legendCaptionLeft(), w.legendCaption->y());
    }
    setText(w.statusEdit, qs(sim.statusLine()));
    // The profile panels and the crosshair readout show only outside set-up mode, that is with the
    // patient-dose button checked.
    for (QFrame* p : {w.horizontalProfilePanel, w.verticalProfilePanel, w.crossReadoutPanel})
        p->setVisible(!c.setupMode);

    // Each expensive repaint runs only when the simulation's counter or angle differs from the one
    // last shown. updateCrossReadout records the profile revision it painted.
    if (sim.viewRevision() != m_shownViewRevision) paintRoomView();
    if (sim.beam().BeamAngleRad() != m_shownAngleRad) paintAngleDial();
    if (!c.setupMode && sim.profileRevision() != m_shownProfileRevision) updateCrossReadout();
    lockWhileIrradiating();
}

// ---------------------------------------------------------------------------------------------
// Profiles

void MainWindow::paintProfiles() {
    const Simulation& sim = *m_sim;
    // The crosshair's screen position is turned into a dose-grid cell. A crosshair above or left
    // of the patient gives a negative index, which clamps to row or column 0.
    const int row =
        std::clamp(sim.beam().CrossY() - ViewGeometry::kTop - sim.beam().PatientOrigin().y, 0, DoseGrid::kHeight - 1);
    const int col =
        std::clamp(sim.beam().CrossX() - ViewGeometry::kLeft - sim.beam().PatientOrigin().x, 0, DoseGrid::kWidth - 1);

    QList<QPointF> horizontal;
    horizontal.reserve(DoseGrid::kWidth);
    // The i == 0 test seeds lo and hi from the first sample, so a dose that is negative everywhere
    // still gives the right minimum.
    double lo = 0, hi = 0;
    for (int i = 0; i < DoseGrid::kWidth; ++i) {
        const double dose = sim.irradiation().PatientDose().at(i, row);
        // Grid index 232 lands at position 0. For example, index 242 lies 10 pixel sizes to the
        // right of it.
        horizontal.append({(i - 232) * sim.beam().PixelSizeX(), dose});
        lo = i == 0 ? dose : std::min(lo, dose);
        hi = i == 0 ? dose : std::max(hi, dose);
    }
    w.horizontalProfileSeries->replace(horizontal);
    w.horizontalProfilePositionAxis->setRange(-18, 18);
    // For a flat profile, for example all doses 0, the axis becomes 0 to 1 instead of an empty
    // range.
    const auto [l1, h1] = automaticRange(lo, hi);
    w.horizontalProfileDoseAxis->setRange(l1, h1);
    w.horizontalProfileDoseAxis->applyNiceNumbers();  // ticks at round doses, not at quarters of the maximum

    QList<QPointF> vertical;
    vertical.reserve(DoseGrid::kHeight);
    for (int i = 0; i < DoseGrid::kHeight; ++i) {
        const double dose = sim.irradiation().PatientDose().at(col, i);
        const double position = (i - 232) * sim.beam().PixelSizeX();
        // The (dose, position) pairs are kept for paintVerticalProfile, which draws the curve
        // itself. The series below holds the same points with dose on the x axis.
        m_verticalProfile[std::size_t(i)] = {dose, position};
        vertical.append({dose, position});
        // lo and hi are reseeded at i == 0, so the horizontal extent does not carry over.
        lo = i == 0 ? dose : std::min(lo, dose);
        hi = i == 0 ? dose : std::max(hi, dose);
    }
    w.verticalProfileSeries->replace(vertical);
    w.verticalProfileLeftAxis->setRange(-18, 18);
    // The dose axis ends a tenth beyond the automatic maximum.
    if (hi > lo)
        w.verticalProfileDoseAxis->setRange(lo, hi * 1.1);
    else
        w.verticalProfileDoseAxis->setRange(lo, lo + 1);
}

void MainWindow::updateCrossReadout() {
    const Simulation& sim = *m_sim;
    // The profiles and the readout use the same clamped cell, so the dose shown matches the point
    // where the profiles cross.
    paintProfiles();
    const int row =
        std::clamp(sim.beam().CrossY() - ViewGeometry::kTop - sim.beam().PatientOrigin().y, 0, DoseGrid::kHeight - 1);
    const int col =
        std::clamp(sim.beam().CrossX() - ViewGeometry::kLeft - sim.beam().PatientOrigin().x, 0, DoseGrid::kWidth - 1);
    setText(w.readoutXEdit, qs(sim.beam().crossXText()));
    setText(w.readoutDoseEdit, qs(formatFixed(sim.irradiation().PatientDose().at(col, row), 10, 3)));
    setText(w.readoutYEdit, qs(sim.beam().crossYText()));
    placeMarkers();
    // With the revision recorded, syncControls skips this work until the simulation's profiles
    // change.
    m_shownProfileRevision = sim.profileRevision();
}

void MainWindow::placeMarkers() {
    // The crosshair's offset from the room centre in pixels, scaled from the bars' 450 to the plot.
    const ControlPositions& c = m_sim->beam().controls();
    // dy is reversed because a smaller bar value means higher up. Example: crossXPos = kCrossReach
    // + 45 on a plot 300 wide gives 45 * 300 / 450 = 30 pixels right of the plot centre.
    const double dx = c.crossXPos - ViewGeometry::kCrossReach, dy = ViewGeometry::kCrossReach - c.crossYPos;
    // The layout is done first so plotRect reflects the current axes and labels rather than the
    // last paint.
    w.horizontalProfileChart->layoutNow();
    alignHorizontalProfile();
    const QRect p1 = w.horizontalProfileChart->plotRect();
    w.horizontalProfileMarker->move(roundHalfEven(dx * p1.width() / 450) + p1.width() / 2 + p1.left(), p1.top());

    w.verticalProfileChart->layoutNow();
    const QRect p2 = w.verticalProfileChart->plotRect();
    // The vertical offset is subtracted, so a positive dy moves the marker up from the plot's
    // middle.
    w.verticalProfileMarker->move(p2.left(), p2.height() / 2 + p2.top() - roundHalfEven(dy * p2.height() / 450));
    // The repaint runs the after-draw hook, which redraws the hand-painted vertical curve.
    w.verticalProfileChart->viewport()->update();
}

void MainWindow::alignHorizontalProfile() {
    // The plot centre of the horizontal profile stands above the room centre.
    const QRect plot = w.horizontalProfileChart->plotRect();
    // Example: with ViewCentreX 400, the chart at x 10, and a plot starting at 50 that is 300
    // wide, the panel goes to 400 - 10 - 200 = 190. Since this runs after every draw, the panel
    // moves only on a change.
    const int left = m_sim->beam().ViewCentreX() - w.horizontalProfileChart->x() - (plot.left() + plot.width() / 2);
    if (w.horizontalProfilePanel->x() != left) w.horizontalProfilePanel->move(left, w.horizontalProfilePanel->y());
}

void MainWindow::paintVerticalProfile(QPainter& painter) {
    const QRect plot = w.verticalProfileChart->plotRect();
    // The fill covers whatever the chart itself drew inside the plot, so only the red polyline
    // shows there.
    painter.fillRect(plot, Qt::white);
    painter.setPen(QPen(Qt::red, 1));
    // The extents are seeded from the first stored pair and then widened over all of them.
    double dMin = m_verticalProfile[0].first, dMax = dMin;
    double pMin = m_verticalProfile[0].second, pMax = pMin;
    for (const auto& [dose, position] : m_verticalProfile) {
        dMin = std::min(dMin, dose);
        dMax = std::max(dMax, dose);
        pMin = std::min(pMin, position);
        pMax = std::max(pMax, position);
    }
    // The dose runs on the axis's own scale (reversed: more dose to the left), so the curve reads
    // true against its labels.
    const double axisMin = w.verticalProfileDoseAxis->min();
    // sx is dose per pixel taken from the axis, so the curve matches the axis labels. sy is
    // position per pixel taken from the data's own extent.
    const double sx = (w.verticalProfileDoseAxis->max() - axisMin) / plot.width();
    const double sy = (pMax - pMin) / plot.height();
    // A flat dose or a zero scale leaves the plot white, with no curve and no division by zero.
    if (dMax == dMin || sx <= 0 || sy == 0) return;
    const int right = plot.left() + plot.width(), bottom = plot.top() + plot.height();
    QPolygon line;
    line.reserve(int(m_verticalProfile.size()));
    for (const auto& [dose, position] : m_verticalProfile)
        line.append({right - roundHalfEven((dose - axisMin) / sx), bottom - roundHalfEven((pMax - position) / sy) + 5});
    painter.drawPolyline(line);
}

}  // namespace beamlab
