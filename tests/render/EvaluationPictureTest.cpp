#include <gtest/gtest.h>

#include <QGuiApplication>

#include "TestSupport.h"
#include "render/EvaluationPicture.h"

namespace beamlab::render {
namespace {

TextTable english() {
    TextTable t;
    t.choose(1);
    return t;
}

const std::array<std::pair<double, double>, 5> kCriteria = {{{25, 100}, {25, 100}, {6, 90}, {6, 100}, {12, 75}}};

bool isBlack(QRgb c) {
    return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}

TEST(Histogram, MarkerLinesCrossAtTheCriterionPoint) {
    Evaluation ev;
    ev.curves[2] = {{0, 1}, {50, 3}, {99, 8}};
    const HistogramContent c = HistogramOf(ev, 2, english(), kCriteria);
    EXPECT_EQ(c.title, "OrganAtRisk#1");
    EXPECT_EQ(c.horizontalTitle, "percent (%)");
    EXPECT_EQ(c.criterion, (std::pair<double, double>{6, 90}));
    EXPECT_EQ(DoseAxisMaximum(c), 8);
    const QImage img = RenderHistogram(c);
    ASSERT_EQ(img.size(), QSize(kChartWidth, kChartHeight));
    // The marker lines reach a little beyond the plot area, where the axes do not: find them there.
    int column = -1, row = -1;
    for (int x = 0; x < img.width() && column < 0; ++x)
        if (isBlack(img.pixel(x, 26)) && isBlack(img.pixel(x, 200))) column = x;
    for (int y = 0; y < img.height() && row < 0; ++y)
        if (isBlack(img.pixel(54, y)) && isBlack(img.pixel(300, y))) row = y;
    ASSERT_GE(column, 0);
    ASSERT_GE(row, 0);
    // 90 % of the 520-px plot from x = 58; 6 Gy of 8 from the bottom of the 224-px plot at y = 30.
    EXPECT_NEAR(column, 58 + 0.9 * 520, 2);
    EXPECT_NEAR(row, 30 + 224 - 6.0 / 8 * 224, 2);
}

TEST(EvaluationPicture, TilesOfTheFiveChartsAndTheGrid) {
    const TextTable texts = english();
    const QImage before = RenderEvaluationPicture(nullptr, texts, kCriteria);
    EXPECT_EQ(before.size(), QSize(1190, 918));
    const auto emptyCells = EvaluationGridTexts(nullptr, texts);
    EXPECT_EQ(emptyCells[0][1], "Mean value (Gy)");
    EXPECT_EQ(emptyCells[5][0], "Other tissue");
    EXPECT_EQ(emptyCells[1][1], "") << "no values before an evaluation";

    Evaluation ev;
    ev.stats[0].Mean = 5;
    const auto cells = EvaluationGridTexts(&ev, texts);
    EXPECT_EQ(cells[1][1], "       5.0");
    EXPECT_EQ(cells[2][4], "       0.0");
    // Tile 2 (Tumor#2) sits right of tile 1; the grid's header cell colour shows at (595, 612).
    const QImage after = RenderEvaluationPicture(&ev, texts, kCriteria);
    EXPECT_EQ(after.copy(0, 0, 595, 306), RenderHistogram(HistogramOf(ev, 0, texts, kCriteria)));
    EXPECT_EQ(after.copy(595, 0, 595, 306), RenderHistogram(HistogramOf(ev, 1, texts, kCriteria)));
    EXPECT_EQ(after.copy(0, 612, 595, 306), RenderHistogram(HistogramOf(ev, 4, texts, kCriteria)));
    EXPECT_EQ(after.pixel(1189, 917), QColor(Qt::white).rgb()) << "uncovered background";
}

}  // namespace
}  // namespace beamlab::render

int main(int argc, char** argv) {
    // Test discovery runs the binary at build time, without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
