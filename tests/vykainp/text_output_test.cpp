#include "vykainp/text_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vykainp/abaqus_deck.h"

namespace vykainp {
namespace {

std::string c_fixed(double value) {
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// The fast path must give the C library's digits, ties and large values included.
TEST(TextOutput, FixedSixDecimalsMatchesPrintf) {
    const double values[] = {
        0.0,   -0.0,   0.1,        -0.1,       0.0078125,   -0.0078125,        1.0 / 3.0, 2.5e-7,
        -4e-7, 5e-7,   123456.789, 16777217.0, 1e11 + 0.5,  1e12 + 0.25,       9.9999995, 0.0000015,
        1e15,  -1e300, 1e-300,     210000.3,   10.12345678, 4503599627.3700005};
    for (double value : values) {
        std::string out;
        append_fixed6(out, value);
        EXPECT_EQ(out, c_fixed(value)) << "value " << value;
    }
}

TEST(TextOutput, IntegersPlainAndRightAligned) {
    struct Row {
        long long value;
        int width;
        const char* plain;
        const char* right;
    };
    const Row rows[] = {{0, 8, "0", "       0"},
                        {7, 8, "7", "       7"},
                        {-12, 8, "-12", "     -12"},
                        {123456789, 8, "123456789", "123456789"},
                        {2147483648LL, 10, "2147483648", "2147483648"}};
    for (const Row& row : rows) {
        char text[64];
        EXPECT_EQ(std::string(text, put_int(text, row.value)), row.plain);
        EXPECT_EQ(std::string(text, put_int_right(text, row.value, row.width)), row.right);
    }
}

// Every digit count and the edges of the 32-bit short way must print as "%lld" does.
TEST(TextOutput, IntegersMatchPrintfAcrossEveryLength) {
    std::vector<long long> values = {
        0, -1, 4294967295LL, 4294967296LL, -4294967296LL, 9223372036854775807LL, -9223372036854775807LL - 1};
    // 10^18 is the last power of ten a long long holds: the loop ends there rather
    // than multiply past it.
    for (long long power = 1;; power *= 10) {
        for (long long value : {power - 1, power, power + 1, 2 * power - 1, -power, -(power - 1)})
            values.push_back(value);
        if (power == 1000000000000000000LL) break;
    }
    // A spread of ordinary node and element numbers.
    for (long long value = 1; value < 4000000000LL; value = value * 3 + 7) values.push_back(value);
    for (long long value : values) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%lld", value);
        char text[64];
        EXPECT_EQ(std::string(text, put_int(text, value)), expected);
    }
    bool all = true;
    for (long long value = 0; value < 2000000; ++value) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%lld", value);
        char text[64];
        all = all && std::string(text, put_int(text, value)) == expected;
    }
    EXPECT_TRUE(all);
}

TEST(TextOutput, ZeroPaddedDofCodeSortsAsText) {
    std::string out;
    append_code_zero_padded(out, 12, 2);
    EXPECT_EQ(out, "0000000012.2");
    out.clear();
    append_code_zero_padded(out, 20000000, 3);  // beyond what a float code could carry
    EXPECT_EQ(out, "0020000000.3");
}

TEST(DeckNumbers, RealsMatchStrtod) {
    const char* fields[] = {
        "0.", "-12.5", ".25", "+3", "1e5", "-1.5E-3", "10.12345678", "123456789012345678", "0.000000000000000001", "7"};
    for (const char* field : fields) {
        double value = -1;
        ASSERT_TRUE(parse_real(field, value)) << field;
        EXPECT_EQ(value, std::strtod(field, nullptr)) << field;
    }
    const char* bad[] = {"", "-", ".", "1,", "1.2.3", "abc", "1 2", "++1"};
    for (const char* field : bad) {
        double value = 0;
        EXPECT_FALSE(parse_real(field, value)) << field;
    }
}

TEST(DeckNumbers, IntegersAreWholeFields) {
    long long value = 0;
    EXPECT_TRUE(parse_int("42", value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(parse_int("-3", value));
    EXPECT_EQ(value, -3);
    EXPECT_FALSE(parse_int("4.", value));
    EXPECT_FALSE(parse_int("Set-1", value));
    EXPECT_FALSE(parse_int("", value));
}

}  // namespace
}  // namespace vykainp
