#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/evaluation/RegionStats.h"
#include "core/physics/TissueClasses.h"

namespace beamlab {
namespace {

// A small region picture: white ground with a few counted pixels of each class.
struct Fixture {
    Picture regions = test::filledPicture(462, 461, test::kWhite);
    DoseGrid dose;
    void put(int x, int y, Picture::Rgb c, double d) {
        regions.setPixel(x, y, c);
        dose.at(x, y) = d;
    }
};

TEST(RegionStats, PopulationStatisticsPerRegion) {
    Fixture f;
    // Tumour 1: half at 2 Gy, half at 4 Gy -> mean 3, population standard deviation 1.
    f.put(10, 10, {255, 127, 39}, 2);
    f.put(11, 10, {255, 127, 39}, 4);
    f.put(12, 10, {255, 127, 39}, 2);
    f.put(13, 10, {255, 127, 39}, 4);
    // Organ at risk 2: all at 5 Gy.
    for (int x = 0; x < 3; ++x) f.put(20 + x, 20, {34, 177, 100}, 5);
    // Other tissue: grey and a colour one unit off a tumour colour.
    f.put(30, 30, {120, 120, 120}, 1);
    f.put(31, 30, {255, 127, 40}, 3);
    // Not counted: cavities, white, and their doses.
    f.put(40, 40, {0, 0, 0}, 99);
    f.put(41, 40, {20, 120, 20}, 99);
    f.dose.at(0, 0) = 99;
    const Evaluation ev = EvaluateDose(f.dose, f.regions);
    EXPECT_EQ(ev.stats[kTumour1].Count, 4);
    EXPECT_DOUBLE_EQ(ev.stats[kTumour1].Mean, 3);
    EXPECT_DOUBLE_EQ(ev.stats[kTumour1].StdDev, 1);
    EXPECT_EQ(ev.stats[kTumour1].Min, 2);
    EXPECT_EQ(ev.stats[kTumour1].Max, 4);
    EXPECT_EQ(ev.stats[kOrganAtRisk2].Count, 3);
    EXPECT_DOUBLE_EQ(ev.stats[kOrganAtRisk2].Mean, 5);
    EXPECT_EQ(ev.stats[kOrganAtRisk2].StdDev, 0) << "rounding must not give a NaN";
    EXPECT_EQ(ev.stats[kOtherTissue].Count, 2);
    EXPECT_EQ(ev.stats[kOtherTissue].Sum, 4);
    EXPECT_EQ(ev.maxRegionDose, 5);
    // Empty regions show zeros, also in the minimum.
    EXPECT_EQ(ev.stats[kTumour2].Count, 0);
    EXPECT_EQ(ev.stats[kTumour2].Mean, 0);
    EXPECT_EQ(ev.stats[kTumour2].Min, 0);
    EXPECT_TRUE(ev.curves[kTumour2].empty());
}

TEST(RegionStats, NoDoseGivesZerosAndNoCurves) {
    Fixture f;
    f.put(10, 10, {255, 127, 39}, 0);
    const Evaluation ev = EvaluateDose(f.dose, f.regions);
    EXPECT_EQ(ev.stats[kTumour1].Count, 1);
    EXPECT_EQ(ev.stats[kTumour1].Min, 0) << "a maximum of 0 resets the minimum";
    for (const auto& c : ev.curves) EXPECT_TRUE(c.empty());
}

TEST(DoseVolumeCurve, StepRoundsHalvesToEvenAndIsAtLeastOne) {
    EXPECT_EQ(CurveStep(2144), 21);
    EXPECT_EQ(CurveStep(150), 2);
    EXPECT_EQ(CurveStep(250), 2);
    EXPECT_EQ(CurveStep(350), 4);
    EXPECT_EQ(CurveStep(149), 1);
    EXPECT_EQ(CurveStep(0), 1);
}

TEST(DoseVolumeCurve, PointsAreMeansOfStepsAtTheirPercentage) {
    std::vector<double> doses(2144);
    for (int k = 0; k < 2144; ++k) doses[k] = k;
    const auto pts = BuildCurve(doses);
    ASSERT_EQ(pts.size(), 103u);
    EXPECT_EQ(pts[0], (std::pair<double, double>{0.0, 0.0}));
    EXPECT_DOUBLE_EQ(pts[1].first, 21 * 100.0 / 2144);
    EXPECT_DOUBLE_EQ(pts[1].second, (1 + 21) * 21 / 2.0 / 21);  // mean of doses 1..21
    EXPECT_DOUBLE_EQ(pts.back().first, 2142 * 100.0 / 2144);
    const auto flat = BuildCurve(std::vector<double>(300, 10.0));
    for (const auto& p : flat) EXPECT_EQ(p.second, 10.0);
}

}  // namespace
}  // namespace beamlab
