// Painting of the treatment-room view, the colour legend, the angle dial and the turned heading.
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "core/display/ColourScale.h"
#include "core/display/RoomView.h"
#include "gui/CaptionPicture.h"
#include "gui/MainWindow.h"
#include "gui/Style.h"
#include "gui/help/PictureBox.h"

namespace beamlab {
namespace {

QImage toImage(const Picture& picture) {
    // Picture rows hold blue, green, red bytes without padding: Qt's BGR888 layout.
    const QImage wrapped(picture.data(), picture.width(), picture.height(), picture.stride(), QImage::Format_BGR888);
    return wrapped.convertToFormat(QImage::Format_RGB32);
}

QPoint qp(IntPoint p) {
    return {p.x, p.y};
}

}  // namespace

void MainWindow::paintRoomView() {
    const Simulation& sim = *m_sim;
    sim.renderView(m_viewPicture, m_legendPicture);
    m_viewImage = toImage(m_viewPicture);
    m_legendImage = toImage(m_legendPicture);

    QPainter painter(&m_viewImage);
    // Crosshair: the vertical line spans the view, the horizontal one starts at the patient.
    painter.setPen(QPen(Qt::white, 2));
    const int cx = sim.beam().CrossX() - ViewGeometry::kLeft, cy = sim.beam().CrossY() - ViewGeometry::kTop;
    painter.drawLine(cx, 0, cx, m_viewImage.height());
    painter.drawLine(sim.beam().PatientOrigin().x, cy, m_viewImage.width(), cy);
    if (sim.beam().beamHeadShown()) paintBeamHead(painter);
    painter.end();

    paintLegendLabels(m_legendImage);
    w.roomView->setPicture(m_viewImage);
    w.legendPicture->setPicture(m_legendImage);
    m_shownViewRevision = sim.viewRevision();
}

void MainWindow::paintBeamHead(QPainter& painter) const {
    const BeamHead h = m_sim->beam().beamHead();
    QPen purple(style::kPurple, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(purple);
    painter.setBrush(Qt::NoBrush);
    const QPoint bracket[] = {qp(h.Q1), qp(h.P1), qp(h.P2), qp(h.Q2)};
    painter.drawPolyline(bracket, 4);

    // The source: a wide black pen round a white filling shows as a black dot.
    painter.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(h.S.x - 4, h.S.y - 4, 8, 8));

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    const QPoint jaw1[] = {qp(h.R1), qp(h.T1), qp(h.U1), qp(h.V1)};
    const QPoint jaw2[] = {qp(h.R2), qp(h.T2), qp(h.U2), qp(h.V2)};
    painter.drawPolygon(jaw1, 4);
    painter.drawPolygon(jaw2, 4);

    painter.setPen(QPen(Qt::red, 1));
    painter.drawLine(qp(h.rayStart), qp(h.S));
}

void MainWindow::paintLegendLabels(QImage& legend) const {
    if (!m_sim->legendLabelsShown()) return;
    QPainter painter(&legend);
    painter.setFont(style::arial(16, true));  // 12 point
    painter.setPen(QPen(Qt::black, 1));
    const std::array<int, 6> values = LegendLabelValues(m_sim->ScaleMin(), m_sim->ScaleMax());
    for (int k = 0; k < 6; ++k) {
        const int y = 270 - 50 * k;
        painter.drawText(QRect(40, y - 10, legend.width() - 40, 24), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(values[std::size_t(k)]));
        painter.drawLine(30, y, 39, y);  // the tick's end pixel is not drawn
    }
}

void MainWindow::paintAngleDial() {
    const double a = m_sim->beam().BeamAngleRad();
    m_dialImage = m_dialBase.copy();
    QPainter painter(&m_dialImage);
    painter.fillRect(QRect(34, 35, 102, 102), Qt::white);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawLine(85, 85, 85 + int(49 * std::cos(a)), 85 - int(49 * std::sin(a)));
    // The labels give the displayed angle at the four needle directions.
    painter.setFont(style::arial(16, true));
    const auto at = [&painter](int x, int y, const char* s) {
        painter.drawText(QRect(x, y, 60, 22), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(s));
    };
    at(80, 20, "0");
    at(136, 75, "-90");
    at(23, 75, "90");
    at(65, 133, " 180");
    painter.end();
    w.angleDial->setPicture(m_dialImage);
    m_shownAngleRad = a;
}

void MainWindow::makeRotatedHeading() {
    m_rotatedLabel = RotateBitmap90(CaptureLabel(*w.crossYHeadingText));
    // Room for the whole caption, also when the heading is longer than the picture was designed for.
    w.crossYHeading->resize(std::max(25, m_rotatedLabel.width()), std::max(208, m_rotatedLabel.height()));
    w.crossYHeading->setPicture(m_rotatedLabel);
    w.crossYHeadingText->hide();
}

}  // namespace beamlab
