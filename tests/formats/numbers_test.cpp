/*
 * Holds the number writers to two yardsticks: strtod must read the text back to the same value,
 * and the buffer writers must match std::to_chars character by character. Tables fix the chosen
 * forms, while boundary values and pseudo-random ones from fixed seeds cover the ranges between
 * them. The forms differ in what they give up: the shortest one keeps the value whatever its
 * length, the six-decimal one falls back to it, and the one bound to a width drops digits only
 * when no exact form fits.
 */
#include "formats/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct NumberCase {
    double value;
    const char* text;
};

// The table runs as the suite Values/ShortestNumber; the plain tests named ShortestNumber do not
// use this fixture.
class ShortestNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ShortestNumber, IsWrittenAsTabled) { EXPECT_EQ(format_double(GetParam().value), GetParam().text); }

// The shorter of the fixed and the scientific form wins: 1.2e-05 takes 7 characters against 8 for
// 0.000012, while 206000 takes 6 against 8 for 2.06e+05. Exponents have at least two digits, and a
// negative zero keeps its sign.
INSTANTIATE_TEST_SUITE_P(Values, ShortestNumber,
                         ::testing::Values(NumberCase{0.0, "0"}, NumberCase{1.5, "1.5"}, NumberCase{206000.0, "206000"},
                                           NumberCase{0.0172413793, "0.0172413793"}, NumberCase{7.85e-9, "7.85e-09"},
                                           NumberCase{1.2e-5, "1.2e-05"}, NumberCase{-2.5e20, "-2.5e+20"},
                                           NumberCase{0.1234567, "0.1234567"}, NumberCase{-0.0, "-0"}));

TEST(ShortestNumber, EveryValueReadsBackToTheSameDouble) {
    std::mt19937_64 random(12);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    for (int i = 0; i < 20000; ++i) {
        // The integer division limits the power of two to -75 to 75; the extremes of the range
        // follow below.
        const double value = std::ldexp(mantissa(random), exponent(random) / 4);
        const std::string text = format_double(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
    const double extremes[] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(), 1.0 / 3.0};
    for (double value : extremes) EXPECT_EQ(std::strtod(format_double(value).c_str(), nullptr), value);
}

TEST(ShortestNumber, AppendAndPutGiveTheSameText) {
    std::string line = "x ";
    append_double(line, 0.1);
    EXPECT_EQ(line, "x 0.1");
    char buffer[32];
    EXPECT_EQ(std::string(buffer, put_double(buffer, -2.2250738585072014e-308)), "-2.2250738585072014e-308");
}

// Every double is written as std::to_chars writes it: decimals of 1 to 17 digits
// on both sides of where the fixed and the scientific form change over and of the
// ends of the range written from their digits (1e-8, 2^53), their neighbours, whole
// numbers past 2^53 and pseudo-random doubles of every exponent.
TEST(ShortestNumber, PutDoubleWritesWhatToCharsWrites) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e-8,
                                  9.99999999e-9,
                                  1e-9,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  9007199254740994.0,
                                  1e15,
                                  999999999999999.0,
                                  1e16,
                                  1e21,
                                  1e22,
                                  1e23,
                                  123456789012345e5,
                                  0.1 + 0.2,
                                  1.0 / 3.0,
                                  5e-324,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(53);
    for (int e = -12; e <= 22; ++e) {
        for (const char* digits : {"1", "15", "25", "123456", "1234567", "99999999", "123456789012345",
                                   "999999999999999", "1234567890123456", "12345678901234567"}) {
            const std::string text = std::string(digits) + "e" + std::to_string(e);
            const double value = std::strtod(text.c_str(), nullptr);
            // The neighbours of a short decimal need many digits: 15e-1 is 1.5, but the doubles
            // beside it are 1.4999999999999998 and 1.5000000000000002. A writer that settles for
            // the short text too early fails here.
            values.insert(values.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)});
        }
    }
    for (int k = 0; k < 20000; ++k) {
        // Random bits reach subnormals, infinities and NaNs too, which a distribution over a range
        // would not give.
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
        // Coordinates as a mesh gives them: a few decimals, and the same in metres.
        const double decimal = static_cast<double>(random() % 2000000) / 1000.0;
        values.insert(values.end(), {decimal, decimal / 1000.0, decimal * 1e6});
    }
    for (const double v : values) {
        for (const double value : {v, -v}) {
            char expected[64];
            const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
            char written[32];
            // Comparing text rather than values also tells -0 from 0 and works for NaN, which
            // equals nothing. Neither writer has to end its text with a zero byte, as the strings
            // are built from the bounds returned.
            ASSERT_EQ(std::string(written, put_double(written, value)), std::string(expected, end));
        }
    }
}

// Integers are written as std::to_chars writes them, at every digit count and sign.
TEST(IntegerText, PutIntegerWritesWhatToCharsWrites) {
    std::vector<long> values = {0, LONG_MIN, LONG_MAX, INT_MIN, INT_MAX, 4294967295L, 4294967296L};
    long power = 1;  // 10^0 to 10^18
    // The step runs after k is raised, so power stays at 10^18 once k is 19; 10^19 would overflow
    // a long. 7 * 10^18 still fits below LONG_MAX, about 9.22 * 10^18.
    for (int k = 0; k <= 18; ++k, power = k <= 18 ? power * 10 : power)
        values.insert(values.end(), {power - 1, power, power + 1, 7 * power});
    std::mt19937_64 random(8);
    for (int k = 0; k < 100000; ++k) {
        values.push_back(static_cast<long>(random() % 100000000));
        // Shifting by 0 to 63 bits spreads the values over all lengths; unshifted ones with the
        // top bit set turn negative.
        values.push_back(static_cast<long>(random() >> (random() % 64)));
    }
    for (const long v : values) {
        // LONG_MIN has no positive counterpart, and negating it would overflow, so it is tested
        // twice as it is.
        for (const long value : {v, v == LONG_MIN ? v : -v}) {
            char expected[32];
            const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
            char written[24];
            ASSERT_EQ(std::string(written, put_integer(written, value)), std::string(expected, end));
        }
    }
}

// Layouts of six decimals keep them where they carry the value exactly and fall
// back to the shortest round-trip form where they would lose digits.
TEST(FixedOrShortest, SixDecimalsOnlyWhereTheyAreExact) {
    // Six decimals would turn 1e-7 into 0.000000 and 1.2345678 into 1.234568, so these take the
    // shortest form. Negative zero and 1e60 take it as well.
    const NumberCase cases[] = {{0.0, "0.000000"},        {2.5, "2.500000"}, {-100.0, "-100.000000"},
                                {0.1, "0.100000"},        {1e-7, "1e-07"},   {2.5e-9, "2.5e-09"},
                                {1.2345678, "1.2345678"}, {-0.0, "-0"},      {1e60, "1e+60"}};
    for (const NumberCase& c : cases) {
        std::string text = "x ";
        append_fixed_or_shortest(text, c.value);
        EXPECT_EQ(text, std::string("x ") + c.text);
        const double back = std::strtod(text.c_str() + 2, nullptr);
        EXPECT_EQ(back, c.value) << text;
        // The comparison above treats 0 and -0 as equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << text;
    }
}

}  // namespace

namespace {

struct WithinCase {
    double value;
    std::size_t width;
    const char* text;
};

// A reader that takes only the first characters of a field gets every digit while
// some form of them fits, and the nearest value that fits when none does.
TEST(ShortestWithin, FitsTheFieldAndKeepsTheDigits) {
    // width is an upper bound, not a padding. To save characters the form may drop the exponent's
    // leading zero, the zero before the point or the point itself: 1.2345678901234568e20 takes 21
    // characters, 12345678901234568e4 only 19, so all 17 digits fit into 20. Where
    // -1.2345678901234568e-5 would need 22, two digits are rounded away and the result fills the
    // 20 exactly.
    const WithinCase cases[] = {
        {2.5e-7, 20, "2.5e-07"},
        {-0.0, 20, "-0"},
        {0.1 + 0.2, 20, "0.30000000000000004"},
        {-1.2345678901234568e-5, 20, "-1.23456789012346e-5"},  // every digit takes 22
        {1.2345678901234568e-5, 21, "1.2345678901234568e-5"},
        {-0.0012345678901234567, 21, "-.0012345678901234567"},
        {-1.2345678901234568e-300, 24, "-1.2345678901234568e-300"},
        {1.2345678901234567e300, 22, "12345678901234567e284"},
        {123456789012345680000.0, 20, "12345678901234568e4"},
    };
    for (const WithinCase& c : cases) {
        const std::string text = format_double_within(c.value, c.width);
        EXPECT_EQ(text, c.text) << c.width;
    }
}

TEST(ShortestWithin, TwentyCharactersHoldFourteenDigitsAtLeast) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> exponent(-1000, 1000);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::ldexp(mantissa(random), exponent(random));
        const std::string text = format_double_within(value, 20);
        ASSERT_LE(text.size(), 20u) << text;
        const double back = std::strtod(text.c_str(), nullptr);
        // At worst a sign and an exponent such as e-300 take 6 of the 20 characters, which leaves
        // 14 digits without a point. Rounding at the 14th digit errs by half a unit, relative to
        // the value at most 5e-14.
        EXPECT_LE(std::fabs(back - value), 5e-14 * std::fabs(value)) << text;
        // Sixteen digits fit whenever the exponent has one digit and the value no sign.
        if (value > 0 && std::fabs(std::log10(value)) < 9) {
            // 16 digits, the point and an exponent such as e-9 make exactly 20 characters.
            EXPECT_LE(std::fabs(back - value), 5e-16 * value) << text;
        }
    }
}

}  // namespace
