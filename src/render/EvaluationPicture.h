#pragma once
#include <QImage>
#include <array>
#include <utility>

#include "core/data/TextTable.h"
#include "core/evaluation/RegionStats.h"

namespace beamlab::render {

/// Size of one histogram chart (and so of one tile of the evaluation picture), pixels.
inline constexpr int kChartWidth = 595;
inline constexpr int kChartHeight = 306;

/// What a histogram shows: the curve of one region, its criterion point and the two marker lines.
struct HistogramContent {
    QString title;                                 ///< the region's name
    QString horizontalTitle;                       ///< "percent (%)"
    std::vector<std::pair<double, double>> curve;  ///< (% of volume, Gy)
    std::pair<double, double> criterion;           ///< (dose Gy, volume %)
};

/// The histogram content of region 0..4 from an evaluation and the chosen texts.
HistogramContent HistogramOf(const Evaluation& ev, int region, const TextTable& texts,
                             const std::array<std::pair<double, double>, 5>& criteria);

/// The upper end of the dose axis: the largest value shown, rounded up to a whole tick.
double DoseAxisMaximum(const HistogramContent& content);
/// The distance of the dose axis' ticks for an axis that ends at `axisMaximum` (Gy).
double DoseAxisStep(double axisMaximum);

/// Draws one histogram chart (595 × 306): title, red area curve, green criterion point, black
/// marker lines crossing at it, axes 0..100 % and 0..max Gy with their titles.
QImage RenderHistogram(const HistogramContent& content);

/// The texts of the evaluation grid: 6 rows × 5 columns (row 0 headers, column 0 region names).
/// Value cells hold "%10.1f" of Mean, StdDev, Min, Max, or stay empty before any evaluation.
std::array<std::array<QString, 5>, 6> EvaluationGridTexts(const Evaluation* ev, const TextTable& texts);

/// The cell area of the evaluation grid as the window draws it (5 columns of 115 px, rows 24 px).
QImage RenderEvaluationGrid(const std::array<std::array<QString, 5>, 6>& cells);

/// The evaluation picture (1190 × 918): the five histograms (Tumor#1 and Tumor#2 on top, the
/// organs at risk in the middle, other tissue bottom left) and the grid bottom right.
QImage RenderEvaluationPicture(const Evaluation* ev, const TextTable& texts,
                               const std::array<std::pair<double, double>, 5>& criteria);

/// A QImage as the core's 24-bit picture.
Picture ToPicture(const QImage& image);

}  // namespace beamlab::render
