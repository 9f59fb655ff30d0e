/*
 * Checks that results survive the trip from memory to disk and back, and that damaged files are
 * refused with an exact place. The round-trip tests fill a structure with awkward doubles, write
 * it to a temporary folder, read it back and compare down to the sign of zero. Two table-driven
 * suites run one body over many rows: stored fixtures are read, rewritten and read again, and
 * malformed contents must yield a FormatError with path, line and message. Several readers take
 * the node count, and one also the plate flag, from the caller, so a test must hand over the
 * values it wrote with.
 */
#include "formats/result_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "formats/result_reports.h"
#include "formats/run_record.h"
#include "formats/vibration_results.h"
#include "temp_folder.h"

namespace {

// Doubles that a fixed number of digits would change: a third, the smallest normal
// and subnormal values, a huge one, a negative zero and plain small ones.
const double awkward[] = {1.0 / 3.0,
                          -2.0 / 3.0,
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(),
                          -1.7976931348623157e308,
                          -0.0,
                          1.2345678901234567e-9,
                          0.1,
                          206000.0,
                          -7.85e-09};
// Taken from the array itself, so a value added to the table joins the rotation without a second
// edit. The table now holds ten.
constexpr std::size_t awkward_count = sizeof awkward / sizeof awkward[0];

// Wraps round the table, so callers may add offsets freely: index 12 gives awkward[2], the
// smallest normal double. Different offsets put different values into neighbouring columns, which
// lets a swapped column show up as a mismatch.
double awkward_at(std::size_t i) { return awkward[i % awkward_count]; }

// Bitwise equality: -0.0 must come back as -0.0.
void expect_same(double read, double written, const std::string& where) {
    // The sign needs its own check because == treats -0.0 and 0.0 as equal.
    EXPECT_EQ(std::signbit(read), std::signbit(written)) << where;
    // Compares without tolerance, since one changed last digit is already a failure. A NaN would
    // fail even against itself, so the table must not contain one.
    EXPECT_EQ(read, written) << where;
}

// ASSERT_EQ leaves this helper at once when the sizes differ, which keeps the loop inside both
// vectors. It does not end the calling test, which goes on with its next statement.
void expect_same(const std::vector<double>& read, const std::vector<double>& written, const std::string& where) {
    ASSERT_EQ(read.size(), written.size()) << where;
    // The index goes into the message, so a failure reads like "x [4]" and points at the fifth
    // value.
    for (std::size_t i = 0; i < read.size(); ++i)
        expect_same(read[i], written[i], where + " [" + std::to_string(i) + "]");
}

// getline drops the line ends, and a final line end adds no extra entry: "a\nb\n" gives two lines,
// just as "a\nb" does. Whether the last line was closed must therefore be checked on the raw text.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Builds two blocks for load cases 1 and 2 with n nodes each; n may be 0, which leaves headers
// alone. The case number shifts the x and z values, so for node 0 x is awkward[1] in the first
// block and awkward[2] in the second. Reading one block twice would therefore show up.
DisplacementFile two_case_displacements(bool plate, std::size_t n) {
    DisplacementFile file;
    file.plate = plate;
    for (long c = 1; c <= 2; ++c) {
        DisplacementBlock block;
        // The header is five lines, and the third carries the case number that
        // displacement_block_case takes out again. Moving that line breaks the case lookup in the
        // round-trip test.
        block.header = {"vykr: displacements of the nodes", "nodes 3", "Loadcase " + std::to_string(c), "",
                        "   node  U"};
        for (std::size_t i = 0; i < n; ++i) {
            // For a plate x and y stay at positive zero. The comparison then demands vectors of
            // full length filled with zeros from the reader, not empty ones.
            block.x.push_back(plate ? 0.0 : awkward_at(i + static_cast<std::size_t>(c)));
            block.y.push_back(plate ? 0.0 : awkward_at(i + 3));
            block.z.push_back(awkward_at(i + 5 + static_cast<std::size_t>(c)));
        }
        file.blocks.push_back(block);
    }
    return file;
}

// Compares headers as text and the three columns by value. The plate flag is not compared: the
// caller gives it to the reader as an argument. The count is asserted first because the loop
// indexes both block lists.
void expect_same(const DisplacementFile& read, const DisplacementFile& written) {
    ASSERT_EQ(read.blocks.size(), written.blocks.size());
    for (std::size_t b = 0; b < read.blocks.size(); ++b) {
        EXPECT_EQ(read.blocks[b].header, written.blocks[b].header);
        expect_same(read.blocks[b].x, written.blocks[b].x, "x");
        expect_same(read.blocks[b].y, written.blocks[b].y, "y");
        expect_same(read.blocks[b].z, written.blocks[b].z, "z");
    }
}

// Twelve nodes are more than the ten table values, so each column that is filled from the table
// passes through the whole table. Both passes use one path, the plate file taking the place of the
// first.
TEST(DisplacementFile, WrittenValuesReadBackExactly) {
    TempFolder folder;
    for (bool plate : {false, true}) {
        const DisplacementFile written = two_case_displacements(plate, 12);
        ASSERT_TRUE(write_displacement_file(folder.file("vyko2.txt"), written));
        // The node count tells the reader where a block ends, so it has to equal the 12 used for
        // writing.
        const ReadResult<DisplacementFile> read = read_displacement_file(folder.file("vyko2.txt"), 12, plate);
        // The streamed part of a gtest assertion is evaluated on failure alone, so error() is not
        // called on a successful result here.
        ASSERT_TRUE(read.ok()) << read.error().text();
        expect_same(*read, written);
        EXPECT_EQ(displacement_block_case(read->blocks[1]), 2L);
        // What the writer wrote is what it writes again.
        EXPECT_EQ(displacement_file_text(*read), read_text_file(folder.file("vyko2.txt")));
    }
}

TEST(DisplacementFile, BlockKeys) {
    DisplacementBlock block;
    // An empty optional stands for "no such key", which keeps a line without a number apart from
    // one that says 0.
    struct Row {
        const char* line3;
        std::optional<long> load_case;
        std::optional<double> frequency;
    } rows[] = {{" LOADCASE 2", 2L, 2.0},
                {"Lastfall: 1", 1L, 1.0},
                {" FREQUENCY 12.9", std::nullopt, 12.9},
                {"step", std::nullopt, std::nullopt},
                {"Loadcase two", std::nullopt, std::nullopt}};
    // One block serves for the whole table; overwriting its third header line is enough, as the
    // other four stay unset.
    for (const Row& row : rows) {
        block.header[2] = row.line3;
        EXPECT_EQ(displacement_block_case(block), row.load_case) << row.line3;
        EXPECT_EQ(displacement_block_frequency(block), row.frequency) << row.line3;
    }
}

// Covers the binary layout in both directions: the byte count and leading bytes pin what is
// written, the loop at the end what is read.
TEST(DisplacementBinary, RecordsReadBackExactly) {
    TempFolder folder;
    std::vector<DisplacementRecord> written(3);
    for (std::size_t r = 0; r < written.size(); ++r) {
        // Case numbers are 1, 2 and -7, the last to prove that the sign survives. The conditional
        // has the unsigned type of r + 1, so -7 first wraps to a huge value, and the cast to 32
        // bits brings -7 back.
        written[r].load_case = static_cast<std::int32_t>(r == 2 ? -7 : r + 1);
        for (std::size_t i = 0; i < 5; ++i) {
            written[r].x.push_back(awkward_at(i + r));
            written[r].y.push_back(awkward_at(i + r + 1));
            written[r].z.push_back(awkward_at(i + r + 2));
        }
    }
    ASSERT_TRUE(write_displacement_binary(folder.file("vyko2.bny"), written));
    const std::string bytes = read_text_file(folder.file("vyko2.bny"));
    // A record is a 4-byte case number and three 8-byte doubles for each node: 4 + 24 * 5 = 124
    // bytes, so 372 for three records. In the next check the length argument 4 is needed, because
    // a plain C string would end at the first zero byte.
    ASSERT_EQ(bytes.size(), 3 * (4 + 24 * 5u));
    // Little-endian whatever the machine: the first record's case number leads.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    // No record count is passed. With 5 nodes a record is 124 bytes long, so the 372 bytes have to
    // come back as three records.
    const auto read = read_displacement_binary(folder.file("vyko2.bny"), 5);
    ASSERT_TRUE(read.ok()) << read.error().text();
    ASSERT_EQ(read->size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ((*read)[r].load_case, written[r].load_case);
        expect_same((*read)[r].x, written[r].x, "x");
        expect_same((*read)[r].y, written[r].y, "y");
        expect_same((*read)[r].z, written[r].z, "z");
    }
}

// The head and the closing lines are free text around the node lines and must return unchanged
// along with the forces.
TEST(NodalForceFile, WrittenValuesReadBackExactly) {
    TempFolder folder;
    NodalForceFile written;
    // The reader finds the node lines by counting two lines of dashes and then three more lines.
    // The first dashed line has text after its dashes here and must still count; otherwise the
    // read would fail for want of a second one.
    written.head = {"vykr: nodal forces, load case 1", "-------- x", "caption", "--------", "", "node F", ""};
    for (std::size_t i = 0; i < 11; ++i)
        written.forces.push_back({awkward_at(i), awkward_at(i + 1), awkward_at(i + 2)});
    // Lines after the last node line belong to the tail. The reader tells the two apart by the
    // node count 11 that it is given.
    written.tail = {"END"};
    ASSERT_TRUE(write_nodal_force_file(folder.file("vyko4.txt"), written));
    const auto read = read_nodal_force_file(folder.file("vyko4.txt"), 11);
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read->head, written.head);
    EXPECT_EQ(read->tail, written.tail);
    // Asserted before the loop, which indexes the forces up to 10.
    ASSERT_EQ(read->forces.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i)
        for (int k = 0; k < 3; ++k)
            expect_same(read->forces[i][k], written.forces[i][k], "node " + std::to_string(i + 1));
}

// Writes three blocks of different shape into one file: points in layout 2, points in layout 3,
// and a header without points. Since a block has no point count in its header, the reader must
// recognise where the next header begins.
TEST(GaussStressFile, WrittenValuesReadBackExactly) {
    TempFolder folder;
    GaussStressFile written;
    for (int layout : {2, 3}) {
        GaussStressBlock block;
        // Layout is the first header number and sets the fields of a point line: layout 2 has x, y
        // and stress, layout 3 adds z before the stress. That is why z is written as 0.0 for
        // layout 2, the value expected back for a column the line does not have.
        block.layout = layout;
        block.integration_order = 2;
        block.criterion = 3;
        block.case_word = "Loadcase";
        // Gives case 1 to layout 2 and case 2 to layout 3, so the blocks differ in their case as
        // well.
        block.load_case = layout - 1;
        for (std::size_t i = 0; i < 4; ++i)
            block.points.push_back(
                {awkward_at(i), awkward_at(i + 1), layout == 2 ? 0.0 : awkward_at(i + 2), awkward_at(i + 3)});
        written.blocks.push_back(block);
    }
    // Integration order 0 marks a block whose header stands alone. Layout and criterion keep their
    // defaults, and these too are compared after reading. As the last block it also checks a file
    // that ends on a header.
    GaussStressBlock corners_only;
    corners_only.integration_order = 0;
    corners_only.case_word = "Loadcase";
    corners_only.load_case = 3;
    written.blocks.push_back(corners_only);
    ASSERT_TRUE(write_gauss_stress_file(folder.file("vyko5.txt"), written));
    const auto read = read_gauss_stress_file(folder.file("vyko5.txt"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    ASSERT_EQ(read->blocks.size(), 3u);
    for (std::size_t b = 0; b < 3; ++b) {
        const GaussStressBlock& r = read->blocks[b];
        const GaussStressBlock& w = written.blocks[b];
        EXPECT_EQ(r.layout, w.layout);
        EXPECT_EQ(r.integration_order, w.integration_order);
        EXPECT_EQ(r.criterion, w.criterion);
        EXPECT_EQ(r.case_word, w.case_word);
        EXPECT_EQ(r.load_case, w.load_case);
        // Must hold before the points are indexed. For the third block both sizes are 0 and the
        // loop is skipped.
        ASSERT_EQ(r.points.size(), w.points.size());
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            expect_same(r.points[i].x, w.points[i].x, "x");
            expect_same(r.points[i].y, w.points[i].y, "y");
            expect_same(r.points[i].z, w.points[i].z, "z");
            expect_same(r.points[i].stress, w.points[i].stress, "stress");
        }
    }
}

// Two blocks with the same stresses but different load cases; a corner block is closed by its own
// counts, so the second block starts right after the last element line of the first.
TEST(CornerStressFile, WrittenValuesReadBackExactly) {
    TempFolder folder;
    CornerStressFile written;
    for (long c : {1L, 2L}) {
        CornerStressBlock block;
        block.criterion = 2;
        block.case_word = "Lastfall";
        block.load_case = c;
        // Nodes repeat 1, 2, 3 while the element changes after four corners: i = 5 gives node 3 of
        // element 2. A node may thus appear several times in a block, and the entries must not be
        // merged.
        for (std::int32_t i = 0; i < 8; ++i) block.corners.push_back({i % 3 + 1, i / 4 + 1, awkward_at(i)});
        block.elements = {{1, awkward_at(3)}, {2, awkward_at(4)}};
        written.blocks.push_back(block);
    }
    ASSERT_TRUE(write_corner_stress_file(folder.file("vyko8.txt"), written));
    // Pins the order of the header fields, which a round trip cannot do: number of corner lines,
    // criterion, case word, load case.
    EXPECT_EQ(lines_of(read_text_file(folder.file("vyko8.txt")))[0], "8 2 Lastfall 1");
    const auto read = read_corner_stress_file(folder.file("vyko8.txt"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    ASSERT_EQ(read->blocks.size(), 2u);
    for (std::size_t b = 0; b < 2; ++b) {
        EXPECT_EQ(read->blocks[b].load_case, written.blocks[b].load_case);
        ASSERT_EQ(read->blocks[b].corners.size(), 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(read->blocks[b].corners[i].node, written.blocks[b].corners[i].node);
            EXPECT_EQ(read->blocks[b].corners[i].element, written.blocks[b].corners[i].element);
            expect_same(read->blocks[b].corners[i].stress, written.blocks[b].corners[i].stress, "corner");
        }
        // The list of element stresses follows the corner lines with a count of its own. Comparing
        // its second entry shows that the reader stepped past the first line.
        ASSERT_EQ(read->blocks[b].elements.size(), 2u);
        expect_same(read->blocks[b].elements[1].stress, written.blocks[b].elements[1].stress, "element");
    }
}

// The files kept as fixtures came from elsewhere, with their own number columns: they
// read to the values they hold, their lines without numbers come back byte for byte,
// and what is written from them reads back to the same values and the same text.
struct FixtureRow {
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits and underscores alone.
    const char* name;
    const char* path;
    // Nodes in the model behind the file. It is 0 in rows whose reader takes no node count.
    long node_count;
    // Reads the file, writes it, and compares: the text written from what was read.
    std::function<std::string(const std::string& path, long n)> rewrite;
};

// Adds nothing to the gtest base; it gives the parameterised test its suite name and its access to
// GetParam.
class ResultFixture : public ::testing::TestWithParam<FixtureRow> {};

// Works on text rather than on structures, so one body serves four formats; the row's rewrite
// function hides which reader and writer are used. First the rewritten text is compared with the
// original line by line, then it is rewritten once more and compared as a whole.
TEST_P(ResultFixture, ReadsBackToTheSameValuesAndText) {
    const FixtureRow& row = GetParam();
    const std::string path = fixture_path(row.path);
    const std::string written = row.rewrite(path, row.node_count);
    // The rewrite functions report a failed read as a text that begins with "error". rfind with
    // position 0 looks at the start of the text alone, so the word further inside a result does no
    // harm.
    ASSERT_EQ(written.rfind("error", 0), std::string::npos) << written;
    // Lines without numbers (titles, dashes, block headers) are kept as they stood.
    const std::vector<std::string> original = lines_of(read_text_file(path));
    const std::vector<std::string> again = lines_of(written);
    // Without equal line counts the pairing by index below would run past the end or compare
    // unrelated lines.
    ASSERT_EQ(again.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        double number = 0.0;
        std::istringstream fields(original[i]);
        std::string word;
        // Starts as true, so a blank line goes to the number branch, where the rewritten line must
        // yield no number either. A single word that does not begin as a number, such as the case
        // word in a block header, sends the whole line to the exact comparison.
        bool numbers_only = true;
        while (fields >> word) numbers_only = numbers_only && std::sscanf(word.c_str(), "%lf", &number) == 1;
        if (!numbers_only) {
            EXPECT_EQ(again[i], original[i]) << "line " << i + 1;
        } else {
            // Number lines hold the same values, in the writer's own form.
            std::istringstream a(original[i]), b(again[i]);
            // Walks both lines in step. Equality is exact, since two spellings of one double, such
            // as 1.50 and 1.5, parse to the same value.
            double x = 0.0, y = 0.0;
            while (a >> x) {
                ASSERT_TRUE(static_cast<bool>(b >> y)) << "line " << i + 1;
                EXPECT_EQ(x, y) << "line " << i + 1;
            }
            // Once the original has run out, the rewritten line must be used up too; the loop
            // alone would miss an extra column at the end.
            EXPECT_FALSE(static_cast<bool>(b >> y)) << "line " << i + 1 << " has more numbers";
        }
    }
    // Written once, the text is a fixed point: written again it is byte-identical.
    TempFolder folder;
    // The first rewrite may change the spelling of numbers, so the original cannot serve for a
    // byte comparison. The rewritten text can, because it is already in the writer's form.
    write_text_file(folder.file("once"), written);
    EXPECT_EQ(row.rewrite(folder.file("once"), row.node_count), written);
}

// This and the next three functions fit one reader and writer pair to FixtureRow::rewrite. A
// failed read comes back as text with the "error" prefix that the test looks for. Plate is passed
// as false, so a plate file cannot be added to the table with this function.
std::string rewrite_displacements(const std::string& path, long n) {
    const auto read = read_displacement_file(path, n, false);
    return read ? displacement_file_text(*read) : "error: " + read.error().text();
}

std::string rewrite_forces(const std::string& path, long n) {
    const auto read = read_nodal_force_file(path, n);
    return read ? nodal_force_file_text(*read) : "error: " + read.error().text();
}

// The node count is unnamed because the Gauss reader has no use for it; the parameter remains so
// that the signature fits the table. rewrite_corners does the same.
std::string rewrite_gauss(const std::string& path, long) {
    const auto read = read_gauss_stress_file(path);
    return read ? gauss_stress_file_text(*read) : "error: " + read.error().text();
}

std::string rewrite_corners(const std::string& path, long) {
    const auto read = read_corner_stress_file(path);
    return read ? corner_stress_file_text(*read) : "error: " + read.error().text();
}

// Runs the test body for the four result files of each of two models. The lambda at the end takes
// the test names from the rows; gtest would otherwise number them. A new fixture needs one more
// row here, with its node count if its reader asks for one.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ResultFixture,
    ::testing::Values(FixtureRow{"two_hexahedra_vyko2", "results/two_hexahedra/vyko2.txt", 12, rewrite_displacements},
                      FixtureRow{"two_hexahedra_vyko4", "results/two_hexahedra/vyko4.txt", 12, rewrite_forces},
                      FixtureRow{"two_hexahedra_vyko5", "results/two_hexahedra/vyko5.txt", 0, rewrite_gauss},
                      FixtureRow{"two_hexahedra_vyko8", "results/two_hexahedra/vyko8.txt", 0, rewrite_corners},
                      FixtureRow{"cantilever_vyko2", "postpanel/cantilever/vyko2.txt", 99, rewrite_displacements},
                      FixtureRow{"cantilever_vyko4", "postpanel/cantilever/vyko4.txt", 99, rewrite_forces},
                      FixtureRow{"cantilever_vyko5", "postpanel/cantilever/vyko5.txt", 0, rewrite_gauss},
                      FixtureRow{"cantilever_vyko8", "postpanel/cantilever/vyko8.txt", 0, rewrite_corners}),
    [](const auto& info) { return std::string(info.param.name); });

// Ties the readers to known numbers. A round trip would still pass if reader and writer swapped
// the same two columns; a fixed value at a fixed place would not.
TEST(ResultFixtures, HoldTheValuesTheyShow) {
    const auto displacements = read_displacement_file(fixture_path("results/two_hexahedra/vyko2.txt"), 12, false);
    ASSERT_TRUE(displacements.ok()) << displacements.error().text();
    ASSERT_EQ(displacements->blocks.size(), 2u);
    EXPECT_EQ(displacement_block_case(displacements->blocks[1]), 2L);
    // Indices start at 0, so this is the y displacement of the twelfth and last node of the first
    // block.
    EXPECT_EQ(displacements->blocks[0].y[11], -6.0);
    const auto forces = read_nodal_force_file(fixture_path("results/two_hexahedra/vyko4.txt"), 12);
    ASSERT_TRUE(forces.ok()) << forces.error().text();
    // Second force component of the ninth node line.
    EXPECT_EQ(forces->forces[8][1], -9.0);
    // The leading blank is part of the expected text: tail lines are kept untrimmed.
    EXPECT_EQ(forces->tail, std::vector<std::string>{" END OF NODAL FORCES"});
    const auto gauss = read_gauss_stress_file(fixture_path("results/two_hexahedra/vyko5.txt"));
    ASSERT_TRUE(gauss.ok()) << gauss.error().text();
    ASSERT_EQ(gauss->blocks.size(), 2u);
    EXPECT_EQ(gauss->blocks[1].points.size(), 16u);
    EXPECT_EQ(gauss->blocks[1].load_case, 2L);
    const auto corners = read_corner_stress_file(fixture_path("results/two_hexahedra/vyko8.txt"));
    ASSERT_TRUE(corners.ok()) << corners.error().text();
    EXPECT_EQ(corners->blocks[1].elements[1].stress, -7.75);
}

// ---- errors ----

struct ErrorRow {
    // Serves as the test name, under the same naming rules as in FixtureRow.
    const char* name;
    std::string text;
    std::function<std::optional<FormatError>(const std::string& path)> read;
    // Counted from 1. A file that ends too early is reported on the line after its last one, where
    // the missing text would have stood. Binary files have no lines and report 0.
    long line;
    // Searched for anywhere in the message, so the wording around it may change without breaking
    // the row.
    const char* message_part;
};

// ReadResult has a different type for each format, which one table column cannot hold. Keeping
// just the error, or nothing after a success, gives the readers below a common return type.
template <class T>
std::optional<FormatError> error_of(const ReadResult<T>& result) {
    if (result.ok()) return std::nullopt;
    return result.error();
}

// From here on each lambda ties a reader to its fixed arguments, leaving the path open. The digit
// in a name is the node count: three here, so a text with two node lines counts as cut off.
const auto displacements3 = [](const std::string& path) { return error_of(read_displacement_file(path, 3, false)); };
const auto forces3 = [](const std::string& path) { return error_of(read_nodal_force_file(path, 3)); };
// Gives no expected point count, so a missing point at the end of a block goes unnoticed by this
// variant; the cases that depend on a count use gauss_of_four.
const auto gauss = [](const std::string& path) { return error_of(read_gauss_stress_file(path)); };
// A structure whose elements have four Gauss points under every order.
const auto gauss_of_four = [](const std::string& path) {
    return error_of(read_gauss_stress_file(path, [](int) { return std::optional<long>(4); }));
};
// One complete block body for gauss_of_four: four lines with x, y, z and stress, as layout 3 has
// them.
const std::string four_points = "0 0 0 1\n0 0 1 1\n0 1 0 1\n1 0 0 1\n";
const auto corners = [](const std::string& path) { return error_of(read_corner_stress_file(path)); };
// With two nodes a record takes 4 + 2 * 24 = 52 bytes. The cut-off row supplies 62 bytes, a full
// record and 10 bytes more, so the error has to name record 2.
const auto binary2 = [](const std::string& path) { return error_of(read_displacement_binary(path, 2)); };
const auto prepared_input = [](const std::string& path) { return error_of(read_prepared_input_file(path)); };
const auto prepared_constraints = [](const std::string& path) {
    return error_of(read_prepared_constraints_file(path));
};
const auto stress_table = [](const std::string& path) { return error_of(read_stress_table_file(path)); };
const auto frequencies = [](const std::string& path) { return error_of(read_eigenfrequency_file(path)); };
// With one node a mode record takes 4 + 8 + 24 = 36 bytes; the cut-off row gives 35, one too few
// for even the first record.
const auto modes1 = [](const std::string& path) { return error_of(read_mode_shape_file(path, 1)); };
const auto run_record = [](const std::string& path) { return error_of(read_run_record(path)); };

const std::string header5 = "t\nt\nLoadcase 1\n\nnode\n";
const std::string force_head = "title\n-------\ncaption\n-------\n\nnode\n\n";

class ResultErrors : public ::testing::TestWithParam<ErrorRow> {};

// Writes the row's text, reads it and requires an error; a reader that accepts the text fails at
// the first assertion. Path, line and message are then checked separately, so one run shows which
// of them is off.
TEST_P(ResultErrors, NameTheFileAndLine) {
    const ErrorRow& row = GetParam();
    TempFolder folder;
    const std::string path = folder.file("result");
    write_text_file(path, row.text);
    const std::optional<FormatError> error = row.read(path);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file, path);
    EXPECT_EQ(error->line, row.line);
    EXPECT_NE(error->message.find(row.message_part), std::string::npos) << error->message;
}

INSTANTIATE_TEST_SUITE_P(
    CutShortAndBadFields, ResultErrors,
    ::testing::Values(
        ErrorRow{"displacements_cut_in_header", "t\nt\nLoadcase 1\n", displacements3, 4, "ends in its header"},
        ErrorRow{"displacements_cut_in_nodes", header5 + "1 0 0 0\n2 0 0 0\n", displacements3, 8, "2 of 3"},
        ErrorRow{"displacements_second_block_cut", header5 + "1 0 0 0\n2 0 0 0\n3 0 0 0\n" + header5 + "1 0 0 0\n",
                 displacements3, 15, "block 2"},
        ErrorRow{"displacements_bad_field", header5 + "1 0 0 0\n2 0 x 0\n3 0 0 0\n", displacements3, 7,
                 "three displacements"},
        ErrorRow{"displacements_short_line", header5 + "1 0 0\n", displacements3, 6, "three displacements"},
        ErrorRow{"forces_empty", "", forces3, 1, "no line of dashes"},
        ErrorRow{"forces_one_dashed_line", "title\n-------\ncaption\n", forces3, 4, "second line of dashes"},
        ErrorRow{"forces_no_node_lines", force_head, forces3, 8, "0 of 3"},
        ErrorRow{"forces_cut_in_nodes", force_head + "1 0 0 0\n2 0 0 0\n", forces3, 10, "2 of 3"},
        ErrorRow{"forces_bad_field", force_head + "1 0 0 0\n2 0 0 1,5\n", forces3, 9, "three forces"},
        ErrorRow{"gauss_bad_header", "3 two 1 Loadcase 1\n", gauss, 1, "block header"},
        ErrorRow{"gauss_bad_case", "3 2 1 Loadcase one\n", gauss, 1, "block header"},
        ErrorRow{"gauss_short_point", "3 2 1 Loadcase 1\n0 0 0 1\n0 0 1\n", gauss, 3, "x, y, z and the stress"},
        ErrorRow{"corners_cut_in_corners", "3 1 Loadcase 1\n1 1 2.0\n", corners, 3, "corner lines"},
        ErrorRow{"corners_no_element_count", "1 1 Loadcase 1\n1 1 2.0\n", corners, 3, "no element count"},
        ErrorRow{"corners_bad_element_count", "1 1 Loadcase 1\n1 1 2.0\nmany\n", corners, 3, "element count"},
        ErrorRow{"corners_cut_in_elements", "1 1 Loadcase 1\n1 1 2.0\n2\n1 4.0\n", corners, 5, "element lines"},
        ErrorRow{"corners_bad_stress", "1 1 Loadcase 1\n1 1 high\n", corners, 2, "node, element and stress"},
        ErrorRow{"binary_record_cut", std::string(4 + 48 + 10, '\0'), binary2, 0, "record 2 is cut short"},
        // Values that are no numbers to draw, and files cut off within their last line.
        ErrorRow{"displacements_not_finite", header5 + "1 0 0 0\n2 0 nan 0\n3 0 0 0\n", displacements3, 7,
                 "not a finite number"},
        ErrorRow{"displacements_cut_in_last_line", header5 + "1 0 0 0\n2 0 0 0\n3 0 0 0.1", displacements3, 8,
                 "no line end: the file is cut short"},
        ErrorRow{"forces_not_finite", force_head + "1 0 0 0\n2 inf 0 0\n3 0 0 0\n", forces3, 9, "not a finite number"},
        ErrorRow{"forces_cut_in_last_line", force_head + "1 0 0 0\n2 0 0 0\n3 0 0 1", forces3, 10, "cut short"},
        ErrorRow{"gauss_not_finite", "3 2 1 Loadcase 1\n0 0 0 1\n0 0 0 nan\n", gauss, 3, "not a finite number"},
        ErrorRow{"gauss_cut_in_last_line", "3 2 1 Loadcase 1\n0 0 0 1\n0 0 0 1", gauss, 3, "cut short"},
        // Cut off at a line end: fewer points than the structure's elements have.
        ErrorRow{"gauss_cut_at_a_line_end", "3 2 1 Loadcase 1\n0 0 0 1\n0 0 1 1\n0 1 0 1\n", gauss_of_four, 5,
                 "block 1 ends after 3 of the 4 Gauss points of the structure's elements: the file is cut short"},
        ErrorRow{"gauss_cut_before_blank_lines", "3 2 1 Loadcase 1\n0 0 0 1\n\n\n", gauss_of_four, 3,
                 "after 1 of the 4"},
        ErrorRow{"gauss_header_alone", "3 2 1 Loadcase 1\n", gauss_of_four, 2, "after 0 of the 4"},
        ErrorRow{"gauss_first_block_cut", "3 2 1 Loadcase 1\n0 0 0 1\n0 0 1 1\n3 2 1 Loadcase 2\n" + four_points,
                 gauss_of_four, 4, "block 1 ends after 2 of the 4"},
        ErrorRow{"gauss_cut_short_within_its_last_line", "3 2 1 Loadcase 1\n0 0 0 1\n0 0 1", gauss_of_four, 3,
                 "no line end"},
        ErrorRow{"corners_not_finite", "1 1 Loadcase 1\n1 1 -inf\n0\n", corners, 2, "not a finite number"},
        ErrorRow{"element_stress_not_finite", "1 1 Loadcase 1\n1 1 2.0\n1\n1 NaN\n", corners, 4, "not a finite number"},
        ErrorRow{"corners_cut_in_last_line", "1 1 Loadcase 1\n1 1 2.0\n1\n1 2", corners, 4, "cut short"},
        ErrorRow{"binary_not_finite",
                 displacement_binary_bytes({DisplacementRecord{1, {0.0, 0.0}, {0.0, std::nan("")}, {0.0, 0.0}}}),
                 binary2, 0, "record 1: a value is not a finite number"},
        ErrorRow{"prepared_input_bad_count", "t\n\nnodes many\n", prepared_input, 3, "columns"},
        ErrorRow{"prepared_input_cut", "t\n\nnodes 3\n\n", prepared_input, 5, "element-type table"},
        ErrorRow{"prepared_constraints_bad_row", "a\nb\n\nh\n1 2 1 x\n", prepared_constraints, 5, "value"},
        ErrorRow{"stress_table_cut_head", "a\nb\n", stress_table, 3, "head lines"},
        ErrorRow{"stress_table_short_row", "a\nb\n\nh\n1 1 0 0 0 1 2 3 4 5 6\n", stress_table, 5, "criterion"},
        ErrorRow{"frequencies_cut", "title\n3\n1 2.5\n", frequencies, 4, "1 of 3"},
        ErrorRow{"frequencies_out_of_order", "title\n2\n2 2.5\n", frequencies, 3, "mode 1"},
        ErrorRow{"mode_shapes_cut", std::string(4 + 8 + 24 - 1, '\0'), modes1, 0, "mode record 1"},
        ErrorRow{"run_record_without_end", "DYNAMIC START\n  PROGRAM vykr\n", run_record, 3, "DYNAMIC END"},
        ErrorRow{"run_record_without_start", "PROGRAM vykr\n", run_record, 1, "DYNAMIC START"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResultErrors, MissingFileIsNamedAtLineZero) {
    TempFolder folder;
    const std::string path = folder.file("vyko2.txt");
    const auto read = read_displacement_file(path, 3, false);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().file, path);
    EXPECT_EQ(read.error().line, 0);
    EXPECT_NE(read.error().text().find("cannot be opened"), std::string::npos);
}

// ---- edge cases ----

TEST(ResultEdges, EmptyFilesHoldNoBlocks) {
    TempFolder folder;
    write_text_file(folder.file("empty"), "");
    const auto displacements = read_displacement_file(folder.file("empty"), 3, false);
    const auto gauss_points = read_gauss_stress_file(folder.file("empty"));
    const auto corner_values = read_corner_stress_file(folder.file("empty"));
    const auto records = read_displacement_binary(folder.file("empty"), 3);
    // Checked together before the results are dereferenced below. A failure here does not tell
    // which of the four readers refused.
    ASSERT_TRUE(displacements.ok() && gauss_points.ok() && corner_values.ok() && records.ok());
    EXPECT_TRUE(displacements->blocks.empty());
    EXPECT_TRUE(gauss_points->blocks.empty());
    EXPECT_TRUE(corner_values->blocks.empty());
    EXPECT_TRUE(records->empty());
}

// Extra line ends after the last block are accepted, but they must neither open a block nor hide
// an error between two blocks.
TEST(ResultEdges, BlankLinesMayCloseAFile) {
    TempFolder folder;
    write_text_file(folder.file("vyko2.txt"), header5 + "1 1 2 3\n\n\n");
    const auto displacements = read_displacement_file(folder.file("vyko2.txt"), 1, false);
    ASSERT_TRUE(displacements.ok()) << displacements.error().text();
    EXPECT_EQ(displacements->blocks.size(), 1u);
    write_text_file(folder.file("vyko8.txt"), "1 1\n4 1 2.5\n0\n\n");
    const auto corner_values = read_corner_stress_file(folder.file("vyko8.txt"));
    ASSERT_TRUE(corner_values.ok()) << corner_values.error().text();
    // The header "1 1" has a corner count and a criterion but no case word or number. Such a block
    // is valid, and its load case is absent, not 0.
    EXPECT_FALSE(corner_values->blocks[0].load_case.has_value());
    // A blank line inside the blocks is no closing: the next block follows it.
    write_text_file(folder.file("vyko8.txt"), "1 1\n4 1 2.5\n0\n\n1 1\n4 1 2.5\n0\n");
    const auto broken = read_corner_stress_file(folder.file("vyko8.txt"));
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().line, 4);
}

// Three blocks show three ways of having few points. The first has order 0. The second is in
// layout 2 with a blank line between its points, which is skipped and does not end the block. The
// third has order 2 but no points, which passes because no expected count is given; with
// gauss_of_four the same header is an error.
TEST(ResultEdges, GaussBlocksWithoutPointsAndWithBlankLines) {
    TempFolder folder;
    write_text_file(folder.file("vyko5.txt"),
                    "3 0 2 Loadcase 1\n2 2 1 Loadcase 2\n0.5 1.5 8\n\n2.5 3.5 9\n3 2 1 Loadcase 3\n");
    const auto read = read_gauss_stress_file(folder.file("vyko5.txt"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    ASSERT_EQ(read->blocks.size(), 3u);
    EXPECT_TRUE(read->blocks[0].points.empty());
    EXPECT_EQ(read->blocks[1].points.size(), 2u);
    // The second point is "2.5 3.5 9": in layout 2 the third field is the stress, not z.
    EXPECT_EQ(read->blocks[1].points[1].stress, 9.0);
    EXPECT_TRUE(read->blocks[2].points.empty());
}

// A count to compare with applies to blocks of points: the header of a run of order
// 0 stands alone, and a structure whose count is unknown takes any number.
TEST(ResultEdges, GaussPointCountsThatHold) {
    TempFolder folder;
    const struct {
        const char* name;
        std::string text;
        // What the callback answers for the points per element; nullopt switches the comparison
        // off.
        std::optional<long> count;
        std::size_t points;
    } rows[] = {
        {"complete_blocks", "3 2 1 Loadcase 1\n" + four_points + "3 2 1 Loadcase 2\n" + four_points + "\n", 4L, 4},
        {"order_zero", "3 0 1 Loadcase 1\n", 4L, 0},
        {"count_unknown", "3 2 1 Loadcase 1\n0 0 0 1\n", std::nullopt, 1},
    };
    // The callback ignores the order it is asked about and returns the row's count. In the
    // order_zero row it would answer 4, yet the block without points must still be accepted.
    for (const auto& row : rows) {
        write_text_file(folder.file("vyko5.txt"), row.text);
        const auto read = read_gauss_stress_file(folder.file("vyko5.txt"), [&](int) { return row.count; });
        ASSERT_TRUE(read.ok()) << row.name << ": " << read.error().text();
        // Looks at the first block alone; for the row with two blocks a short second one would
        // already have failed the read.
        EXPECT_EQ(read->blocks.front().points.size(), row.points) << row.name;
    }
}

// With no node lines the file is two headers of five lines in a row. The reader must still step
// from one to the next with a node count of 0 and return two blocks with empty columns.
TEST(ResultEdges, ModelWithoutNodesHasHeadersOnly) {
    const DisplacementFile written = two_case_displacements(false, 0);
    TempFolder folder;
    ASSERT_TRUE(write_displacement_file(folder.file("vyko2.txt"), written));
    const auto read = read_displacement_file(folder.file("vyko2.txt"), 0, false);
    ASSERT_TRUE(read.ok()) << read.error().text();
    expect_same(*read, written);
}

// ---- the reports and the vibration results ----

TEST(PreparedInputFile, ReadsBackExactly) {
    PreparedInputFile written;
    written.title = "vykr: prepared input data";
    // The second label contains a blank, so the reader cannot simply take the first word as the
    // label and the second as the value.
    written.counts = {{"dimension", 3}, {"integration order", 2}};
    written.element_type_title = "element type  count  CalculiX";
    written.element_types = {{1, 12, "C3D8I"}, {20, 3, "-"}};
    written.material_title = "material: from to file E nu rho";
    // The file name with a blank stands between number columns and must come back in one piece
    // without shifting the three material values after it. The second row puts extreme doubles
    // into those columns.
    written.materials = {{1, 12, "steel file.csv", 206000.0, 0.3, 7.85e-9},
                         {13, 15, "al.csv", awkward[0], awkward[2], 0.0}};
    written.section_title = "sections: number material value";
    written.sections = {{1, 2, 1.0 / 3.0}};
    TempFolder folder;
    ASSERT_TRUE(write_prepared_input_file(folder.file("vyko0.txt"), written));
    const auto read = read_prepared_input_file(folder.file("vyko0.txt"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read->title, written.title);
    ASSERT_EQ(read->counts.size(), 2u);
    EXPECT_EQ(read->counts[1].label, "integration order");
    EXPECT_EQ(read->counts[1].value, 2);
    ASSERT_EQ(read->element_types.size(), 2u);
    EXPECT_EQ(read->element_types[1].keyword, "-");
    ASSERT_EQ(read->materials.size(), 2u);
    EXPECT_EQ(read->materials[0].file, "steel file.csv");
    expect_same(read->materials[0].density, 7.85e-9, "density");
    expect_same(read->materials[1].poisson, awkward[2], "poisson");
    ASSERT_EQ(read->sections.size(), 1u);
    expect_same(read->sections[0].value, 1.0 / 3.0, "section");
    EXPECT_EQ(prepared_input_file_text(*read), read_text_file(folder.file("vyko0.txt")));
}

TEST(PreparedConstraintsFile, ReadsBackExactly) {
    PreparedConstraintsFile written;
    written.head = {"vykr: prepared constraints, load case 1", "kind 1: force", "", "node dof kind value"};
    written.rows = {{1, 1, 2, 0.0}, {7, 3, 1, awkward[0]}, {9, 6, 1, awkward[3]}};
    TempFolder folder;
    ASSERT_TRUE(write_prepared_constraints_file(folder.file("vyko1.txt"), written));
    const auto read = read_prepared_constraints_file(folder.file("vyko1.txt"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read->head, written.head);
    ASSERT_EQ(read->rows.size(), 3u);
    EXPECT_EQ(read->rows[1].node, 7);
    EXPECT_EQ(read->rows[2].dof, 6);
    expect_same(read->rows[2].value, awkward[3], "value");
}

// Checks two things: the values of the table, and that the column titles stand above their numbers
// in both languages.
TEST(StressTableFile, ReadsBackExactlyUnderItsColumnTitles) {
    StressTableFile written;
    written.head = {"vykr: stresses", "criterion: Tresca", "", ""};
    for (std::int32_t p = 1; p <= 3; ++p) {
        StressTableRow row;
        row.element = 1;
        row.point = p;
        for (std::size_t k = 0; k < 3; ++k) row.xyz[k] = awkward_at(k + static_cast<std::size_t>(p));
        // The step of two per point makes neighbouring rows overlap but not agree: point 1 uses
        // table indices 2 to 7, point 2 uses 4 to 9, and point 3 runs from 6 to 11 and wraps to
        // the start.
        for (std::size_t k = 0; k < 6; ++k) row.stress[k] = awkward_at(k + 2 * static_cast<std::size_t>(p));
        row.value = awkward_at(static_cast<std::size_t>(p) + 7);
        written.rows.push_back(row);
    }
    TempFolder folder;
    // Each title ends where its column's numbers end, in either language.
    for (const bool german : {true, false}) {
        // The fourth head line is the title line; the loop replaces it, so the file left after the
        // loop has the English titles.
        written.head[3] = stress_table_column_titles(german);
        ASSERT_TRUE(write_stress_table_file(folder.file("vyko3.txt"), written));
        const std::vector<std::string> lines = lines_of(read_text_file(folder.file("vyko3.txt")));
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[3].size(), lines[4].size()) << german;
        // The point's title too, over the first row's point number.
        const std::size_t point_end = lines[3].find(german ? "Element Punkt" : "element point") + 13;
        // Both title pairs are 13 characters long, so point_end is the column just after the last
        // letter. The point number must have its last digit under that letter and a blank in the
        // next column.
        EXPECT_NE(lines[4][point_end - 1], ' ') << lines[3] << "\n" << lines[4];
        EXPECT_EQ(lines[4][point_end], ' ') << lines[3] << "\n" << lines[4];
    }
    // Reads the file from the last pass of the loop, as both passes write the same path.
    const auto read = read_stress_table_file(folder.file("vyko3.txt"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    ASSERT_EQ(read->rows.size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(read->rows[r].point, written.rows[r].point);
        for (std::size_t k = 0; k < 6; ++k) expect_same(read->rows[r].stress[k], written.rows[r].stress[k], "stress");
        expect_same(read->rows[r].value, written.rows[r].value, "value");
    }
}

TEST(EigenfrequencyFile, ReadsBackExactly) {
    EigenfrequencyFile written;
    written.title = "vykei: eigenfrequencies";
    written.frequencies = {12.345678901234567, awkward[0], 1e5};
    TempFolder folder;
    ASSERT_TRUE(write_eigenfrequency_file(folder.file("vykeio0.txt"), written));
    // Fixes the text itself: title, count, then mode numbers from 1 with their frequencies. The
    // number of digits follows the value, 17 for the first and one for 1e+05, so a switch to a
    // fixed format would fail here even if it read back exactly.
    EXPECT_EQ(read_text_file(folder.file("vykeio0.txt")),
              "vykei: eigenfrequencies\n3\n1 12.345678901234567\n2 0.3333333333333333\n3 1e+05\n");
    const auto read = read_eigenfrequency_file(folder.file("vykeio0.txt"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read->title, written.title);
    expect_same(read->frequencies, written.frequencies, "frequencies");
}

// x and y are the same in both modes while z is shifted by the mode index, so comparing z of the
// second mode shows that the reader did not return the first record's values.
TEST(ModeShapeFile, ReadsBackExactly) {
    std::vector<ModeShape> written(2);
    for (std::size_t m = 0; m < 2; ++m) {
        written[m].mode = static_cast<std::int32_t>(m + 1);
        written[m].frequency = awkward_at(m);
        for (std::size_t i = 0; i < 4; ++i) {
            written[m].x.push_back(awkward_at(i));
            written[m].y.push_back(awkward_at(i + 1));
            written[m].z.push_back(awkward_at(i + m));
        }
    }
    TempFolder folder;
    ASSERT_TRUE(write_mode_shape_file(folder.file("vyko6.bny"), written));
    // A record is a 4-byte mode number, an 8-byte frequency and 24 bytes for each of 4 nodes: 108
    // bytes, 216 for the two.
    EXPECT_EQ(read_text_file(folder.file("vyko6.bny")).size(), 2 * (4 + 8 + 24 * 4u));
    const auto read = read_mode_shape_file(folder.file("vyko6.bny"), 4);
    ASSERT_TRUE(read.ok()) << read.error().text();
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[1].mode, 2);
    expect_same((*read)[1].frequency, written[1].frequency, "frequency");
    // z is the last column of the last record. An error in the size of something read before it
    // would shift these bytes, so this one comparison also guards the layout ahead of it.
    expect_same((*read)[1].z, written[1].z, "z");
}

TEST(RunRecord, ReadsBackItsEntries) {
    RunRecord written;
    // The solver value has quotes and a blank inside. The quotes belong to the value and are
    // neither added nor removed by the file functions.
    written.entries = {{"PROGRAM", "vykr"}, {"SOLVER", "\"ITERATIVE CHOLESKY\""}, {"STATUS", "0"}};
    TempFolder folder;
    ASSERT_TRUE(write_run_record(folder.file("vykr.dyn"), written));
    // Keys are indented by two blanks and padded to 13 characters so the values line up: PROGRAM
    // gets six blanks, SOLVER seven. The START and END lines frame the entries, and the reader
    // refuses a record that lacks either.
    EXPECT_EQ(read_text_file(folder.file("vykr.dyn")),
              "DYNAMIC START\n  PROGRAM      vykr\n  SOLVER       \"ITERATIVE CHOLESKY\"\n  STATUS       0\n"
              "DYNAMIC END\n");
    const auto read = read_run_record(folder.file("vykr.dyn"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    // Compares the entries as a list, so their order counts as well as their content.
    EXPECT_EQ(read->entries, written.entries);
    EXPECT_EQ(read->value("SOLVER"), "\"ITERATIVE CHOLESKY\"");
    // TIMECCX was not among the entries written; asking for it must give a plain answer, not a
    // failure.
    EXPECT_EQ(read->value("TIMECCX"), "");
}

}  // namespace
