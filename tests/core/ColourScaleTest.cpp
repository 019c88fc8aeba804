/*
 * Tests the colour table and the dose-painting helpers: loading the built-in table text, mapping a
 * dose range onto table indices, blending pictures, drawing the legend bar and its labels,
 * painting a dose grid and clearing the dose map. builtInTable loads the built-in text afresh for
 * each test.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/display/ColourScale.h"

namespace beamlab {
namespace {

ColourTable builtInTable() {
    ColourTable t;
    // EXPECT rather than ASSERT records a failed load and still returns the table, so the
    // remaining checks run and report.
    EXPECT_TRUE(t.load(builtInColourTable()));
    return t;
}

TEST(ColourTable, HoldsTheListedEntriesAndRejectsMalformedText) {
    const ColourTable t = builtInTable();
    struct Row {
        int i, r, g, b;
    };
    for (const Row& row : {Row{0, 0, 15, 93}, Row{128, 232, 51, 113}, Row{248, 247, 239, 73}, Row{255, 245, 249, 78}}) {
        EXPECT_EQ(t.red(row.i), row.r);
        EXPECT_EQ(t.green(row.i), row.g);
        EXPECT_EQ(t.blue(row.i), row.b);
    }
    ColourTable bad = t;
    // The first text has a line with only two fields; the second has its first seven characters
    // replaced by a semicolon-separated entry.
    EXPECT_FALSE(bad.load("0,15,93\n1,2\n"));
    EXPECT_FALSE(bad.load(std::string(builtInColourTable()).replace(0, 7, "0;15;93")));
    EXPECT_EQ(bad.blue(0), 93) << "a failed load leaves the table";
}

TEST(DoseToColour, MapsTheRangeOntoTheTable) {
    const ColourTable t = builtInTable();
    EXPECT_EQ(t.DoseToColour(2, 2, 12), RGB(0, 15, 93));
    EXPECT_EQ(t.DoseToColour(12, 2, 12), RGB(245, 249, 78));
    // A dose 10/256 Gy below the top of a 10 Gy range lands on index 254.
    EXPECT_EQ(ColourTable::indexOf(12 - 10.0 / 256, 2, 12), 254);
    // A range whose minimum equals its maximum gives entry 0's colour.
    EXPECT_EQ(t.DoseToColour(7, 5, 5), RGB(0, 15, 93)) << "empty range";
    std::uint8_t rgb[3];
    ColourToBytes(RGB(1, 2, 3), rgb);
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[1], 2);
    EXPECT_EQ(rgb[2], 3);
}

TEST(BlendBitmapRect, RoundsHalvesToEvenOverTheOverlap) {
    Picture dest(4, 3), src(2, 2);
    dest.fill({0, 0, 0});
    src.fill({253, 255, 1});
    // The 2 × 2 source is blended at (1, 1) of the 4 × 3 destination, so only pixels (1..2, 1..2)
    // change.
    BlendBitmapRect(dest, {1, 1, 4, 3}, src, 0.5, {0, 0, 2, 2});
    EXPECT_EQ(dest.pixel(1, 1), (Picture::Rgb{126, 128, 0}));  // 126.5 -> 126, 127.5 -> 128, 0.5 -> 0
    EXPECT_EQ(dest.pixel(2, 2), (Picture::Rgb{126, 128, 0}));
    EXPECT_EQ(dest.pixel(3, 1), (Picture::Rgb{0, 0, 0})) << "outside the smaller width";
    EXPECT_EQ(dest.pixel(0, 0), (Picture::Rgb{0, 0, 0}));

    Picture copy(2, 2);
    BlendBitmapRect(copy, {0, 0, 2, 2}, src, 1.0, {0, 0, 2, 2});
    // Weight 1 copies the source exactly, and weight 0 at 766 leaves the destination as it was.
    EXPECT_EQ(copy, src);
    Picture keep = copy;
    BlendBitmapRect(keep, {0, 0, 2, 2}, dest, 0.0, {0, 0, 2, 2});
    EXPECT_EQ(keep, copy);
}

TEST(Legend, BarRowsAndLabels) {
    const ColourTable t = builtInTable();
    Picture legend(kLegendWidth, kLegendHeight);
    DrawLegendBar(legend, t);
    auto entry = [&](int i) { return Picture::Rgb{t.red(i), t.green(i), t.blue(i)}; };
    // Entry 0 is at the bottom of the bar and entry 253 near its top. Column 30 and row 18 lie
    // outside the bar and stay white.
    EXPECT_EQ(legend.pixel(10, 270), entry(0));
    EXPECT_EQ(legend.pixel(29, 19), entry(253));
    EXPECT_EQ(legend.pixel(30, 100), (Picture::Rgb{255, 255, 255}));
    EXPECT_EQ(legend.pixel(10, 18), (Picture::Rgb{255, 255, 255}));
    EXPECT_EQ(LegendLabelValues(0, 0), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    // Six labels from min to max, with the fractions dropped: 0, 0.6, 1.2, 1.8, 2.4, 3 become 0,
    // 0, 1, 1, 2, 3.
    EXPECT_EQ(LegendLabelValues(0, 3), (std::array<int, 6>{0, 0, 1, 1, 2, 3}));
}

TEST(PaintGrid, PaintsAboveTwoPercentAndRoundsTheScaleEnds) {
    const ColourTable t = builtInTable();
    DoseGrid g;
    g.at(0, 0) = 2.5;   // min
    g.at(1, 0) = 2.69;  // below min + 2 % of (12.5 - 2.5) = 2.7
    g.at(2, 0) = 2.71;
    g.at(3, 0) = 12.5;  // max
    g.at(4, 0) = -1;    // ignored
    Picture map(462, 461);
    map.fill({9, 9, 9});
    int lo = 77, hi = 77;
    const PaintResult r = PaintGrid(g, t, map, lo, hi);
    EXPECT_TRUE(r.anyPositive);
    // Both scale ends go down at .5: 2.5 becomes 2 and 12.5 becomes 12.
    EXPECT_EQ(lo, 2);   // 2.5 -> 2
    EXPECT_EQ(hi, 12);  // 12.5 -> 12
    EXPECT_EQ(map.pixel(0, 0), (Picture::Rgb{9, 9, 9}));
    EXPECT_EQ(map.pixel(1, 0), (Picture::Rgb{9, 9, 9}));
    EXPECT_NE(map.pixel(2, 0), (Picture::Rgb{9, 9, 9}));
    // The maximum takes the table's last entry (index 255).
    EXPECT_EQ(map.pixel(3, 0), (Picture::Rgb{245, 249, 78}));

    DoseGrid empty;
    lo = 4, hi = 9;
    EXPECT_FALSE(PaintGrid(empty, t, map, lo, hi).anyPositive);
    // A grid with no positive value leaves lo and hi as they were.
    EXPECT_EQ(lo, 4);
    EXPECT_EQ(hi, 9);
}

TEST(ClearDoseMap, WhiteWithABlackEllipseInsideItsBox) {
    Picture map(462, 461);
    ClearDoseMap(map);
    // The box spans x 11 to 454 on row 229; x 9, x 455 and y 7 lie outside the ellipse and stay
    // white.
    EXPECT_EQ(map.pixel(232, 229), (Picture::Rgb{0, 0, 0}));
    EXPECT_EQ(map.pixel(11, 229), (Picture::Rgb{0, 0, 0}));
    EXPECT_EQ(map.pixel(9, 229), (Picture::Rgb{255, 255, 255}));
    EXPECT_EQ(map.pixel(232, 7), (Picture::Rgb{255, 255, 255}));
    EXPECT_EQ(map.pixel(455, 229), (Picture::Rgb{255, 255, 255}));
    EXPECT_EQ(map.pixel(0, 0), (Picture::Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace beamlab
