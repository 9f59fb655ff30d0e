// The CSV exports of the node results and the histogram classes: golden lines, the
// printf forms of their numbers, the decimal point under a German locale, and a
// target that cannot be written.
#include "formats/csv_exports.h"
#include "german_locale.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The fields are node number, three coordinates, three displacements and their magnitude: the root
// of 0.0125² + 0.003² is about 0.012855.
const NodeResultRow node_12{12, 100, 25.5, 0, 0.0125, -0.003, 0, 0.012855};

// Each row holds class number, lower bound, upper bound and share; the second class starts at 12,
// where the first one ends.
const std::vector<HistogramClassRow> two_classes = {{1, 0, 12, 0}, {2, 12, 24, 36.3636}};

struct CsvNumberCase {
    double value;
    const char* general;     // %g
    const char* scientific;  // %.3E
    const char* fixed;       // %.2f
};

const CsvNumberCase number_cases[] = {
    {0.0, "0", "0.000E+00", "0.00"},
    {100.0, "100", "1.000E+02", "100.00"},
    {25.5, "25.5", "2.550E+01", "25.50"},
    {-0.003, "-0.003", "-3.000E-03", "-0.00"},
    {0.012855, "0.012855", "1.286E-02", "0.01"},
    {1234567.0, "1.23457e+06", "1.235E+06", "1234567.00"},
    {0.0001, "0.0001", "1.000E-04", "0.00"},
    {0.00001, "1e-05", "1.000E-05", "0.00"},
    {123456.0, "123456", "1.235E+05", "123456.00"},
    {-2.5e-20, "-2.5e-20", "-2.500E-20", "-0.00"},
    {99.995, "99.995", "1.000E+02", "100.00"},
};

}  // namespace

TEST(CsvNumbers, WriteTheFormsOfPrintfInTheCLocale) {
    for (const CsvNumberCase& c : number_cases) {
        EXPECT_EQ(c_format_general(c.value), c.general) << c.value;
        EXPECT_EQ(c_format_scientific(c.value, 3), c.scientific) << c.value;
        EXPECT_EQ(c_format_fixed(c.value, 2), c.fixed) << c.value;
        // The same texts as printf itself under "C".
        char text[64];
        std::snprintf(text, sizeof text, "%g", c.value);
        EXPECT_STREQ(text, c.general);
        // The width of 6 never pads, because the shortest text of this form, 0.000E+00, already
        // has nine characters.
        std::snprintf(text, sizeof text, "%6.3E", c.value);
        EXPECT_STREQ(text, c.scientific);
        std::snprintf(text, sizeof text, "%.2f", c.value);
        EXPECT_STREQ(text, c.fixed);
    }
    EXPECT_EQ(c_format_fixed(36.3636, 0), "36");
    EXPECT_EQ(c_format_fixed(std::nan(""), 2), "nan");
}

TEST(NodeResultsCsv, WritesTheHeaderAndOneLinePerNode) {
    // An empty result still gets its header, and each line, the header too, ends with a semicolon.
    EXPECT_EQ(node_results_csv_text({}), "Knoten;x;y;z;ux;uy;uz;umag;\n");
    EXPECT_EQ(node_results_csv_text({node_12, {3, -1.5e-7, 2, 3, 0, 0, 0, 0}}),
              "Knoten;x;y;z;ux;uy;uz;umag;\n"
              "12;100;25.5;0;0.0125;-0.003;0;0.012855;\n"
              "3;-1.5e-07;2;3;0;0;0;0;\n");
    // Without loaded displacements their fields stay empty rather than read 0.
    EXPECT_EQ(node_results_csv_text({node_12}, false), "Knoten;x;y;z;ux;uy;uz;umag;\n12;100;25.5;0;;;;;\n");
}

TEST(HistogramCsv, WritesFiveFieldsPerClassWithoutHeader) {
    EXPECT_EQ(histogram_csv_text(two_classes, false),
              "1;0.000E+00;-;1.200E+01;0.00;\n"
              "2;1.200E+01;-;2.400E+01;36.36;\n");
    // The last argument chooses the form of the last field: true writes it without decimals, as
    // 300, and false with two, as 36.36.
    EXPECT_EQ(histogram_csv_text({{1, -5, 5, 300}}, true), "1;-5.000E+00;-;5.000E+00;300;\n");
    EXPECT_EQ(histogram_csv_text({}, false), "");
}

TEST(CsvExports, KeepTheDecimalPointUnderAGermanLocale) {
    // Without the German locale sources on the machine the test is skipped, not failed.
    if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) GTEST_SKIP() << "no locale sources";
    ASSERT_TRUE(use_german_numeric_locale());
    // Both texts are made while the German locale is active and compared only after it is
    // restored, so the checks and later tests run under the usual locale. A decimal comma would
    // show up as 25,5.
    const std::string nodes = node_results_csv_text({node_12});
    const std::string classes = histogram_csv_text(two_classes, false);
    restore_numeric_locale();
    EXPECT_EQ(nodes, "Knoten;x;y;z;ux;uy;uz;umag;\n12;100;25.5;0;0.0125;-0.003;0;0.012855;\n");
    EXPECT_EQ(classes, "1;0.000E+00;-;1.200E+01;0.00;\n2;1.200E+01;-;2.400E+01;36.36;\n");
}

TEST(CsvExports, WriteWholeFilesOrNothing) {
    TempFolder folder;
    const std::string path = folder.file("nodes.csv");
    ASSERT_TRUE(write_node_results_csv(path, {node_12}));
    EXPECT_EQ(read_text_file(path), node_results_csv_text({node_12}));
    // A folder that does not exist: false, and nothing appears.
    const std::string unwritable = folder.file("missing/classes.csv");
    // The missing parent folder makes the write fail. The checks that follow also look for a
    // leftover .tmp file beside the target.
    EXPECT_FALSE(write_histogram_csv(unwritable, two_classes, false));
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    EXPECT_FALSE(std::filesystem::exists(unwritable + ".tmp"));
    // A target that is a folder stays a folder.
    std::filesystem::create_directory(folder.file("taken.csv"));
    EXPECT_FALSE(write_histogram_csv(folder.file("taken.csv"), two_classes, true));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("taken.csv")));
}
