/*
 * Draws the evaluation picture in stages. HistogramOf picks one region's title, curve and
 * criterion, and RenderHistogram turns that content into a 595 × 306 chart whose dose axis comes
 * from DoseAxisMaximum and DoseAxisStep. EvaluationGridTexts and RenderEvaluationGrid build the
 * statistics table. RenderEvaluationPicture tiles the five charts and the table into one image,
 * and ToPicture copies a QImage into the core's picture type. Each function makes its own QImage
 * and QPainter, so calls share no state.
 */
#include "render/EvaluationPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/util/NumberFormat.h"

namespace beamlab::render {
namespace {

// The size is set in pixels, not points, so text keeps the same size in the image whatever the
// screen's resolution.
QFont chartFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // Unhinted glyphs look the same whichever platform plugin the process runs on, so the
    // window and the headless tool draw the same pixels.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Picks the smallest of 1, 2, 2.5, 5 or 10 times a power of ten that is at least a fifth of the
// range. For example, 12 gives raw 2.4 and mag 1, so the step is 2.5; 37 gives raw 7.4, so the
// step is 10. The range must be positive, because log10 of zero or less has no finite value;
// DoseAxisMaximum checks this before calling.
double niceStep(double range) {
    const double raw = range / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * mag) return m * mag;
    return 10 * mag;
}

// Rounds to three decimals first, so float residue from k * step (0.1 × 3 = 0.30000000000000004)
// reaches formatGeneral as 0.3.
QString axisLabel(double v) {
    return fromUtf8(formatGeneral(std::round(v * 1000) / 1000));
}

// Plot area inside the 595 × 306 chart.
const QRect kPlot(58, 30, 520, 224);

}  // namespace

// The region is clamped to 0..4 in all three lookups, so an out-of-range value such as 7 shows
// region 4 instead of reading past the arrays. Region names use consecutive TextIds starting at
// RegionFirst.
HistogramContent HistogramOf(const Evaluation& ev, int region, const TextTable& texts,
                             const std::array<std::pair<double, double>, 5>& criteria) {
    HistogramContent c;
    c.title = fromUtf8(texts.textOf(TextId::RegionFirst + std::clamp(region, 0, 4)));
    c.horizontalTitle = fromUtf8(texts.textOf(TextId::VolumePercentAxis));
    c.curve = ev.curves[std::size_t(std::clamp(region, 0, 4))];
    c.criterion = criteria[std::size_t(std::clamp(region, 0, 4))];
    return c;
}

// The axis must reach both the criterion dose and the highest dose on the curve. For example, m =
// 12 gives step 2.5 and ceil(4.8) = 5, so the maximum is 12.5.
double DoseAxisMaximum(const HistogramContent& content) {
    double m = content.criterion.first;
    for (const auto& p : content.curve) m = std::max(m, p.second);
    // Zero, negative values and NaN all fail this test and give a 1 Gy axis, which also keeps
    // niceStep away from a logarithm of zero.
    if (!(m > 0)) return 1.0;
    const double step = niceStep(m);
    // Without the 1e-9, an m that is already a whole multiple, such as 10 with step 2 (10 / 2 =
    // 5), could gain a needless extra tick from float error.
    return std::ceil(m / step - 1e-9) * step;
}

// The step is derived from the rounded maximum. For example, 12.5 gives 2.5, so the ticks run 0,
// 2.5, …, 12.5.
double DoseAxisStep(double axisMaximum) {
    return niceStep(axisMaximum);
}

QImage RenderHistogram(const HistogramContent& c) {
    QImage img(kChartWidth, kChartHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Lines and filled bars stay crisp single pixels; only the text is smoothed.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Frame of the chart panel.
    p.setPen(QColor(160, 160, 160));
    // Shrinking the rectangle by one pixel keeps the 1-pixel frame inside the image.
    p.drawRect(0, 0, kChartWidth - 1, kChartHeight - 1);

    p.setFont(chartFont(14, true));
    p.setPen(Qt::black);
    p.drawText(QRect(0, 4, kChartWidth, 22), Qt::AlignHCenter | Qt::AlignVCenter, c.title);

    const double yMax = DoseAxisMaximum(c);
    auto px = [&](double x) { return kPlot.left() + x / 100.0 * kPlot.width(); };
    // kPlot.bottom() is 253, so 0 Gy maps to 254, the row of the horizontal axis, and yMax maps to
    // 30, the plot's top. On the other axis, px maps 50 % to 58 + 260 = 318.
    auto py = [&](double y) { return kPlot.bottom() + 1 - y / yMax * kPlot.height(); };

    // Back wall and grid.
    p.fillRect(kPlot, Qt::white);
    p.setFont(chartFont(11, false));
    const QFontMetrics fm(p.font());
    // Draws eleven vertical grid lines, one per 10 %, each with a 4-pixel tick under the axis and
    // a label centred on the tick, whose text starts 5 pixels below it.
    for (int k = 0; k <= 10; ++k) {
        const int x = int(std::lround(px(k * 10.0)));
        p.setPen(QColor(225, 225, 225));
        p.drawLine(x, kPlot.top(), x, kPlot.bottom());
        p.setPen(Qt::black);
        p.drawLine(x, kPlot.bottom() + 1, x, kPlot.bottom() + 4);
        const QString label = QString::number(k * 10);
        p.drawText(x - fm.horizontalAdvance(label) / 2, kPlot.bottom() + 5 + fm.ascent(), label);
    }
    const double step = DoseAxisStep(yMax);
    // The 1e-9 keeps the top tick at exactly yMax despite rounding in k * step; 12.5 with a 2.5
    // step gives six ticks. Labels end 6 pixels left of the axis and are centred on their line by
    // half the ascent.
    for (int k = 0; k * step <= yMax + 1e-9; ++k) {
        const int y = int(std::lround(py(k * step)));
        p.setPen(QColor(225, 225, 225));
        p.drawLine(kPlot.left(), y, kPlot.right(), y);
        p.setPen(Qt::black);
        p.drawLine(kPlot.left() - 4, y, kPlot.left() - 1, y);
        const QString label = axisLabel(k * step);
        p.drawText(kPlot.left() - 6 - fm.horizontalAdvance(label), y + fm.ascent() / 2 - 1, label);
    }

    // The region's curve as a filled red area down to 0 Gy.
    if (!c.curve.empty()) {
        QPainterPath area;
        area.moveTo(px(c.curve.front().first), py(0));
        for (const auto& pt : c.curve) area.lineTo(px(pt.first), py(pt.second));
        area.lineTo(px(c.curve.back().first), py(0));
        area.closeSubpath();
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::red);
        p.drawPath(area);
        // The brush is cleared so that nothing drawn later is filled red.
        p.setBrush(Qt::NoBrush);
    }

    // Axes, on top of the area.
    p.setPen(Qt::black);
    // The axes are drawn after the area so the red fill cannot cover them.
    p.drawLine(kPlot.left(), kPlot.top(), kPlot.left(), kPlot.bottom() + 1);
    p.drawLine(kPlot.left(), kPlot.bottom() + 1, kPlot.right(), kPlot.bottom() + 1);

    // Criterion: the two black lines cross at (volume, dose); the point itself in green.
    const int cx = int(std::lround(px(c.criterion.second)));
    const int cy = int(std::lround(py(c.criterion.first)));
    // Each marker line is 2 pixels thick and runs 6 pixels past both ends of the plot; the green
    // point is a 4 × 4 square centred on the crossing.
    p.fillRect(cx - 1, kPlot.top() - 6, 2, kPlot.height() + 12, Qt::black);
    p.fillRect(kPlot.left() - 6, cy - 1, kPlot.width() + 12, 2, Qt::black);
    p.fillRect(cx - 2, cy - 2, 4, 4, QColor(0, 128, 0));

    // Axis titles.
    p.setFont(chartFont(12, true));
    p.drawText(QRect(kPlot.left(), kPlot.bottom() + 22, kPlot.width(), 20), Qt::AlignHCenter | Qt::AlignVCenter,
               c.horizontalTitle);
    // After moving to x = 14 at the plot's vertical centre and turning by -90°, the title is
    // centred on that point and reads from bottom to top.
    p.save();
    p.translate(14, kPlot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-kPlot.height() / 2, -10, kPlot.height(), 20), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Gray (Gy)"));
    p.restore();
    return img;
}

// Cell [0][0] stays empty. Headers come from consecutive TextIds starting at
// StatisticsColumnFirst. Row r takes ev->stats[r - 1] in the order Mean, StdDev, Min, Max. With a
// null ev, only the headers and region names are filled.
std::array<std::array<QString, 5>, 6> EvaluationGridTexts(const Evaluation* ev, const TextTable& texts) {
    std::array<std::array<QString, 5>, 6> cells;
    for (int col = 1; col <= 4; ++col)
        cells[0][std::size_t(col)] = fromUtf8(texts.textOf(TextId::StatisticsColumnFirst + (col - 1)));
    for (int r = 1; r <= 5; ++r) {
        cells[std::size_t(r)][0] = fromUtf8(texts.textOf(TextId::RegionFirst + (r - 1)));
        if (!ev) continue;
        const TRegionStats& s = ev->stats[std::size_t(r - 1)];
        const double values[4] = {s.Mean, s.StdDev, s.Min, s.Max};
        for (int col = 1; col <= 4; ++col)
            cells[std::size_t(r)][std::size_t(col)] = fromUtf8(formatFixed(values[col - 1], 10, 1));
    }
    return cells;
}

QImage RenderEvaluationGrid(const std::array<std::array<QString, 5>, 6>& cells) {
    constexpr int kColumn = 115, kRow = 24, kLine = 1;
    // The image is 580 × 150. Each cell is 115 × 24 with a 1-pixel gap, so cell (r, c) starts at
    // (c × 116, r × 25).
    QImage img(5 * (kColumn + kLine), 6 * (kRow + kLine), QImage::Format_RGB32);
    // Filling with grey first turns the 1-pixel gaps between the cells into the grid lines.
    img.fill(QColor(160, 160, 160));  // grid lines
    QPainter p(&img);
    p.setFont(chartFont(13, true));
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 5; ++c) {
            const QRect cell(c * (kColumn + kLine), r * (kRow + kLine), kColumn, kRow);
            p.fillRect(cell, (r == 0 || c == 0) ? QColor(240, 240, 240) : QColor(Qt::white));
            p.setPen(Qt::black);
            // Cell texts are drawn as they stand, leading blanks included.
            p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       cells[std::size_t(r)][std::size_t(c)]);
        }
    }
    return img;
}

QImage RenderEvaluationPicture(const Evaluation* ev, const TextTable& texts,
                               const std::array<std::pair<double, double>, 5>& criteria) {
    // The image is 1190 × 918, two charts wide and three high.
    QImage img(2 * kChartWidth, 3 * kChartHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // When ev is null, the histograms are drawn from a default-constructed Evaluation, while the
    // grid gets the null pointer and shows no values.
    const Evaluation empty{};
    // Region r goes to column r % 2 and row r / 2: regions 0 and 1 on top, 2 and 3 in the middle,
    // 4 at bottom left. The grid fills the remaining tile at (595, 612).
    for (int r = 0; r < 5; ++r) {
        const QImage chart = RenderHistogram(HistogramOf(ev ? *ev : empty, r, texts, criteria));
        p.drawImage((r % 2) * kChartWidth, (r / 2) * kChartHeight, chart);
    }
    p.drawImage(kChartWidth, 2 * kChartHeight, RenderEvaluationGrid(EvaluationGridTexts(ev, texts)));
    return img;
}

// Converts to 3-byte BGR888 pixels, then copies one row at a time, because QImage pads each scan
// line to a multiple of 4 bytes (595 × 3 = 1785 bytes become 1788).
Picture ToPicture(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
    Picture pic(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) std::memcpy(pic.row(y), rgb.constScanLine(y), std::size_t(pic.stride()));
    return pic;
}

}  // namespace beamlab::render
