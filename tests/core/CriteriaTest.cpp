#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"
#include "core/evaluation/Criteria.h"
#include "core/physics/TissueClasses.h"

namespace beamlab {
namespace {

TEST(DoseAtVolume, ReadsTheCurveOfTheRegionsOwnDoses) {
    // Four doses drawn at 0, 25, 50 and 75 %; beyond 75 % the curve stays at the maximum.
    const std::vector<double> d = {1, 2, 4, 8};
    struct Case {
        double volume, dose;
    } cases[] = {
        {0, 1},    {25, 2}, {50, 4}, {75, 8},  {100, 8},  // on drawn points and the ends
        {37.5, 3},                                        // halfway between two pixels
        {62.5, 6}, {90, 8}, {-5, 1}, {120, 8},            // between, past the last point, out of range
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(DoseAtVolume(d, c.volume), c.dose) << c.volume;
    EXPECT_EQ(DoseAtVolume({}, 50), 0);
    EXPECT_EQ(DoseAtVolume({7}, 90), 7);
}

TEST(JudgeRegion, TumoursAreJudgedOnTheirMinimumOthersAtTheirVolume) {
    struct Case {
        int region;
        std::vector<double> doses;
        DoseCriterion criterion;
        double value;
        bool met;
        double margin;
    } cases[] = {
        {kTumour1, {25, 30, 40}, {25, 100}, 25, true, 0},                          // exactly at the dose: met
        {kTumour2, {24.5, 30, 40}, {25, 100}, 24.5, false, -0.5},                  // one cold pixel fails it
        {kOrganAtRisk1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {6, 90}, 10, false, -4},  // 90 % of 10: last
        {kOrganAtRisk1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {9, 80}, 9, true, 0},     // at the dose
        {kOrganAtRisk2, {1, 2, 6}, {6, 100}, 6, true, 0},                          // 100 %: the maximum
        {kOrganAtRisk2, {1, 2, 6.25}, {6, 100}, 6.25, false, -0.25},
        {kOtherTissue, {0, 10, 20}, {12, 50}, 15, false, -3},  // 1.5 pixels: between 10 and 20
        {kOtherTissue, {0, 10, 20}, {12, 25}, 7.5, true, 4.5},
    };
    for (const Case& c : cases) {
        const CriterionVerdict v = JudgeRegion(c.region, c.doses, c.criterion);
        EXPECT_FALSE(v.empty);
        EXPECT_DOUBLE_EQ(v.value, c.value) << c.region << " " << c.criterion.first;
        EXPECT_EQ(v.met, c.met) << c.region << " " << c.criterion.first;
        EXPECT_DOUBLE_EQ(v.margin, c.margin) << c.region << " " << c.criterion.first;
        EXPECT_DOUBLE_EQ(v.limit, c.criterion.first);
    }
}

TEST(JudgeRegion, AnEmptyRegionHasNothingToViolate) {
    for (int region : {kTumour1, kOrganAtRisk1}) {
        const CriterionVerdict v = JudgeRegion(region, {}, kDoseCriteria[region]);
        EXPECT_TRUE(v.empty);
        EXPECT_TRUE(v.met);
        EXPECT_EQ(v.relativeMargin(), 0);
    }
}

TEST(JudgeDose, CountsPixelsAsTheStatisticsDo) {
    Picture regions = test::filledPicture(462, 461, test::kWhite);
    DoseGrid dose;
    auto put = [&](int x, int y, Picture::Rgb c, double d) {
        regions.setPixel(x, y, c);
        dose.at(x, y) = d;
    };
    put(10, 10, {255, 127, 39}, 30);
    put(11, 10, {255, 127, 39}, 26);
    put(12, 10, {0, 0, 0}, 1);         // a cavity counts in no region
    put(13, 10, {255, 127, 40}, 100);  // one unit off a tumour colour: other tissue
    put(20, 20, {34, 177, 100}, 5);
    const auto v = JudgeDose(dose, regions);
    EXPECT_TRUE(v[kTumour1].met);
    EXPECT_DOUBLE_EQ(v[kTumour1].value, 26);
    EXPECT_TRUE(v[kTumour2].empty);
    EXPECT_TRUE(v[kOrganAtRisk2].met);
    EXPECT_DOUBLE_EQ(v[kOrganAtRisk2].margin, 1);
    EXPECT_FALSE(v[kOtherTissue].met);
    EXPECT_DOUBLE_EQ(v[kOtherTissue].value, 100);
    EXPECT_EQ(CriteriaMet(v), 4);
}

}  // namespace
}  // namespace beamlab
