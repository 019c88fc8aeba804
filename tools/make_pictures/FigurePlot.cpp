/*
 * Draws x–y charts into a rectangle of a caller's painter. It keeps the painter by reference, so
 * the painter must outlive the plot. map turns data coordinates into pixels, and every drawing
 * method goes through it. Each method saves and restores the painter, so pens, fonts and clips do
 * not leak between calls. drawAxes fills the area white, so it must come before the curves and
 * legends. Legend rows are counted in m_legendRows, so each addLegend call lands one row below the
 * last.
 */
#include "FigurePlot.h"

#include <QPainterPath>
#include <cmath>

namespace beamlab::pictures {

// setPixelSize fixes the glyph size in pixels whatever the resolution of the device the painter
// draws on.
QFont figureFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// map divides by x1 − x0 and y1 − y0, so each range needs two different ends.
FigurePlot::FigurePlot(QPainter& painter, QRectF plotArea, double x0, double x1, double y0, double y1)
    : m_p(painter), m_area(plotArea), m_x0(x0), m_x1(x1), m_y0(y0), m_y1(y1) {}

// y is flipped so that y0 lies on the area's bottom edge. Example: an area from x = 64 that is 554
// wide, with x over 0..30: x = 15 maps to 64 + 0.5 · 554 = 341.
QPointF FigurePlot::map(QPointF d) const {
    return {m_area.left() + (d.x() - m_x0) / (m_x1 - m_x0) * m_area.width(),
            m_area.bottom() - (d.y() - m_y0) / (m_y1 - m_y0) * m_area.height()};
}

void FigurePlot::drawAxes(double dx, double dy, const QString& xTitle, const QString& yTitle) {
    m_p.save();
    m_p.fillRect(m_area, Qt::white);
    m_p.setFont(figureFont(12));
    const QFontMetricsF fm(m_p.font());
    // Six significant digits in 'g' format print accumulated steps such as 0.30000000000000004 as
    // 0.3.
    auto label = [](double v) { return QString::number(v, 'g', 6); };

    // Half a step of tolerance keeps the last grid line despite rounding of the steps.
    for (double x = m_x0; x <= m_x1 + dx * 0.5e-3; x += dx) {
        const double px = map(x, m_y0).x();
        m_p.setPen(QPen(QColor(214, 226, 214), 1));
        m_p.drawLine(QPointF(px, m_area.top()), QPointF(px, m_area.bottom()));
        m_p.setPen(QPen(QColor(60, 60, 60), 1));
        m_p.drawLine(QPointF(px, m_area.bottom()), QPointF(px, m_area.bottom() + 4));
        const QString t = label(x);
        // Each label is centred under its tick, with its top 6 px below the frame.
        m_p.drawText(QPointF(px - fm.horizontalAdvance(t) / 2, m_area.bottom() + 6 + fm.ascent()), t);
    }
    for (double y = m_y0; y <= m_y1 + dy * 0.5e-3; y += dy) {
        const double py = map(m_x0, y).y();
        m_p.setPen(QPen(QColor(214, 226, 214), 1));
        m_p.drawLine(QPointF(m_area.left(), py), QPointF(m_area.right(), py));
        m_p.setPen(QPen(QColor(60, 60, 60), 1));
        m_p.drawLine(QPointF(m_area.left() - 4, py), QPointF(m_area.left(), py));
        const QString t = label(y);
        // Labels end 7 px left of the frame and are roughly centred on their grid line.
        m_p.drawText(QPointF(m_area.left() - 7 - fm.horizontalAdvance(t), py + fm.ascent() / 2 - 1), t);
    }
    m_p.setPen(QPen(QColor(40, 40, 40), 1.2));
    m_p.setBrush(Qt::NoBrush);
    // The frame is drawn after the grid lines and ticks, so it lies on top of them.
    m_p.drawRect(m_area);

    m_p.setFont(figureFont(12, true));
    const QFontMetricsF bold(m_p.font());
    // The x title goes below the tick labels: 10 px plus one line of the regular font under the
    // frame.
    m_p.drawText(QPointF(m_area.center().x() - bold.horizontalAdvance(xTitle) / 2,
                         m_area.bottom() + 10 + fm.height() + bold.ascent()),
                 xTitle);
    // The y title is moved to 40 px left of the area and half its width below the centre. After
    // the −90° turn it reads upwards, centred on the area.
    m_p.translate(m_area.left() - 40, m_area.center().y() + bold.horizontalAdvance(yTitle) / 2);
    m_p.rotate(-90);
    m_p.drawText(QPointF(0, 0), yTitle);
    m_p.restore();
}

void FigurePlot::drawCurve(const std::vector<QPointF>& points, const QColor& colour, double width) {
    // A single point makes a path with no segments, so nothing visible is drawn.
    if (points.empty()) return;
    QPainterPath path(map(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(map(points[i]));
    m_p.save();
    // The clip is one pixel larger than the area so curves lying on the frame are not cut in half,
    // while values outside the range stay off the labels.
    m_p.setClipRect(m_area.adjusted(-1, -1, 1, 1));
    m_p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawPath(path);
    m_p.restore();
}

void FigurePlot::fillUnder(const std::vector<QPointF>& points, const QColor& fill) {
    if (points.empty()) return;
    // The outline starts on the baseline under the first x, follows the points and drops back to
    // the baseline under the last x, so the fill hangs down to y0.
    QPainterPath path(map(points.front().x(), m_y0));
    for (const QPointF& q : points) path.lineTo(map(q));
    path.lineTo(map(points.back().x(), m_y0));
    path.closeSubpath();
    m_p.save();
    // The clip is exactly the area, so fills never cover the frame's outside.
    m_p.setClipRect(m_area);
    m_p.fillPath(path, fill);
    m_p.restore();
}

void FigurePlot::addLegend(const QString& text, const QColor& colour) {
    m_p.save();
    m_p.setFont(figureFont(12));
    const QFontMetricsF fm(m_p.font());
    const double rowH = fm.height() + 3;
    const double w = fm.horizontalAdvance(text);
    const double right = m_area.right() - 10;
    // Each earlier row pushes this one down by a row height: row 0 starts 10 px below the top.
    const double y = m_area.top() + 10 + m_legendRows * rowH;
    // The translucent white backing covers the 22 px swatch, the gaps and the text, so grid lines
    // show only faintly through.
    m_p.fillRect(QRectF(right - w - 34, y - 2, w + 38, rowH), QColor(255, 255, 255, 230));
    m_p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap));
    m_p.drawLine(QPointF(right - w - 30, y + rowH / 2 - 1), QPointF(right - w - 8, y + rowH / 2 - 1));
    m_p.setPen(QColor(30, 30, 30));
    m_p.drawText(QPointF(right - w, y + fm.ascent()), text);
    m_p.restore();
    // Counted after drawing, so the next call starts one row lower.
    ++m_legendRows;
}

}  // namespace beamlab::pictures
