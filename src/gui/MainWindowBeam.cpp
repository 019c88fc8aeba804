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

void setText(QLineEdit* edit, const QString& text) {
    const QSignalBlocker block(edit);
    if (edit->text() != text) edit->setText(text);
}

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

void MainWindow::connectBeamHandlers() {
    connect(w.ListBox1, &ListBox::itemIndexClicked, this, &MainWindow::ListBox1Click);

    connect(w.ScrollBar1, &QAbstractSlider::actionTriggered, this, [this] { ScrollBar1Scroll(false); });
    connect(w.ScrollBar1, &QAbstractSlider::valueChanged, this, [this](int v) {
        m_sim->setCrossXPos(v);
        syncControls();
    });
    connect(w.ScrollBar1, &ScrollBar::scrollEnded, this, [this] { ScrollBar1Scroll(true); });

    connect(w.ScrollBar2, &QAbstractSlider::actionTriggered, this, [this] { ScrollBar2Scroll(false); });
    connect(w.ScrollBar2, &QAbstractSlider::valueChanged, this, [this](int v) {
        m_sim->setCrossYPos(v);
        syncControls();
    });
    connect(w.ScrollBar2, &ScrollBar::scrollEnded, this, [this] { ScrollBar2Scroll(true); });

    connect(w.ScrollBar4, &QAbstractSlider::valueChanged, this, [this](int v) {
        m_sim->setAnglePos(v);
        syncControls();
    });
    connect(w.ScrollBar4, &ScrollBar::scrollEnded, this, [this] {
        m_sim->angleScrolled(true);
        syncControls();
    });

    connect(w.ScrollBar3, &QAbstractSlider::valueChanged, this, [this](int v) {
        m_sim->setEnergyPos(v);
        syncControls();
    });
    connect(w.ScrollBar3, &ScrollBar::scrollEnded, this, [this] {
        m_sim->energyScrolled(true);
        syncControls();
    });

    // Each up-down writes its position into its edit field; the field's change is the handler.
    connect(w.UpDown2, &UpDown::positionChanged, this, [this](int p) { w.Edit6->setText(QString::number(p)); });
    connect(w.Edit6, &QLineEdit::textChanged, this, [this](const QString& t) { Edit6Change(t.toInt()); });
    connect(w.UpDown2, &UpDown::mouseUp, this, [this] {
        m_sim->slitReleased();
        syncControls();
    });
    connect(w.UpDown1, &UpDown::positionChanged, this, [this](int p) { w.Edit4->setText(QString::number(p)); });
    connect(w.Edit4, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_sim->setVisibility(t.toInt());
        syncControls();
    });
    connect(w.UpDown4, &UpDown::positionChanged, this, [this](int p) { w.Edit11->setText(QString::number(p)); });
    connect(w.Edit11, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_sim->setSpread(t.toInt());
        syncControls();
    });

    connect(w.RadioButton1, &QRadioButton::clicked, this, [this](bool checked) {
        if (checked) RadioButton1Click();
    });
    connect(w.RadioButton2, &QRadioButton::clicked, this, [this](bool checked) {
        if (checked) RadioButton2Click();
    });
    connect(w.PageControl1, &QTabWidget::currentChanged, this, &MainWindow::PageControl1Change);

    w.Chart1->setAfterDraw([this](QPainter&) { Chart1AfterDraw(); });
    w.Chart2->setAfterDraw([this](QPainter& p) { DrawVerticalProfile(p); });
}

// ---------------------------------------------------------------------------------------------
// Handlers

void MainWindow::ListBox1Click(int index) {
    m_sim->selectBeamKind(index);
    syncControls();
}

void MainWindow::ScrollBar1Scroll(bool endScroll) {
    crosshairScroll(w.ScrollBar1, endScroll, &Simulation::scrollCrossX);
}

void MainWindow::ScrollBar2Scroll(bool endScroll) {
    crosshairScroll(w.ScrollBar2, endScroll, &Simulation::scrollCrossY);
}

void MainWindow::crosshairScroll(ScrollBar* bar, bool endScroll, int (Simulation::*scroll)(int, bool)) {
    if (endScroll) {
        (m_sim.get()->*scroll)(bar->value(), true);
        syncControls();
        return;
    }
    // Before the move: the slider position is the candidate; a refused move puts the bar back.
    // The bar's value follows only after this, so the redraw must leave the bar alone.
    const int candidate = bar->sliderPosition();
    const int taken = (m_sim.get()->*scroll)(candidate, false);
    if (taken != candidate) bar->setSliderPosition(taken);
    m_scrollingBar = bar;
    syncControls();
    m_scrollingBar = nullptr;
}

void MainWindow::Edit6Change(int slit) {
    m_sim->setSlit(slit);
    syncControls();
}

void MainWindow::RadioButton1Click() {
    m_sim->choosePlanningMode();
    syncControls();
}

void MainWindow::RadioButton2Click() {
    m_sim->choosePatientDoseMode();
    syncControls();
}

void MainWindow::PageControl1Change() {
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
    const Simulation& sim = *m_sim;
    const ControlPositions& c = sim.beam().controls();

    setBar(w.ScrollBar1, c.crossXPos, m_scrollingBar);
    setBar(w.ScrollBar2, c.crossYPos, m_scrollingBar);
    setBar(w.ScrollBar3, c.protonEnergy, m_scrollingBar);
    setBar(w.ScrollBar4, c.anglePos, m_scrollingBar);
    setText(w.Edit1, qs(sim.beam().crossXText()));
    setText(w.Edit2, qs(sim.beam().crossYText()));
    setText(w.Edit3, qs(sim.beam().angleText()));
    setText(w.Edit10, qs(sim.beam().energyText()));

    w.UpDown2->setPosition(c.slit);
    setText(w.Edit6, QString::number(c.slit));
    w.UpDown1->setPosition(c.visibility);
    setText(w.Edit4, QString::number(c.visibility));
    setText(w.Edit5, qs(sim.beam().visibilityText()));
    w.UpDown4->setPosition(c.spread);
    setText(w.Edit11, QString::number(c.spread));
    setText(w.Edit12, qs(sim.beam().spreadText()));
    w.UpDown3->setPosition(c.minutes);
    setText(w.Edit7, QString::number(c.minutes));
    setText(w.Edit8, QString::number(sim.irradiation().timeLeft()));

    if (w.ListBox1->count() > 0) {
        const QSignalBlocker block(w.ListBox1);
        w.ListBox1->setCurrentRow(c.beamList);
    }
    w.Panel11->setVisible(c.protonPanel);
    {
        const QSignalBlocker b1(w.RadioButton1), b2(w.RadioButton2);
        (c.setupMode ? w.RadioButton1 : w.RadioButton2)->setChecked(true);
    }
    const QString caption = QString::fromStdString(sim.texts().textOf(sim.legendCaptionText()));
    if (w.Label21->text() != caption || w.Label21->x() != sim.legendCaptionLeft()) {
        w.Label21->setText(caption);
        w.Label21->adjustSize();
        w.Label21->move(sim.legendCaptionLeft(), w.Label21->y());
    }
    setText(w.Edit9, qs(sim.statusLine()));
    for (QFrame* p : {w.Panel13, w.Panel14, w.Panel15}) p->setVisible(!c.setupMode);

    if (sim.viewRevision() != m_shownViewRevision) DrawRoomView();
    if (sim.beam().BeamAngleRad() != m_shownAngleRad) DrawAngleDial();
    if (!c.setupMode && sim.profileRevision() != m_shownProfileRevision) UpdateCrossReadout();
    SetIrradiationLock();
}

// ---------------------------------------------------------------------------------------------
// Profiles

void MainWindow::DrawProfiles() {
    const Simulation& sim = *m_sim;
    const int row =
        std::clamp(sim.beam().CrossY() - ViewGeometry::kTop - sim.beam().PatientOrigin().y, 0, DoseGrid::kHeight - 1);
    const int col =
        std::clamp(sim.beam().CrossX() - ViewGeometry::kLeft - sim.beam().PatientOrigin().x, 0, DoseGrid::kWidth - 1);

    QList<QPointF> horizontal;
    horizontal.reserve(DoseGrid::kWidth);
    double lo = 0, hi = 0;
    for (int i = 0; i < DoseGrid::kWidth; ++i) {
        const double dose = sim.irradiation().PatientDose().at(i, row);
        horizontal.append({(i - 232) * sim.beam().PixelSizeX(), dose});
        lo = i == 0 ? dose : std::min(lo, dose);
        hi = i == 0 ? dose : std::max(hi, dose);
    }
    w.Series1->replace(horizontal);
    w.Chart1Bottom->setRange(-18, 18);
    const auto [l1, h1] = automaticRange(lo, hi);
    w.Chart1Left->setRange(l1, h1);
    w.Chart1Left->applyNiceNumbers();  // ticks at round doses, not at quarters of the maximum

    QList<QPointF> vertical;
    vertical.reserve(DoseGrid::kHeight);
    for (int i = 0; i < DoseGrid::kHeight; ++i) {
        const double dose = sim.irradiation().PatientDose().at(col, i);
        const double position = (i - 232) * sim.beam().PixelSizeX();
        m_verticalProfile[std::size_t(i)] = {dose, position};
        vertical.append({dose, position});
        lo = i == 0 ? dose : std::min(lo, dose);
        hi = i == 0 ? dose : std::max(hi, dose);
    }
    w.Series2->replace(vertical);
    w.Chart2Left->setRange(-18, 18);
    // The dose axis ends a tenth beyond the automatic maximum.
    if (hi > lo)
        w.Chart2Bottom->setRange(lo, hi * 1.1);
    else
        w.Chart2Bottom->setRange(lo, lo + 1);
}

void MainWindow::UpdateCrossReadout() {
    const Simulation& sim = *m_sim;
    DrawProfiles();
    const int row =
        std::clamp(sim.beam().CrossY() - ViewGeometry::kTop - sim.beam().PatientOrigin().y, 0, DoseGrid::kHeight - 1);
    const int col =
        std::clamp(sim.beam().CrossX() - ViewGeometry::kLeft - sim.beam().PatientOrigin().x, 0, DoseGrid::kWidth - 1);
    setText(w.Edit13, w.Edit1->text());
    setText(w.Edit14, qs(formatFixed(sim.irradiation().PatientDose().at(col, row), 10, 3)));
    setText(w.Edit15, w.Edit2->text());
    placeMarkers();
    m_shownProfileRevision = sim.profileRevision();
}

void MainWindow::placeMarkers() {
    const double px = m_sim->beam().PixelSizeX();
    w.Chart1->layoutNow();
    Chart1AfterDraw();
    const QRect p1 = w.Chart1->plotRect();
    const double x = w.Edit13->text().toDouble();
    w.Shape1->move(roundHalfEven(x / px * p1.width() / 450) + p1.width() / 2 + p1.left(), p1.top());

    w.Chart2->layoutNow();
    const QRect p2 = w.Chart2->plotRect();
    const double y = w.Edit15->text().toDouble();
    w.Shape5->move(p2.left(), p2.height() / 2 + p2.top() - roundHalfEven(y / px * p2.height() / 450));
    w.Chart2->viewport()->update();
}

void MainWindow::Chart1AfterDraw() {
    // The plot centre of the horizontal profile stands above the room centre.
    const QRect plot = w.Chart1->plotRect();
    const int left = m_sim->beam().ViewCentreX() - w.Chart1->x() - (plot.left() + plot.width() / 2);
    if (w.Panel13->x() != left) w.Panel13->move(left, w.Panel13->y());
}

void MainWindow::DrawVerticalProfile(QPainter& painter) {
    const QRect plot = w.Chart2->plotRect();
    painter.fillRect(plot, Qt::white);
    painter.setPen(QPen(Qt::red, 1));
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
    const double axisMin = w.Chart2Bottom->min();
    const double sx = (w.Chart2Bottom->max() - axisMin) / plot.width();
    const double sy = (pMax - pMin) / plot.height();
    if (dMax == dMin || sx <= 0 || sy == 0) return;
    const int right = plot.left() + plot.width(), bottom = plot.top() + plot.height();
    QPolygon line;
    line.reserve(int(m_verticalProfile.size()));
    for (const auto& [dose, position] : m_verticalProfile)
        line.append({right - roundHalfEven((dose - axisMin) / sx), bottom - roundHalfEven((pMax - position) / sy) + 5});
    painter.drawPolyline(line);
}

}  // namespace beamlab
