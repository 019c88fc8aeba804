#include <gtest/gtest.h>

#include "core/physics/Spline3.h"

namespace beamlab {
namespace {

long double slope(const TSplinePiece& p, long double x) {
    return 3 * p.a * x * x + 2 * p.b * x + p.c;
}
long double curvature(const TSplinePiece& p, long double x) {
    return 6 * p.a * x + 2 * p.b;
}

TEST(Spline, TwoPointsGiveTheStraightLine) {
    const TResult r = BuildCubicSpline({{1, 2}, {3, 8}}, kNaturalEnds);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(double(r[0].a), 0, 1e-12);
    EXPECT_NEAR(double(r[0].b), 0, 1e-12);
    EXPECT_NEAR(double(r[0].c), 3, 1e-12);
    EXPECT_NEAR(double(r[0].d), -1, 1e-12);
}

// The proton curve's points at 150 MeV: the first lies at x = 0, so the very first pivot needs a
// row exchange.
const TPoints kBragg = {{0, 3.7531},        {15.1426, 19.4187}, {15.5629, 24.2733},
                        {15.8558, 19.4187}, {16.0551, 12.1367}, {16.3739, 0}};

// The dense 20 x 20 system with x³ near 4000 loses about seven digits: "to rounding" here is 1e-5.
TEST(Spline, NaturalSplineInterpolatesAndIsSmoothAtTheKnots) {
    const TResult r = BuildCubicSpline(kBragg, kNaturalEnds);
    ASSERT_EQ(r.size(), 5u);
    for (std::size_t k = 0; k < r.size(); ++k) {
        EXPECT_EQ(double(r[k].xmin), kBragg[k].x);
        EXPECT_EQ(double(r[k].xmax), kBragg[k + 1].x);
        EXPECT_NEAR(double(r[k].valueAt(kBragg[k].x)), kBragg[k].y, 1e-5) << k;
        EXPECT_NEAR(double(r[k].valueAt(kBragg[k + 1].x)), kBragg[k + 1].y, 1e-5) << k;
    }
    for (std::size_t k = 0; k + 1 < r.size(); ++k) {
        const double x = kBragg[k + 1].x;
        EXPECT_NEAR(double(slope(r[k], x)), double(slope(r[k + 1], x)), 1e-5) << k;
        EXPECT_NEAR(double(curvature(r[k], x)), double(curvature(r[k + 1], x)), 1e-4) << k;
    }
    EXPECT_NEAR(double(curvature(r.front(), kBragg.front().x)), 0, 1e-9);
    EXPECT_NEAR(double(curvature(r.back(), kBragg.back().x)), 0, 1e-4);
}

TEST(Spline, ClampedEndsTakeTheGivenSlopes) {
    const TResult r = BuildCubicSpline(kBragg, kClampedEnds, 0.5, -38.07);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_NEAR(double(slope(r.front(), 0)), 0.5, 1e-9);
    EXPECT_NEAR(double(slope(r.back(), kBragg.back().x)), -38.07, 1e-4);
}

TEST(Spline, KnotIsEvaluatedWithTheLeftPiece) {
    const TResult r = BuildCubicSpline(kBragg, kNaturalEnds);
    EXPECT_EQ(FindPiece(r, kBragg[2].x), &r[1]);
    EXPECT_EQ(FindPiece(r, kBragg[0].x), &r[0]);
    EXPECT_EQ(FindPiece(r, 17.0), nullptr);
}

TEST(Spline, SolverSkipsColumnsWithoutPivotAndReducesTheRest) {
    // x + 2y = 5 and 2x + 4y = 10 are dependent: the second column has no pivot left.
    TMatrix m = {{0, 0, 0}, {1, 2, 5}};
    m[0] = {2, 4, 10};
    SolveAugmentedMatrix(m);
    EXPECT_EQ(m[0], (std::vector<double>{1, 2, 5}));
    EXPECT_EQ(m[1], (std::vector<double>{0, 0, 0}));
    // A singular spline (two equal x) must not crash.
    EXPECT_EQ(BuildCubicSpline({{1, 1}, {1, 2}, {2, 3}}, kNaturalEnds).size(), 2u);
}

}  // namespace
}  // namespace beamlab
