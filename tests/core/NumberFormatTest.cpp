// Numbers in files and on screen do not follow the locale: the users' Hungarian locale has a
// decimal comma, which would split every CSV column and break the reading of the tables.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "core/util/NumberFormat.h"

namespace beamlab {
namespace {

class HungarianNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::setlocale(LC_NUMERIC, nullptr);
        ASSERT_NE(std::setlocale(LC_NUMERIC, "hu_HU.UTF-8"), nullptr)
            << "the hu_HU.UTF-8 locale is not generated (scripts/install-deps.sh does)";
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 0.5);
        ASSERT_STREQ(buf, "0,5") << "the locale in force has no decimal comma";
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, previous_.c_str()); }

private:
    std::string previous_;
};

TEST_F(HungarianNumbers, FormatsWithDecimalPoint) {
    EXPECT_EQ(formatExact(0.1), "0.10000000000000001");
    EXPECT_EQ(formatExact(182.11712477448201), "182.11712477448202");
    EXPECT_EQ(formatExact(1e-300), "1e-300");
    EXPECT_EQ(formatExact(0.0), "0");
    EXPECT_EQ(formatGeneral(2.08), "2.08");
    EXPECT_EQ(formatGeneral(-0.0), "0");
    EXPECT_EQ(formatGeneral(1234567.0), "1234567");
    EXPECT_EQ(formatFixed(5, 10, 1), "       5.0");
    EXPECT_EQ(formatFixed(-2.25, 6, 1), "  -2.2");  // halves to even, as printf
    EXPECT_EQ(formatFixed(123456.75, 3, 1), "123456.8");
}

TEST_F(HungarianNumbers, ParsesOnlyDecimalPoint) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12.0},           {"-0.5", -0.5},       {"+1e3", 1000.0},
        {".25", 0.25},          {"3.", 3.0},          {"0,5", std::nullopt},
        {"", std::nullopt},     {"+", std::nullopt},  {"+-1", std::nullopt},
        {" 1", std::nullopt},   {"1 ", std::nullopt}, {"1e", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace beamlab
