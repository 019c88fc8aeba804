#include "gui/ChartView.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QPainter>

namespace beamlab {

ChartView::ChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing, false);
}

void ChartView::layoutNow() {
    // The view sizes its chart on resize; do it here too in case no resize has been processed yet.
    chart()->resize(viewport()->size());
    if (QGraphicsLayout* l = chart()->layout()) l->activate();
}

QRect ChartView::plotRect() const {
    const QRectF inScene = chart()->mapRectToScene(chart()->plotArea());
    return QRect(mapFromScene(inScene.topLeft()), QSize(qRound(inScene.width()), qRound(inScene.height())));
}

void ChartView::paintEvent(QPaintEvent* event) {
    QChartView::paintEvent(event);
    if (!m_afterDraw) return;
    QPainter painter(viewport());
    m_afterDraw(painter);
}

}  // namespace beamlab
