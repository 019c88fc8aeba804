// The figures of the built-in patient picture, as the README's data section states them.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/physics/Contour.h"
#include "core/physics/TissueClasses.h"

namespace beamlab {
namespace {

// Sums pixel counts and coordinates per region over all pixels that are not outside, giving each
// region's size and centroid. It also counts pure white pixels and the pixels where the two
// outside tests disagree.
TEST(PatientPicture, RegionsHaveTheDocumentedSizesAndCentres) {
    const Picture p = LoadPatientPicture();
    ASSERT_EQ(p.width(), 462);
    ASSERT_EQ(p.height(), 461);
    int count[5] = {};
    double sx[5] = {}, sy[5] = {};
    int white = 0, differ = 0;
    for (int y = 0; y < 461; ++y)
        for (int x = 0; x < 462; ++x) {
            const auto c = p.pixel(x, y);
            if (c == Picture::Rgb{255, 255, 255}) ++white;
            if (IsOutside(c.r, c.g, c.b) != IsOutsideForDose(c.r, c.g, c.b)) ++differ;
            // Outside pixels are left out of every region sum.
            if (IsOutside(c.r, c.g, c.b)) continue;
            const int r = RegionOf(c.r, c.g, c.b);
            ++count[r];
            sx[r] += x;
            sy[r] += y;
        }
    struct Expected {
        int count;
        double cx, cy;
    };
    const Expected expected[4] = {
        {2144, 214.996, 203.001}, {1487, 289.000, 158.983}, {4886, 334.990, 201.005}, {714, 233.036, 262.992}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(count[r], expected[r].count) << r;
        // The centroid is the coordinate sum divided by the count, checked to within 0.0005 of a
        // pixel.
        EXPECT_NEAR(sx[r] / count[r], expected[r].cx, 0.0005) << r;
        EXPECT_NEAR(sy[r] / count[r], expected[r].cy, 0.0005) << r;
    }
    EXPECT_EQ(white, 54221);
    EXPECT_EQ(differ, 152);
}

TEST(PatientPicture, OutlineHasTheDocumentedShape) {
    const Contour c = BuildContour(LoadPatientPicture());
    EXPECT_EQ(c.count, 363);
    EXPECT_EQ(c.points[0], (IntPoint{120, 119}));
    // The outline is closed: its last point repeats the first, so the 363 points include that
    // repeat.
    EXPECT_EQ(c.points[c.count - 1], c.points[0]);
    for (int k = 0; k < c.count; ++k) {
        // Every point lies within the box x 58..405, y 94..328.
        EXPECT_GE(c.points[k].x, 58);
        EXPECT_LE(c.points[k].x, 405);
        EXPECT_GE(c.points[k].y, 94);
        EXPECT_LE(c.points[k].y, 328);
    }
}

}  // namespace
}  // namespace beamlab
