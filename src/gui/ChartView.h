#pragma once
#include <QChartView>
#include <functional>

namespace beamlab {

/// A chart view with an after-draw step: a routine that paints over the chart once it has drawn.
class ChartView : public QChartView {
    Q_OBJECT
public:
    explicit ChartView(QChart* chart, QWidget* parent = nullptr);

    void setAfterDraw(std::function<void(QPainter&)> afterDraw) { m_afterDraw = std::move(afterDraw); }
    /// Lays the chart out now, so that the plot area matches the current axes and size.
    void layoutNow();
    /// The plot area in this view's pixels.
    QRect plotRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QPainter&)> m_afterDraw;
};

}  // namespace beamlab
