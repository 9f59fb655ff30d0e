// Numbers of project files are read one way by every reader: a hexadecimal number
// ("0x1p3", which strtod takes as 8), "inf" and "nan" are refused wherever a number
// stands, naming the file and the line. Damaged headers and management files are
// refused as the solver and the Open of a project refuse them.
#include "formats/constraints_file.h"
#include "formats/element_parameters_file.h"
#include "formats/element_types.h"
#include "formats/management_file.h"
#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/solver_parameters_file.h"
#include "formats/structure_file.h"
#include "formats/surface_loads_file.h"
#include "formats/text_lines.h"
#include "formats/thermal_conditions_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Named, not anonymous: the test sources are compiled together.
namespace project_numbers_test {

// One hexahedron of eight nodes, numbered 1 to 8 in the order of its type.
const std::int32_t hexahedron_nodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};

SurfaceLoadModel one_hexahedron(bool with_nodes) {
    SurfaceLoadModel model;
    model.element_count = 1;
    model.node_count = 8;
    model.element_type = [](long) { return 1; };
    if (with_nodes) model.element_nodes = [](long) -> const std::int32_t* { return hexahedron_nodes; };
    return model;
}

template <class T>
std::optional<FormatError> error_of(const ReadResult<T>& read) {
    if (read) return std::nullopt;
    return read.error();
}

struct ReaderCase {
    const char* name;
    const char* file;
    const char* text;  // "@" stands for the number
    long line;
    std::function<std::optional<FormatError>(const std::string&)> read;
};

const ReaderCase reader_cases[] = {
    {"structure_header", "vyki1.txt", "3 1 0 3 @ 0 0 0 0\n1 3 0 0 0\n", 1,
     [](const std::string& p) { return error_of(read_structure_file(p)); }},
    {"structure_header_alone", "vyki1.txt", "3 1 0 3 1 @ 0 0 0\n1 3 0 0 0\n", 1,
     [](const std::string& p) { return error_of(read_structure_header(p)); }},
    {"structure_node", "vyki1.txt", "3 1 0 3 0 0 0 0 0\n1 3 @ 0 0\n", 2,
     [](const std::string& p) { return error_of(read_structure_file(p)); }},
    {"structure_modulus", "vyki1.txt", "3 1 0 3 1 0 0 0 0\n1 3 0 0 0\n1 1 @ 0.3 2\n", 3,
     [](const std::string& p) { return error_of(read_structure_file(p)); }},
    {"structure_poisson_ratio", "vyki1.txt", "3 1 0 3 1 0 0 0 0\n1 3 0 0 0\n1 1 210000 @ 2\n", 3,
     [](const std::string& p) { return error_of(read_structure_file(p)); }},
    {"surface_load", "vyki5.txt", "1 1 Lastfall_1\n1 @ 0.0 0.0 1 2 3 4\n", 2,
     [](const std::string& p) { return error_of(read_surface_loads(p, one_hexahedron(false))); }},
    {"constraint", "vyki2.txt", "1 1 0 0 0 0 case_1\n1 1 1 @\n", 2,
     [](const std::string& p) { return error_of(read_constraints(p)); }},
    {"solver_parameters", "vyki3.txt", "@ 0 1\n", 1,
     [](const std::string& p) { return error_of(read_solver_parameters(p)); }},
    {"management_value", "vykmanage.txt",
     "DYNAMIC START\nSOLVER START\n  ICFLAG 0\n  EPS @\nSOLVER END\nSTRESS START\n  NINTO 2\n  ISFLAG 1\n"
     "STRESS END\nDYNAMIC END\n",
     4,
     [](const std::string& p) -> std::optional<FormatError> {
         const ReadResult<ManagementFile> file = load_management_file(p);
         if (!file) return file.error();
         // The value alone and the whole file, as the solver and the Open check it.
         const ReadResult<double> eps = management_double(*file, "EPS");
         const std::optional<FormatError> damage = management_file_damage(*file);
         if (!damage || eps) return std::nullopt;
         return damage;
     }},
    {"material_assignment", "vykmat.txt", "1\n1 1 @ 1 0 mat1.csv\n", 2,
     [](const std::string& p) { return error_of(read_material_ranges(p)); }},
    {"material_line_one", "mat1.csv", "@;0.3;7.85e-9\n--;--\n", 1,
     [](const std::string& p) { return error_of(read_material_file_head(p)); }},
    {"material_density", "mat1.csv", "210000;0.3;@\n--;--\n", 1,
     [](const std::string& p) { return error_of(read_material_file_head(p)); }},
    {"material_law_value", "mat1.csv", "210000;0.3;7.85e-9\n--;--\n0\n1;1\n@\n", 5,
     [](const std::string& p) { return error_of(read_material_file(p)); }},
    {"element_parameters", "vykelp.txt", "1\n1 1 @ 1 1 1 1 1 1\n", 2,
     [](const std::string& p) { return error_of(read_element_parameter_file(p)); }},
    {"thermal_conditions", "vykti1.txt", "1\n1 12 @\n", 2,
     [](const std::string& p) { return error_of(read_thermal_conditions_file(p)); }},
};

class NumberReaders : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(NumberReaders, RefuseHexadecimalInfiniteAndNotANumberNamingFileAndLine) {
    const ReaderCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.file(c.file);
    for (const char* number : {"0x1p3", "0X10", "-0x1.8p1", "inf", "-inf", "infinity", "nan", "NaN"}) {
        SCOPED_TRACE(number);
        std::string text = c.text;
        text.replace(text.find('@'), 1, number);
        write_text_file(path, text);
        const std::optional<FormatError> error = c.read(path);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, path);
        EXPECT_EQ(error->line, c.line) << error->text();
    }
    // The same file with a decimal number reads.
    std::string text = c.text;
    text.replace(text.find('@'), 1, "8");
    write_text_file(path, text);
    const std::optional<FormatError> error = c.read(path);
    EXPECT_FALSE(error.has_value()) << error->text();
}

INSTANTIATE_TEST_SUITE_P(Readers, NumberReaders, ::testing::ValuesIn(reader_cases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

TEST(SharedNumbers, DecimalFormsReadAndNoOther) {
    double value = 0;
    for (const char* text : {"8", "+8", "-0.5", "7.85e-9", "1E3", ".5"}) {
        EXPECT_TRUE(parse_finite_double(text, value)) << text;
    }
    EXPECT_TRUE(parse_finite_double("+7.85e-9", value));
    EXPECT_EQ(value, 7.85e-9);
    for (const char* text : {"0x1p3", "0x10", "inf", "nan", "1e400", "8,5", "8x", "", "--"}) {
        EXPECT_FALSE(parse_finite_double(text, value)) << text;
    }
    // A scanner that meets no number stays where it was, for the field to be named.
    const std::string_view line = "1 inf 2";
    FieldScanner scan(line);
    long first = 0, second = 0;
    ASSERT_TRUE(scan.next_long(first));
    EXPECT_FALSE(scan.next_finite(value));
    EXPECT_FALSE(scan.next_long(second));
}

// The places that take a value's leading number ("12abc" is 12) take only a finite
// decimal one, read as strtod reads it.
TEST(SharedNumbers, LeadingNumberIsDecimalAndFinite) {
    const struct {
        const char* text;
        double value;
    } read[] = {{"12abc", 12}, {"  -0.5", -0.5}, {"+7.85e-9 mm", 7.85e-9},
                {"1e-400", 0}, {"0xyz", 0},      {"1.5e3,2", 1500}};
    for (const auto& r : read) {
        double value = -1;
        EXPECT_TRUE(leading_finite_double(r.text, value)) << r.text;
        EXPECT_EQ(value, r.value) << r.text;
    }
    for (const char* text : {"0x1p3", "0X10", "-0x1.8p1", "inf", "-inf", "infinity", "nan", "1e400", "abc", ""}) {
        double value = -1;
        EXPECT_FALSE(leading_finite_double(text, value)) << text;
        EXPECT_EQ(value, -1) << text;
    }
}

// A header that announces more nodes or elements than its file has lines for is
// damaged: it is refused at its line before a reader sizes anything by it.
TEST(StructureHeaderCounts, BeyondTheFileIsADamagedHeaderNotALargeModel) {
    struct Sink : StructureSink {
        bool header_seen = false;
        bool on_header(const StructureHeader&, int, std::optional<std::int32_t>) override {
            header_seen = true;
            return true;
        }
        bool on_node(std::int32_t, std::int32_t, std::int32_t, double, double, double) override { return true; }
        bool on_element(std::int32_t, std::int32_t, std::int32_t, const std::int32_t*, int) override { return true; }
        bool on_material_set(std::int32_t, const MaterialSetLine&) override { return true; }
    };
    const std::string example = read_text_file(std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vyki1.txt");
    const std::string body = example.substr(example.find('\n'));
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    for (const char* header :
         {"3 2000000000 40 297 1 0 0 0 0", "3 99 2147483647 297 1 0 0 0 0", "3 1400 40 297 1 0 0 0 0"}) {
        SCOPED_TRACE(header);
        write_text_file(path, header + body);
        Sink sink;
        const StructureReadStatus status = read_structure_file(path, sink);
        EXPECT_FALSE(sink.header_seen);
        EXPECT_EQ(status.fault, StructureFault::bad_header);
        EXPECT_EQ(status.error.line, 1);
        EXPECT_NE(
            status.error.message.find("more than the file's " + std::to_string((header + body).size()) + " bytes"),
            std::string::npos)
            << status.error.text();
        const ReadResult<StructureHeaderLine> whole = read_whole_structure_header(path);
        ASSERT_FALSE(whole.ok());
        EXPECT_EQ(whole.error().line, 1);
        // The header line alone is still there for whom reads nothing else.
        EXPECT_TRUE(read_structure_header(path).ok());
    }
    // Counts the file has room for read as before, the example's own among them.
    write_text_file(path, example);
    Sink sink;
    EXPECT_TRUE(read_structure_file(path, sink).ok());
    EXPECT_TRUE(read_whole_structure_header(path).ok());
}

// The management file as the solver needs it, fault by fault with its line.
TEST(ManagementFileDamage, CutShortOrWithoutTheKeysOfARunIsNamedWithItsLine) {
    const std::string example = read_text_file(std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vykmanage.txt");
    const auto without_line = [&](const std::string& word) {
        std::string text = example;
        const std::size_t at = text.find(word);
        const std::size_t start = text.rfind('\n', at) + 1;
        text.erase(start, text.find('\n', at) + 1 - start);
        return text;
    };
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = example;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* name;
        std::string text;
        long line;  // 0: no damage
        const char* says;
    } rows[] = {
        {"example", example, 0, ""},
        {"cut_to_225_bytes", example.substr(0, 225), 6, "cut short"},
        {"cut_in_the_stress_section", example.substr(0, example.find("ISFLAG")), 43, "cut short"},
        {"no_dynamic_start", without_line("DYNAMIC START"), 1, "DYNAMIC START"},
        {"no_icflag", without_line("ICFLAG"), 45, "ICFLAG"},
        {"no_isflag", without_line("ISFLAG"), 45, "ISFLAG"},
        {"neg_no_whole_number", replaced("NEG              1", "NEG              1.5"), 12, "NEG"},
        {"eps_not_a_number", replaced("1e-07", "nan"), 28, "EPS"},
        {"ninto_hexadecimal", replaced("NINTO        2", "NINTO        0x2"), 41, "NINTO"},
        // The solver takes ICORE's leading number, and OUTPATH is a folder.
        {"icore_with_text", replaced("ICORE      1", "ICORE      4x"), 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<FormatError> damage =
            management_file_damage(parse_management_file(row.text, "vykmanage.txt"));
        if (row.line == 0) {
            EXPECT_FALSE(damage.has_value()) << damage->text();
            continue;
        }
        ASSERT_TRUE(damage.has_value());
        EXPECT_EQ(damage->file, "vykmanage.txt");
        EXPECT_EQ(damage->line, row.line) << damage->text();
        EXPECT_NE(damage->message.find(row.says), std::string::npos) << damage->text();
    }
    // Every layout the system writes is whole.
    for (const char* fixture :
         {"project/free_vibration/input/vykmanage.txt", "project/manage/short_layout.txt",
          "project/empty/expected/vykmanage.txt", "project/free_vibration/expected/vykmanage.txt"}) {
        const ReadResult<ManagementFile> file = load_management_file(fixture_path(fixture));
        ASSERT_TRUE(file.ok()) << fixture;
        const std::optional<FormatError> damage = management_file_damage(*file);
        EXPECT_FALSE(damage.has_value()) << damage->text();
    }
    FullManageValues values;
    EXPECT_FALSE(management_file_damage(parse_management_file(full_manage_layout(values), "full")).has_value());
    ManageSettings settings;
    EXPECT_FALSE(management_file_damage(parse_management_file(short_manage_layout(settings), "short")).has_value());
}

// A surface-load row must name a face of its element where the reader is given the
// elements' nodes, as the solver requires; the nodes in any order.
TEST(SurfaceLoadFaces, ARowOfNodesThatAreNoFaceIsRefused) {
    const ElementFace& face = element_faces(1)[0];
    std::string row = "1 -1.5 0.0 0.0";
    for (auto it = face.nodes.rbegin(); it != face.nodes.rend(); ++it) row += " " + std::to_string(*it + 1);
    TempFolder folder;
    const std::string path = folder.file("vyki5.txt");
    write_text_file(path, "1 1 Lastfall_1\n" + row + "\n");
    EXPECT_TRUE(read_surface_loads(path, one_hexahedron(true)).ok());

    write_text_file(path, "1 1 Lastfall_1\n1 -1.5 0.0 0.0 1 2 7 8\n");
    const ReadResult<SurfaceLoads> refused = read_surface_loads(path, one_hexahedron(true));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().line, 2);
    EXPECT_NE(refused.error().message.find("no face of element 1"), std::string::npos) << refused.error().text();
    // Without the elements' nodes only the numbers are checked.
    EXPECT_TRUE(read_surface_loads(path, one_hexahedron(false)).ok());
}

}  // namespace project_numbers_test
