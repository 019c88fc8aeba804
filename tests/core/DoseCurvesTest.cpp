/*
 * Checks the depth-dose curves: the photon curve at set energies and depths, the proton curve
 * taken from the built-in table by exact row or by interpolating between rows, its spline points
 * and end slopes, the proton dose lookup over its depth regions, and how the table loader treats
 * short and malformed lines. Every proton test starts from builtInCurves, which only loads the
 * table. ProtonDepthDose gives zero until BuildProtonCurve has been called, so params,
 * splinePoints and the lookup are read only after it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestSupport.h"
#include "core/physics/DoseCurves.h"

namespace beamlab {
namespace {

// Returns curves with the built-in proton table loaded and no curve built yet; callers must call
// BuildProtonCurve before reading params or doses.
DepthDoseCurves builtInCurves() {
    DepthDoseCurves c;
    c.LoadBuiltInProtonTable();
    return c;
}

TEST(PhotonDepthDose, MatchesTheTwoExponentialCurves) {
    struct Case {
        double mv, depth, expected, tolerance;
    };
    // Depth 0 must match to 1e-9 and deeper depths to 0.01. The last two rows require exactly 0 at
    // any depth for 10 MV and for 0 MV, energies other than 6 and 15.
    const Case cases[] = {
        {6, 0, 46.91, 1e-9},     {15, 0, 27.82, 1e-9},     {6, 10, 65.76, 0.01}, {15, 10, 76.56, 0.01},
        {6, 1.62, 100.38, 0.01}, {15, 2.77, 100.17, 0.01}, {10, 5, 0, 0},        {0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PhotonDepthDose(c.mv, c.depth), c.expected, c.tolerance) << c.mv << " MV at " << c.depth;
}

TEST(ProtonCurve, EnergiesOnTableRowsTakeTheRowExactly) {
    DepthDoseCurves c = builtInCurves();
    c.BuildProtonCurve(50, 2);  // "[P1.0]" E050
    // The comparison is exact equality, not a tolerance: an energy on a table row must give back
    // that row's numbers unchanged.
    EXPECT_EQ(c.params().Range, 2.2270);
    EXPECT_EQ(c.params().PeakDose, 64.63);
    EXPECT_EQ(c.params().DistalZero, 1.0357);
    c.BuildProtonCurve(240, 2);
    EXPECT_EQ(c.params().Range, 35.410);
    EXPECT_EQ(c.params().EntranceDose, 2.5389);
    c.BuildProtonCurve(240, 4);  // a column 8 value that differs from its neighbours is carried as written
    EXPECT_EQ(c.params().Column8, 1.0164);
}

TEST(ProtonCurve, At150MeVInterpolatesTwoThirdsBetweenRows) {
    DepthDoseCurves c = builtInCurves();
    c.BuildProtonCurve(150, 2);
    EXPECT_NEAR(c.params().Range, 15.86, 1e-9);
    EXPECT_NEAR(c.params().PeakDose, 24.273, 1e-3);
    EXPECT_NEAR(c.params().EntranceDose, 3.7531, 1e-4);
    // Six points: the entrance at depth 0, then a rise, the peak and a fall around it. The middle
    // values are fractions of the peak: 0.8 × 24.2733 ≈ 19.4187 and 0.5 × 24.2733 ≈ 12.1367.
    const TPoints pts = c.splinePoints();
    const TPoints expected = {{0, 3.7531},        {15.1426, 19.4187}, {15.5629, 24.2733},
                              {15.8558, 19.4187}, {16.0551, 12.1367}, {16.3739, 0}};
    ASSERT_EQ(pts.size(), expected.size());
    for (std::size_t k = 0; k < pts.size(); ++k) {
        EXPECT_NEAR(pts[k].x, expected[k].x, 1e-4) << k;
        EXPECT_NEAR(pts[k].y, expected[k].y, 1e-4) << k;
    }
    // The spline ends falling steeply and starts flat. curve() holds five entries while
    // splinePoints holds six.
    EXPECT_NEAR(c.splineEndSlope(), -38.07, 0.01);
    EXPECT_EQ(c.splineStartSlope(), 0);
    EXPECT_EQ(c.curve().size(), 5u);
}

TEST(ProtonCurve, DepthDoseOverTheThreeRegions) {
    DepthDoseCurves c = builtInCurves();
    EXPECT_EQ(c.ProtonDepthDose(10), 0) << "no curve built yet";
    c.BuildProtonCurve(150, 2);
    const TPoints pts = c.splinePoints();
    EXPECT_NEAR(c.ProtonDepthDose(0), c.params().EntranceDose, 1e-12);
    // Just below the second spline point the lookup gives 0.8 of the peak, so the first region
    // joins the spline without a jump.
    EXPECT_NEAR(c.ProtonDepthDose(std::nextafter(pts[1].x, 0)), 0.8 * c.params().PeakDose, 1e-6);
    EXPECT_NEAR(c.ProtonDepthDose(10), 6.48, 0.01);
    EXPECT_NEAR(c.ProtonDepthDose(pts[2].x), c.params().PeakDose, 1e-5);
    // Just past the fifth point the dose is half the peak, which is where the spline's falling
    // part hands over to the tail.
    EXPECT_NEAR(c.ProtonDepthDose(std::nextafter(pts[4].x, 100)), 0.5 * c.params().PeakDose, 1e-6);
    EXPECT_NEAR(c.ProtonDepthDose(16.3), 5.63, 0.01);
    EXPECT_EQ(c.ProtonDepthDose(17), 0);  // tail below 1
}

TEST(ProtonTable, ShortLineRepeatsItsLastNumberAndBadNumbersFail) {
    std::string text(builtInProtonTable());
    // The 70 MeV row exactly as it appears in the built-in text. If that text changes, find fails
    // and the ASSERT stops the test before replace can use npos.
    const std::string full = "E070=70.0\t4.0801\t0.9902\t63.34\t0.8202\t6.3025\t0.0257\t1.0006\t0.0697\t1.0078\t1.0189";
    const std::size_t at = text.find(full);
    ASSERT_NE(at, std::string::npos);
    // The row is cut to two numbers, with blanks around '='. Both must still be read.
    text.replace(at, full.size(), "E070 = 70.0\t4.5\t0.99");
    IniFile ini;
    ini.load(text);
    DepthDoseCurves c;
    ASSERT_TRUE(c.LoadProtonTable(ini).ok());
    EXPECT_EQ(c.tableValue(1, 1, 0), 4.5);
    // Column 1 takes 4.5, and every column from 2 to 10 repeats the last number written, 0.99.
    for (int col = 2; col <= 10; ++col) EXPECT_EQ(c.tableValue(col, 1, 0), 0.99) << col;

    // A comma decimal makes the line invalid.
    text.replace(text.find("E070 = 70.0\t4.5"), 15, "E070 = 70.0\t4,5");
    ini.load(text);
    // The built-in table is loaded first, so the failed load below must leave that earlier table
    // in place.
    DepthDoseCurves untouched = builtInCurves();
    EXPECT_EQ(untouched.LoadProtonTable(ini).message(), "P0.0 E070: '4,5' is not a valid floating point value");
    EXPECT_EQ(untouched.tableValue(1, 1, 0), 4.0801) << "a failed load keeps the table";
}

}  // namespace
}  // namespace beamlab
