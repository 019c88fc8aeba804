/*
 * Tests outline tracing and ray depth on synthetic pictures. BuildContour is run on a tissue disc,
 * on uniform pictures and on noise. TraceContourPoint is fed one trace at a time into small
 * fixed-size contours. SegmentsIntersect's end-point rules and DepthAlongRay are checked on
 * hand-made shapes. In a Contour, points.size() is the capacity and count the number of slots in
 * use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "TestSupport.h"
#include "core/physics/Contour.h"

namespace beamlab {
namespace {
using test::filledPicture;

TEST(Contour, TracesAClosedClockwiseOutlineOfABody) {
    const Picture p = test::syntheticPatient(120);
    const Contour c = BuildContour(p);
    ASSERT_GT(c.count, 100);
    // The capacity is twice the width plus the height: 2 × (462 + 461) = 1846.
    EXPECT_EQ(c.points.size(), 2u * (462 + 461));
    EXPECT_EQ(c.points[0], c.points[c.count - 1]) << "the closing trace finds the first point again";
    double area2 = 0;
    for (int k = 0; k < c.count; ++k) {
        const IntPoint& q = c.points[k];
        EXPECT_NEAR(std::hypot(q.x - 231, q.y - 230), 120, 1.5) << k;
        // Twice the shoelace area; a positive sum means clockwise when y grows downwards.
        if (k) area2 += double(c.points[k - 1].x) * q.y - double(q.x) * c.points[k - 1].y;
    }
    EXPECT_GT(area2, 0) << "clockwise on the screen (y down)";
}

TEST(Contour, PicturesWithoutBodyGiveNoOutlineAndNoDepth) {
    // White, dark and a uniform green are each not taken as body.
    for (const Picture::Rgb ground : {test::kWhite, test::kDark, Picture::Rgb{20, 120, 20}}) {
        const Contour c = BuildContour(filledPicture(462, 461, ground));
        EXPECT_EQ(c.count, 0);
        EXPECT_EQ(DepthAlongRay(c, {100, 100}, {500, 100}), 0);
    }
}

TEST(Contour, NeverWritesPastItsCapacity) {
    // Noise makes most traces stop at once on varying rows and columns.
    Picture noise(462, 461);
    std::uint32_t seed = 12345;
    for (int y = 0; y < 461; ++y)
        for (int x = 0; x < 462; ++x) {
            // A linear congruential sequence; bit 28 makes about half the pixels tissue.
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, (seed >> 28) & 1 ? test::kTissue : test::kWhite);
        }
    const Contour c = BuildContour(noise);
    EXPECT_LE(c.count, int(c.points.size()));

    Contour tiny;
    tiny.points.assign(3, IntPoint{});
    const Picture body = test::syntheticPatient(120);
    // The top edge's columns and then column 462, one past the last, row by row. With capacity 3,
    // count must stop at 3.
    for (int i = 0; i < 462; ++i) TraceContourPoint(body, i, 0, tiny);
    for (int i = 0; i < 461; ++i) TraceContourPoint(body, 462, i, tiny);
    EXPECT_EQ(tiny.count, 3);
}

TEST(Contour, OnlyAMostlyHorizontalTraceStartsTheOutlineAndRepeatsAreDropped) {
    const Picture body = test::syntheticPatient(120);
    Contour c;
    c.points.assign(10, IntPoint{});
    TraceContourPoint(body, 231, 0, c);  // straight down: mostly vertical
    EXPECT_EQ(c.count, 0);
    TraceContourPoint(body, 0, 230, c);  // straight right: mostly horizontal
    ASSERT_EQ(c.count, 1);
    // The disc of radius 120 at (231, 230) first meets row 230 at x = 231 - 120 = 111, and column
    // 231 at y = 230 - 120 = 110 at 892.
    EXPECT_EQ(c.points[0], (IntPoint{111, 230}));
    TraceContourPoint(body, 0, 231, c);  // finds the same column again: dropped
    EXPECT_EQ(c.count, 1);
    TraceContourPoint(body, 231, 0, c);  // a vertical trace with a new row is appended now
    ASSERT_EQ(c.count, 2);
    EXPECT_EQ(c.points[1], (IntPoint{231, 110}));
}

TEST(SegmentsIntersect, IncludesStartsAndExcludesEnds) {
    RealPoint i;
    // A line through the shared vertex (10, 0) meets only the edge that starts there.
    EXPECT_FALSE(SegmentsIntersect({0, 0}, {10, 0}, {5, -5}, {15, 5}, i));
    // The crossing is reported at the second edge's start, (10, 0).
    ASSERT_TRUE(SegmentsIntersect({10, 0}, {10, 10}, {5, -5}, {15, 5}, i));
    EXPECT_DOUBLE_EQ(i.x, 10);
    EXPECT_DOUBLE_EQ(i.y, 0);
    EXPECT_FALSE(SegmentsIntersect({0, 0}, {10, 0}, {0, 1}, {10, 1}, i)) << "parallel";
    EXPECT_FALSE(SegmentsIntersect({0, 0}, {0, 0}, {0, 0}, {5, 5}, i)) << "degenerate";
    EXPECT_FALSE(SegmentsIntersect({0, 0}, {10, 0}, {5, 5}, {5, 1}, i)) << "stops short";
}

TEST(DepthAlongRay, FirstEdgeInContourOrderWinsNotTheNearest) {
    Contour c;
    c.points = {{-5, 20}, {25, 20}, {25, 5}, {-5, 5}, {-5, 20}};
    c.count = 5;
    // Going down from y = 0, the ray meets the y = 5 edge first, but the y = 20 edge comes first
    // in point order, so the depth is 20.
    EXPECT_DOUBLE_EQ(DepthAlongRay(c, {10, 0}, {10, 100}), 20) << "far edge comes first";
    // The ray starts on the y = 5 edge, so the crossing is at distance 0.
    EXPECT_DOUBLE_EQ(DepthAlongRay(c, {10, 5}, {10, -100}), 0) << "a pixel on an edge";
    EXPECT_DOUBLE_EQ(DepthAlongRay(c, {40, 0}, {40, 100}), 0) << "no crossing";
    c.count = 2;  // slots past the count are not edges
    EXPECT_DOUBLE_EQ(DepthAlongRay(c, {10, 0}, {10, -100}), 0);
}

}  // namespace
}  // namespace beamlab
