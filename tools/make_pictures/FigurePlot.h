#pragma once
#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace beamlab::pictures {

/// A plain x–y chart drawn into a rectangle of a painter: frame, grid, ticks, axis titles, series.
class FigurePlot {
public:
    FigurePlot(QPainter& painter, QRectF plotArea, double x0, double x1, double y0, double y1);

    /// Grid lines and numbered ticks every `dx` and `dy`, and the two axis titles.
    void drawAxes(double dx, double dy, const QString& xTitle, const QString& yTitle);
    void drawCurve(const std::vector<QPointF>& points, const QColor& colour, double width = 2.2);
    /// The curve filled down to y = y0, as the program's histogram chart shows it.
    void fillUnder(const std::vector<QPointF>& points, const QColor& fill);
    /// A legend row at the plot's top right; rows stack downwards.
    void addLegend(const QString& text, const QColor& colour);

    QPointF map(QPointF data) const;
    QPointF map(double x, double y) const { return map(QPointF(x, y)); }
    const QRectF& area() const { return m_area; }

private:
    QPainter& m_p;
    QRectF m_area;
    double m_x0, m_x1, m_y0, m_y1;
    int m_legendRows = 0;
};

/// The figure font at a pixel size; Liberation Sans keeps the pictures the same on every machine.
QFont figureFont(int pixelSize, bool bold = false);

}  // namespace beamlab::pictures
