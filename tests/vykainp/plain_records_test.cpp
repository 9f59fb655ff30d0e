#include "vykainp/plain_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vykainp {
namespace {

#if defined(__SSE2__)

// A line as the block's reader meets it: more text behind it, as a block goes on.
struct PlainLineRow {
    const char* name;
    std::string line;
    std::vector<long long> values;  // empty: the line is left to the byte-by-byte reader
};

const PlainLineRow plain_line_rows[] = {
    {"plain", "1, 2, 3, 4, 5\n", {1, 2, 3, 4, 5}},
    {"without_blanks", "1053696,181886,185135,185192,185193\n", {1053696, 181886, 185135, 185192, 185193}},
    {"blanks_tabs_and_carriage_return", "  7,\t2,  3 , 4,5\r\n", {7, 2, 3, 4, 5}},
    {"commas_first_doubled_and_last", ",1,, 2, 3, 4, 5,\n", {1, 2, 3, 4, 5}},
    {"leading_zeros", "0000001, 02, 3, 4, 00000005\n", {1, 2, 3, 4, 5}},
    {"eight_digits", "99999999, 12345678, 3, 4, 5\n", {99999999, 12345678, 3, 4, 5}},
    {"nine_digits", "123456789, 2, 3, 4, 5\n", {}},
    {"one_field_too_many", "1, 2, 3, 4, 5, 6\n", {}},
    {"one_field_too_few", "1, 2, 3, 4\n", {}},
    {"blank_line", "   \n", {}},
    {"empty_line", "\n", {}},
    {"comment", "** 1, 2, 3, 4, 5\n", {}},
    {"keyword", "*Element, type=C3D4\n", {}},
    {"minus_sign", "1, 2, 3, 4, -5\n", {}},
    {"letter", "1, 2, 3, 4, 5x\n", {}},
    {"decimal_point", "1, 2, 3, 4, 5.\n", {}},
    {"line_longer_than_64_bytes", "1,                                                            2, 3, 4, 5\n", {}},
    {"break_at_byte_63", std::string(54, ' ') + "1,2,3,4,5\n", {1, 2, 3, 4, 5}},
    {"break_at_byte_64", std::string(55, ' ') + "1,2,3,4,5\n", {}},
};

void PrintTo(const PlainLineRow& row, std::ostream* out) { *out << row.name; }

class PlainRecordLine : public ::testing::TestWithParam<PlainLineRow> {};

// A line is read at once only when it is one record of plain numbers, each as the
// byte-by-byte reader reads it; every other line is left to that reader.
TEST_P(PlainRecordLine, ReadsOnlyARecordOfPlainNumbers) {
    const PlainLineRow& row = GetParam();
    const std::string text = row.line + std::string(80, '9') + "\n";
    long long values[21] = {};
    const int length = plain_record_line(text.data(), 5, values);
    if (row.values.empty()) {
        EXPECT_EQ(length, 0);
        return;
    }
    ASSERT_EQ(length, static_cast<int>(row.line.size()));
    EXPECT_EQ(std::vector<long long>(values, values + 5), row.values);
}

INSTANTIATE_TEST_SUITE_P(Lines, PlainRecordLine, ::testing::ValuesIn(plain_line_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// Every length of every digit: the digits of a run are joined in their order.
TEST(PlainRecordLine, EveryDigitCountGivesItsNumber) {
    for (long long value :
         {0LL, 5LL, 10LL, 98LL, 507LL, 4096LL, 10001LL, 987654LL, 1000000LL, 20000001LL, 99999999LL}) {
        const std::string text = "1, " + std::to_string(value) + "\n" + std::string(80, ' ');
        long long values[2] = {};
        ASSERT_GT(plain_record_line(text.data(), 2, values), 0) << value;
        EXPECT_EQ(values[1], value);
    }
}

#endif

}  // namespace
}  // namespace vykainp
