#include "formats/material_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace {

struct MaterialLayoutCase {
    const char* name;
    const char* text;
};

class MaterialFileLayout : public ::testing::TestWithParam<MaterialLayoutCase> {};

// Each layout the program, the database and the converters leave reads back to the
// same bytes.
TEST_P(MaterialFileLayout, ReadsBackByteIdentical) {
    TempFolder folder;
    write_text_file("m.csv", GetParam().text);
    ReadResult<MaterialFile> file = read_material_file("m.csv");
    ASSERT_TRUE(file) << file.error().text();
    EXPECT_EQ(format_material_file(*file), GetParam().text);
    ASSERT_TRUE(write_material_file("copy.csv", *file));
    EXPECT_EQ(read_text_file("copy.csv"), GetParam().text);
}

// Each layout stops at a different point, and the writer must stop at the same one. A law block
// starts with the law number and its count of values, so "2;2" is followed by two lines. Laws
// without any pairs still need the pair section, written as a count of 1 and the row "--;--".
// Empty fields, as in ";;", must not turn into "--".
INSTANTIATE_TEST_SUITE_P(
    Layouts, MaterialFileLayout,
    ::testing::Values(MaterialLayoutCase{"new_database_material", "210000;0.3;7.85e-9\n"},
                      MaterialLayoutCase{"linear_with_thermal", "210000;0.3;7.85e-09\n46;1.2e-05\n"},
                      MaterialLayoutCase{"two_pairs_no_law", "70000;0.33;2.7e-9\n--;--\n2\n20;240\n100;215\n"},
                      MaterialLayoutCase{"laws_without_pairs",
                                         "10;0.45;1.1e-9\n--;--\n1\n--;--\n2;2\n2000\n0.0172413793\n"},
                      MaterialLayoutCase{"every_law",
                                         "1;0.4;1e-9\n0.2;-3e-06\n1\n20;5\n1;2\n1\n0.4\n2;2\n3\n4\n"
                                         "3;3\n100\n0.5\n-0.25\n4;5\n100\n1.5\n2\n-0.5\n-2\n"},
                      MaterialLayoutCase{"missing_values", ";;\n--;--\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialFile, BundledAndFixtureFilesReadBackByteIdentical) {
    for (const char* relative : {"../../examples/cantilever/mat1_STEEL.csv", "project/beam_sections/expected/mat1.csv",
                                 "project/old_single_case/expected/mat3.csv"}) {
        const std::string path = fixture_path(relative);
        ReadResult<MaterialFile> file = read_material_file(path);
        ASSERT_TRUE(file) << file.error().text();
        EXPECT_EQ(format_material_file(*file), read_text_file(path)) << relative;
    }
}

// Blocks may come in any order and are stored under their law number. Law 2 appears twice, first
// with 3 and 4, then with 5; the second block replaces the first and is not appended to it.
TEST(MaterialFile, ReadsTheValuesOfEveryPart) {
    TempFolder folder;
    write_text_file("m.csv", "210000;0.3;7.85e-09\n0.5;abc\n1\n20;240\n2;2\n3\n4\n1;1\n9\n2;1\n5\n");
    ReadResult<MaterialFile> file = read_material_file("m.csv");
    ASSERT_TRUE(file) << file.error().text();
    EXPECT_EQ(file->young, "210000");
    EXPECT_EQ(file->poisson, "0.3");
    EXPECT_EQ(file->density, "7.85e-09");
    EXPECT_EQ(file->conductivity, "0.5");
    EXPECT_EQ(file->expansion, "--");  // neither "-" nor a digit first
    ASSERT_EQ(file->pairs.size(), 1u);
    EXPECT_EQ(file->pairs[0].temperature, "20");
    EXPECT_EQ(file->pairs[0].strength, "240");
    EXPECT_EQ(file->laws[1], (std::vector<double>{9}));
    EXPECT_EQ(file->laws[2], (std::vector<double>{5}));  // the later block of law 2 wins
}

TEST(MaterialFile, ALineOneFileHasNoThermalValuesPairsOrLaws) {
    TempFolder folder;
    write_text_file("m.csv", "210000;0.3;7.85e-9\n");
    ReadResult<MaterialFile> file = read_material_file("m.csv");
    ASSERT_TRUE(file) << file.error().text();
    EXPECT_EQ(file->conductivity, "--");
    EXPECT_EQ(file->expansion, "--");
    // A second line of "--;--" would give the same two texts, so this flag is what tells a file
    // without that line from one that has it.
    EXPECT_FALSE(file->thermal_line);
    EXPECT_TRUE(file->pairs.empty());
    for (const std::vector<double>& law : file->laws) EXPECT_TRUE(law.empty());
}

// The laws run from 1 to 4, so 0, 5 and a word end the reading quietly. Law 1 before the header is
// kept, and law 2 behind it is not read although its block is well formed.
TEST(MaterialFile, AHeaderOfNoLawEndsTheBlocks) {
    TempFolder folder;
    for (const char* header : {"0;1", "5;1", "text"}) {
        write_text_file("m.csv", std::string("1;0.3;0\n--;--\n1\n--;--\n1;1\n7\n") + header + "\n8\n2;1\n9\n");
        ReadResult<MaterialFile> file = read_material_file("m.csv");
        ASSERT_TRUE(file) << file.error().text();
        EXPECT_EQ(file->laws[1], (std::vector<double>{7})) << header;
        EXPECT_TRUE(file->laws[2].empty()) << header;
    }
}

// Without laws the text ends after the last pair. Once the pairs are cleared and a law is set, the
// placeholder row must appear, because the reader expects the pair section before any law block.
TEST(MaterialFile, TwoPairsWithoutLawsGiveFiveLinesAndALawWithoutPairsThePlaceholder) {
    MaterialFile file;
    file.young = "1";
    file.poisson = "0.3";
    file.density = "--";
    file.pairs = {{"20", "240"}, {"100", "215"}};
    EXPECT_EQ(format_material_file(file), "1;0.3;--\n--;--\n2\n20;240\n100;215\n");
    file.pairs.clear();
    file.laws[2] = {2000, 0.0172413793};
    EXPECT_EQ(format_material_file(file), "1;0.3;--\n--;--\n1\n--;--\n2;2\n2000\n0.0172413793\n");
}

// The values go through text and must come back as exactly the same doubles. A fixed six decimals
// would turn the density 7.85e-9 into 0.000000, so small values are written with an exponent.
TEST(MaterialFile, ConverterFilesEndWithoutALineBreakAndKeepSmallValues) {
    MaterialFile file;
    file.young = material_value_text(210000);
    file.poisson = material_value_text(0.3);
    file.density = material_value_text(7.85e-9);
    file.conductivity = material_value_text(460);
    file.expansion = material_value_text(1.2e-5);
    const std::string text = format_material_file(file, MaterialFileEnding::none);
    EXPECT_EQ(text, "210000;0.3;7.85e-09\n460;1.2e-05");
    TempFolder folder;
    write_text_file("m.csv", text);
    ReadResult<MaterialFile> back = read_material_file("m.csv");
    ASSERT_TRUE(back) << back.error().text();
    double density = 0, expansion = 0;
    ASSERT_TRUE(material_value(back->density, density));
    ASSERT_TRUE(material_value(back->expansion, expansion));
    EXPECT_EQ(density, 7.85e-9);
    EXPECT_EQ(expansion, 1.2e-5);
}

// Line 1 alone counts: a file whose later lines are broken still shows its values.
TEST(MaterialFile, HeadReadsLineOneWhateverFollows) {
    struct HeadCase {
        const char* text;
        const char* expected;  // young|poisson|density
    };
    const HeadCase cases[] = {
        {"210000;0.3;7.85e-9\n50;1.2e-5\nx\n", "210000|0.3|7.85e-9"},
        {"70000;0.33", "70000|0.33|"},
        {"", "||"},
    };
    TempFolder folder;
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.text);
        write_text_file("m.csv", c.text);
        ReadResult<MaterialLinearTexts> head = read_material_file_head("m.csv");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->young + "|" + head->poisson + "|" + head->density, c.expected);
    }
    EXPECT_FALSE(read_material_file_head("missing.csv"));
}

// A number too large for a double and "nan" are refused like plain words, so a caller never gets
// an infinite or undefined value from a text.
TEST(MaterialFile, ValueTextsThatAreNoNumber) {
    double value = 0;
    for (const char* text : {"--", "", "abc", "1e999", "nan"}) EXPECT_FALSE(material_value(text, value)) << text;
    EXPECT_TRUE(material_value("-3e-06", value));
    EXPECT_EQ(value, -3e-6);
}

// A broken file and the line its error must name, with 0 for a file that does not exist.
struct BrokenMaterialCase {
    const char* name;
    const char* text;  // nullptr: no file
    long line;
};

class BrokenMaterialFile : public ::testing::TestWithParam<BrokenMaterialCase> {};

TEST_P(BrokenMaterialFile, NamesFileAndLine) {
    TempFolder folder;
    if (GetParam().text) write_text_file("m.csv", GetParam().text);
    ReadResult<MaterialFile> file = read_material_file("m.csv");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().file, "m.csv");
    EXPECT_EQ(file.error().line, GetParam().line) << file.error().text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMaterialFile,
    ::testing::Values(BrokenMaterialCase{"missing", nullptr, 0}, BrokenMaterialCase{"empty", "", 1},
                      BrokenMaterialCase{"pair_count_no_number", "1;0.3;0\n--;--\nmany\n", 3},
                      BrokenMaterialCase{"pairs_cut_short", "1;0.3;0\n--;--\n3\n20;240\n", 5},
                      BrokenMaterialCase{"law_without_count", "1;0.3;0\n--;--\n1\n--;--\n2\n", 5},
                      BrokenMaterialCase{"law_cut_short", "1;0.3;0\n--;--\n1\n--;--\n3;3\n1\n2\n", 8},
                      BrokenMaterialCase{"law_value_no_number", "1;0.3;0\n--;--\n1\n--;--\n1;2\n1\nx\n", 7}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Every program that computes with a material (vykaexp writing the deck, vykr before
// CalculiX) asks the same question: values no material has are refused as a missing
// value is, never written into a deck or solved with.
struct ElasticityCase {
    const char* name;
    double young, poisson;
    bool usable;
};
// Lets GoogleTest print a failing case by its name; without it the parameter would be shown as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const ElasticityCase& c) { return out << c.name; }

// Poisson's ratio must lie strictly between -1 and 0.5. At 0.5 the bulk modulus E / (3(1 - 2v))
// divides by zero, and at -1 the shear modulus E / (2(1 + v)) does. Young's modulus has limits at
// both ends, since 1e-300 and 1e300 are positive and finite but still refused. The range has to
// stay wide enough for soft foam at 0.01 and for steel given in pascal at 2.1e11. The text "1e400"
// overflows to infinity in strtod.
const ElasticityCase elasticity_cases[] = {
    {"steel", 210000.0, 0.3, true},
    {"soft_foam", 0.01, 0.0, true},
    {"auxetic", 100.0, -0.9, true},
    {"steel_in_pascal", 2.1e11, 0.3, true},
    {"not_a_number", std::nan(""), 0.3, false},
    {"infinite", HUGE_VAL, 0.3, false},
    {"beyond_double_as_read", std::strtod("1e400", nullptr), 0.3, false},
    {"negative", -5.0, 0.3, false},
    {"zero", 0.0, 0.3, false},
    {"below_any_material", 1e-300, 0.3, false},
    {"above_any_material", 1e300, 0.3, false},
    {"poisson_at_one_half", 210000.0, 0.5, false},
    {"poisson_beyond_one_half", 210000.0, 0.7, false},
    {"poisson_at_minus_one", 210000.0, -1.0, false},
    {"poisson_not_a_number", 210000.0, std::nan(""), false},
};

class Elasticity : public ::testing::TestWithParam<ElasticityCase> {};

TEST_P(Elasticity, OnlyValuesAMaterialCanHaveAreUsable) {
    const ElasticityCase& c = GetParam();
    EXPECT_EQ(usable_elasticity(c.young, c.poisson), c.usable);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, Elasticity, ::testing::ValuesIn(elasticity_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
