/*
 * Checks the dose filter: parsing a dose text, turning five rows of operator and dose cells into
 * conditions, and marking the pixels whose region meets its row's condition. ValidateFilter stores
 * conditions row by row and stops at the first fault, so rows after the fault keep what an earlier
 * validation stored. MarkFilteredPixels then whitens the matching pixels in a patient picture and
 * returns how many it marked.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/display/DoseFilter.h"

namespace beamlab {
namespace {

// Five rows, each with "=" and a blank dose. Blank doses validate to no condition, as the end of
// FaultsTable checks.
std::array<FilterRowCells, 5> blankGrid() {
    std::array<FilterRowCells, 5> g;
    for (auto& r : g) r = {"=", " "};
    return g;
}

TEST(FilterDose, ParsesPointDecimalsAndExponentsOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Accepted: whole numbers, point decimals, exponents, a leading plus and a leading point.
    // Rejected: a comma decimal, a minus sign, a bare exponent, an inner blank, empty text, "inf",
    // and 1e999, which overflows a double.
    const Case cases[] = {{"10", 10.0}, {"2.5", 2.5}, {"1e1", 10.0}, {"1E-1", 0.1}, {"+3", 3.0},
                          {".5", 0.5},  {"0", 0.0},   {"2,5", {}},   {"-1", {}},    {"1e", {}},
                          {"abc", {}},  {"1 2", {}},  {"", {}},      {"inf", {}},   {"1e999", {}}};
    for (const Case& c : cases) {
        const Result<double> parsed = ParseFilterDose(c.text);
        // Turning the Result into an optional lets accepted and rejected cases be compared in one
        // expression.
        EXPECT_EQ(parsed.ok() ? std::optional(*parsed) : std::nullopt, c.value) << c.text;
    }
}

TEST(FilterValidation, ReadsRowsUntilTheFirstFault) {
    std::array<FilterCondition, 5> conds;
    // Conditions are preset so the test can see which rows the call overwrites.
    for (auto& c : conds) c = {FilterOp::Less, 7};  // an earlier validation's conditions
    auto grid = blankGrid();
    grid[0] = {">=", "10"};  // cut to ">"
    grid[1] = {"<", " 2.5 "};
    grid[2] = {"", "1"};  // empty operator: fault
    // The fault is in grid[2], and column 1 is the operator cell; the dose cell is column 2.
    const auto err = ValidateFilter(grid, conds);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->row, 2);
    EXPECT_EQ(err->column, 1);
    EXPECT_EQ(err->text, TextId::EmptyField);
    // Validation also rewrites the grid's operator cell, so the shortened ">" shows in the row.
    EXPECT_EQ(grid[0].op, ">");
    EXPECT_EQ(conds[0].Op, FilterOp::Greater);
    EXPECT_EQ(conds[0].Value, 10);
    EXPECT_EQ(conds[1].Op, FilterOp::Less);
    EXPECT_EQ(conds[1].Value, 2.5);
    for (int r = 2; r < 5; ++r) EXPECT_EQ(conds[r].Op, FilterOp::Less) << "rows after the fault keep their conditions";
}

TEST(FilterValidation, FaultsTable) {
    struct Case {
        FilterRowCells row;
        TextId text;
        int column;
        FilterOp opAfter;
        double valueAfter;
    };
    // Each case puts one row first, with conditions preset to Greater 7. A bad operator changes
    // nothing. A bad dose still stores the row's operator, while the value stays 7.
    const Case cases[] = {
        {{" >", "1"}, TextId::AllowedOperators, 1, FilterOp::Greater, 7},  // a leading blank is not an operator
        {{"x", "1"}, TextId::AllowedOperators, 1, FilterOp::Greater, 7},
        {{"=", "2,5"}, TextId::InvalidNumber, 2, FilterOp::Equal, 7},  // the operator is taken, the value stays
        {{"<", "-1"}, TextId::InvalidNumber, 2, FilterOp::Less, 7},
    };
    for (const Case& c : cases) {
        std::array<FilterCondition, 5> conds;
        for (auto& k : conds) k = {FilterOp::Greater, 7};
        auto grid = blankGrid();
        grid[0] = c.row;
        const auto err = ValidateFilter(grid, conds);
        ASSERT_TRUE(err) << c.row.op << c.row.dose;
        EXPECT_EQ(err->text, c.text);
        EXPECT_EQ(err->column, c.column);
        EXPECT_EQ(conds[0].Op, c.opAfter);
        EXPECT_EQ(conds[0].Value, c.valueAfter);
    }
    std::array<FilterCondition, 5> conds;
    auto grid = blankGrid();
    // With all doses blank there is no fault, and every one of the five conditions comes out None.
    EXPECT_FALSE(ValidateFilter(grid, conds));
    for (const auto& k : conds) EXPECT_EQ(k.Op, FilterOp::None) << "blank doses mean no condition";
}

TEST(FilterMarks, WhitenOnlyCountedPixelsMeetingTheirRegionsCondition) {
    Picture regions = test::filledPicture(462, 461, test::kWhite);
    DoseGrid dose;
    // The conditions below use index 0 for tumour 1 and index 4 for other tissue. Tumour 2, at
    // index 1, stays without a condition.
    regions.setPixel(1, 1, {255, 127, 39});  // tumour 1, 12 Gy
    dose.at(1, 1) = 12;
    regions.setPixel(2, 1, {255, 127, 39});  // tumour 1, 10 Gy: not above 10
    dose.at(2, 1) = 10;
    regions.setPixel(3, 1, {255, 127, 50});  // tumour 2 without condition
    dose.at(3, 1) = 50;
    regions.setPixel(4, 1, {120, 120, 120});  // other tissue: = 0
    dose.at(5, 1) = 3;                        // white ground is never marked
    std::array<FilterCondition, 5> conds;
    conds[0] = {FilterOp::Greater, 10};
    conds[4] = {FilterOp::Equal, 0};
    Picture patient = regions;
    // Two pixels are marked: (1,1), because 12 > 10, and (4,1), other tissue whose dose of 0
    // equals 0. The patient picture is a copy of regions, so any pixel left unmarked keeps its
    // region colour.
    EXPECT_EQ(MarkFilteredPixels(dose, regions, conds, patient), 2);
    EXPECT_EQ(patient.pixel(1, 1), (Picture::Rgb{255, 255, 255}));
    EXPECT_EQ(patient.pixel(2, 1), (Picture::Rgb{255, 127, 39}));
    EXPECT_EQ(patient.pixel(3, 1), (Picture::Rgb{255, 127, 50}));
    EXPECT_EQ(patient.pixel(4, 1), (Picture::Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace beamlab
