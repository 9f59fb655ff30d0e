// The routines every import shares, without a display: the element counts of the
// vykg log in either language, the error line of a converter log, the group
// pressures, the shortened mapped-mesher input and the single-case input files.
#include "formats/surface_loads_file.h"
#include "temp_folder.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fixture for the tests that touch files. The routines read their folders and language from
// globals, not from arguments, so SetUp points them at two folders below a TempFolder and TearDown
// puts them back. The tests write input into `work` or `project`, call one routine and compare the
// returned value and the files it leaves behind.
class ImportRoutines : public ::testing::Test {
protected:
    // Runs before each test. Both directories must exist before a test writes its first file, and
    // the language is set here because several tests change it row by row.
    void SetUp() override {
        g_language = language_english;
        work = folder.path() + "/work";
        project = folder.path() + "/project";
        fs::create_directories(work);
        fs::create_directories(project);
        g_project_dir = project;
        // The first entry is the work folder, where the converters' logs and files are looked up.
        // The other seven stay empty, since these tests start no converter.
        set_exchange_setup({work, "", "", "", "", "", "", ""});
    }
    // The globals outlive the fixture object. Without this reset, a later test would inherit paths
    // of a finished test or the German interface left by a last row.
    void TearDown() override {
        g_project_dir.clear();
        set_exchange_setup({});
        g_language = language_english;
    }

    // gtest builds a new fixture object for each test, so tests do not share this member. The rows
    // of one test do share it, which is why the loops below delete the previous row's files.
    TempFolder folder;
    std::string work, project;
};

// The result works like an exit code: 0 when the log reports elements of the wanted kind, 1 when
// it does not. A line counts when it begins with a number above zero and carries the words for
// that kind in German or English. The interface language varies across the rows to show that it
// has no influence on the match.
TEST_F(ImportRoutines, VykgElementCountsInEitherLanguage) {
    const struct {
        const char* name;
        const char* log;  // nullptr: no log
        // Which element words are looked for. In the rows, 0 goes with tetrahedra and other
        // solids, 1 with "Scheiben", 2 with plates, 3 with tori and 4 with shells.
        int kind;
        // Loosens the match for shells. The line "8 elements done, SHELL4 detected" gives 0 with
        // this flag and 1 without it, although kind and count are the same.
        bool cosmos;
        int language;
        int result;
    } rows[] = {
        {"two_lines_one_above_zero", "120 Tetraeder entdeckt\n0 Tetraeder entdeckt\n", 0, false, 1, 0},
        {"only_zero", "0 Tetraeder entdeckt\n", 0, false, 1, 1},
        {"word_without_detected", "120 Tetraeder gelesen\n", 0, false, 1, 1},
        {"no_log", nullptr, 0, false, 1, 1},
        {"english_log_german_interface", "120 tetrahed. detected\n", 0, false, 1, 0},
        {"german_log_english_interface", "36 Scheiben entdeckt\n", 1, false, 2, 0},
        {"other_kind_only", "120 tetrahed. detected\n", 2, false, 2, 1},
        {"line_without_leading_number", "plates: 12 plate detected\n", 2, false, 2, 1},
        {"cosmos_shells", "8 Elemente erledigt, SHELL4 entdeckt\n", 4, true, 2, 0},
        {"cosmos_shells_english", "8 elements done, SHELL4 detected\n", 4, true, 1, 0},
        {"nastran_shells_need_the_shell_word", "8 elements done, SHELL4 detected\n", 4, false, 2, 1},
        {"tori", "4 torus detected\n", 3, false, 2, 0},
        // Solids of other shapes than tetrahedra count for the solid kind only.
        {"hexahedra_only", "0 Tetraeder entdeckt\n0 tetrahed. detected\n8 Hexaeder entdeckt\n8 hexahedra detected\n", 0,
         false, 2, 0},
        {"wedges_only", "0 Tetraeder entdeckt\n0 tetrahed. detected\n2 Keile in 6 Tetraeder geteilt\n", 0, false, 1, 0},
        {"wedges_only_english", "0 tetrahed. detected\n2 wedges split into 6 tetrahedra\n", 0, false, 2, 0},
        {"hexahedra_are_no_plates", "8 hexahedra detected\n", 2, false, 2, 1},
    };
    for (const auto& r : rows) {
        g_language = r.language;
        // Removes the log of the row before. Otherwise the no_log row would read the previous text
        // instead of meeting a missing file.
        fs::remove(work + "/vykg.log");
        if (r.log) write_text_file(work + "/vykg.log", r.log);
        EXPECT_EQ(count_vykg_elements(r.kind, r.cosmos), r.result) << r.name;
    }
}

// The text after the first "###" is returned, and later hash lines are ignored. If that line ends
// in a colon, the following line is joined to it by a line break, because the colon announces that
// the detail comes there. With no following line, the colon line stands alone. The long row fixes
// the limit: 400 letters come back as one space and 251 letters, so 252 characters, or 255 with
// the three hashes.
TEST_F(ImportRoutines, TheFirstHashLineOfAConverterLog) {
    const struct {
        const char* name;
        std::string log;
        std::string shown;
    } rows[] = {
        {"colon_takes_the_next_line", "start\n### vykx: layer missing:\nVYK_NODES\n### later\n",
         " vykx: layer missing:\nVYK_NODES"},
        {"no_colon_alone", "### no nodes\nnext line\n", " no nodes"},
        {"colon_on_the_last_line", "### broken:\n", " broken:"},
        {"no_hash_line", "all well\n", ""},
        {"long_line_cut", "### " + std::string(400, 'x') + "\n", " " + std::string(251, 'x')},
    };
    for (const auto& r : rows) {
        write_text_file(work + "/vykx.log", r.log);
        // Starts at the opposite of the expected value, so the check below proves that the routine
        // set it.
        bool found = false;
        EXPECT_EQ(converter_log_error(work + "/vykx.log", found), r.shown) << r.name;
        // `found` says that the log could be read, not that it holds an error: it is true for the
        // no_hash_line row as well, where the returned text is empty.
        EXPECT_TRUE(found) << r.name;
    }
    // Preset to true this time, so that a routine leaving the flag alone for a missing file would
    // be noticed.
    bool found = true;
    EXPECT_EQ(converter_log_error(work + "/none.log", found), "");
    EXPECT_FALSE(found);
    // A missing log is said so, not passed over.
    EXPECT_EQ(converter_failure_text("vykn", "vykn.log", "vyki1.txt"), "vykn wrote no vykn.log");
    // With a log present that has no hash line, the next thing to report is the missing result
    // file, so the same call now names vyki1.txt instead of the log.
    write_text_file(work + "/vykn.log", "meshing\n");
    EXPECT_EQ(converter_failure_text("vykn", "vykn.log", "vyki1.txt"), "vykn wrote no vyki1.txt");
}

// A structure of three elements of `type` with `nodes` nodes each, and the given
// material-set lines.
std::string structure_with(int type, int nodes, const std::string& sets, int set_count) {
    // The second number is the node count and the third the element count, so 8 nodes per element
    // give "3 24 3 0 1 0 0 0 1" with one set.
    std::string s = "3 " + std::to_string(3 * nodes) + " 3 0 " + std::to_string(set_count) + " 0 0 0 1\n";
    for (int n = 1; n <= 3 * nodes; ++n) s += std::to_string(n) + " 3 " + std::to_string(n) + " 0 0\n";
    for (int e = 0; e < 3; ++e) {
        s += std::to_string(e + 1) + " " + std::to_string(type) + "\n";
        // The last node number ends the line instead of leaving a trailing blank.
        for (int k = 1; k <= nodes; ++k) s += std::to_string(e * nodes + k) + (k < nodes ? " " : "\n");
    }
    return s + sets;
}

// A material-set line gives the first and last element, then material values, and may carry a
// pressure as its seventh value. convert_group_pressures reads vyki1.txt in the project and writes
// one vyki5.txt row per element in the range: element, pressure, node numbers. A set "1 2 ..."
// with -1.5 on 16-node plates thus gives two rows, the second with nodes 17 to 32. Six values mean
// no pressure, and the file then holds an empty case.
TEST_F(ImportRoutines, GroupPressuresBecomeLoadCaseOne) {
    const struct {
        const char* name;
        int type, nodes;
        std::string sets;
        // Expected file content, compared byte for byte, including the two blanks after the row
        // count in the header.
        std::string vyki5;
    } rows[] = {
        {"type_20_eight_nodes", 20, 8, "1 3 206000 0.3 2 10 0.5\n",
         "3  1 case_1\n1 0.5 1 2 3 4 5 6 7 8\n2 0.5 9 10 11 12 13 14 15 16\n3 0.5 17 18 19 20 21 22 23 24\n"},
        {"type_19_sixteen_nodes", 19, 16, "1 2 206000 0.3 2 10 -1.5\n",
         "2  1 case_1\n1 -1.5 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"
         "2 -1.5 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32\n"},
        {"six_values_add_nothing", 20, 8, "1 3 206000 0.3 2 10\n", "0  1 case_1\n"},
        {"a_set_over_every_int", 20, 8, "-2147483648 2147483647 206000 0.3 2 10 0.5\n",
         "3  1 case_1\n1 0.5 1 2 3 4 5 6 7 8\n2 0.5 9 10 11 12 13 14 15 16\n3 0.5 17 18 19 20 21 22 23 24\n"},
        {"a_set_beyond_the_elements", 20, 8, "3 2147483647 206000 0.3 2 10 0.5\n",
         "1  1 case_1\n3 0.5 17 18 19 20 21 22 23 24\n"},
        {"type_1_gives_an_empty_case", 1, 8, "1 3 206000 0.3 2 10 0.5\n", "0  1 case_1\n"},
    };
    // The return value is 0 for the empty cases too: having no pressure to write is no failure.
    // The range rows show that only elements present in the structure get a row, even when the
    // limits are the smallest and largest 32-bit integers, where a plain int counter running to
    // the upper limit would overflow.
    for (const auto& r : rows) {
        write_text_file(project + "/vyki1.txt", structure_with(r.type, r.nodes, r.sets, 1));
        // Deleted for each row because the routine creates a constraints file only where there is
        // none. The expected line is a first load case with zero constraints.
        fs::remove(project + "/vyki2.txt");
        EXPECT_EQ(convert_group_pressures(), 0) << r.name;
        EXPECT_EQ(read_text_file(project + "/vyki5.txt"), r.vyki5) << r.name;
        EXPECT_EQ(read_text_file(project + "/vyki2.txt"), "0 1 0 0 0 0 case_1\n") << r.name;
    }
    // An existing constraints file is kept.
    write_text_file(project + "/vyki2.txt", "1 1 0 0 0 0 case_1\n3 1 2 0.000000\n");
    convert_group_pressures();
    EXPECT_EQ(read_text_file(project + "/vyki2.txt"), "1 1 0 0 0 0 case_1\n3 1 2 0.000000\n");
    // Both files go before the last call. The old vyki5.txt has to be removed, or the final check
    // could not tell a leftover from a newly written file.
    fs::remove(project + "/vyki1.txt");
    fs::remove(project + "/vyki5.txt");
    // Without a structure the routine returns 1 and must not leave a surface-load file.
    EXPECT_EQ(convert_group_pressures(), 1);
    EXPECT_FALSE(fs::exists(project + "/vyki5.txt"));
}

// Whatever the element type, the file is one the shared reader takes: each element
// of the sets gets one row with its pressure and the node numbers its type's row
// needs.
TEST_F(ImportRoutines, GroupPressuresReadBackForEveryTypeWritten) {
    // The types with the node count of their elements. Each is written by the routine and then
    // read by the surface-load reader, so the two sides cannot drift apart unnoticed.
    const struct {
        const char* name;
        int type, nodes;
    } rows[] = {
        {"shell_triangle_24", 24, 6}, {"plate_triangle_18", 18, 6},  {"shell_quad_23", 23, 8},
        {"plate_quad_20", 20, 8},     {"plate_16_nodes_19", 19, 16},
    };
    for (const auto& r : rows) {
        // The set covers elements 1 and 2 of three, so a reader or writer that ignores the range
        // would yield three rows instead of two.
        write_text_file(project + "/vyki1.txt", structure_with(r.type, r.nodes, "1 2 206000 0.3 2 10 -1.5\n", 1));
        ASSERT_EQ(convert_group_pressures(), 0) << r.name;
        // The reader checks rows against the structure, so it needs the element and node counts
        // and the type of each element. The type callback captures `r` by reference, which is fine
        // as the model lives no longer than the loop pass.
        SurfaceLoadModel model;
        model.element_count = 3;
        model.node_count = 3 * r.nodes;
        model.element_type = [&r](long) { return r.type; };
        const ReadResult<SurfaceLoads> loads = read_surface_loads(project + "/vyki5.txt", model);
        // ASSERT, not EXPECT: the lines below dereference the result and index into its vectors,
        // which must not happen after a failed read or a wrong size.
        ASSERT_TRUE(loads) << r.name << ": " << loads.error().text();
        ASSERT_EQ(loads->blocks.size(), 1u) << r.name;
        const SurfaceLoadBlock& block = loads->blocks[0];
        EXPECT_EQ(block.load_case, 1) << r.name;
        EXPECT_EQ(block.name, "case_1") << r.name;
        ASSERT_EQ(block.rows.size(), 2u) << r.name;
        for (long e = 1; e <= 2; ++e) {
            const SurfaceLoadRow& row = block.rows[static_cast<std::size_t>(e - 1)];
            EXPECT_EQ(row.element, e) << r.name;
            // Exact comparison works because -1.5 has an exact binary form and passes through the
            // text file without rounding.
            EXPECT_EQ(row.pressure, -1.5) << r.name;
            std::vector<long> first_nodes;
            // Rebuilds the numbering of structure_with: for 6 nodes, element 2 must have 7 to 12.
            for (int k = 1; k <= r.nodes; ++k) first_nodes.push_back((e - 1) * r.nodes + k);
            EXPECT_EQ(row.nodes, first_nodes) << r.name;
        }
    }
}

// The mapped mesher's input is a structure followed by its subdivision rules. The header's counts
// decide where the structure ends: 8 node lines, 2 lines for the one element and 1 set line make
// 11 lines after the header, and what follows is dropped. The kept lines must come out unchanged.
TEST_F(ImportRoutines, AMappedMesherInputLosesItsRulesAndNothingElse) {
    std::string input = "3 8 1 24 1 0 0 0 0\n";
    for (int n = 1; n <= 8; ++n) input += std::to_string(n) + " 3 0 0 0\n";
    input += "1 1\n1 2 3 4 5 6 7 8\n1 1 206000 0.3 2\n";
    // Copied before the rules are appended, so this is exactly the text that must remain.
    const std::string structure = input;
    input += "1 1\n4 E 4 E 2 L\n";
    write_text_file(work + "/vykni.txt", input);
    // An empty string means success; otherwise the returned text gives the reason.
    EXPECT_EQ(shorten_mapped_mesher_input(work + "/vykni.txt", work + "/vyki1.txt"), "");
    EXPECT_EQ(read_text_file(work + "/vyki1.txt"), structure);

    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } bad[] = {
        {"lines_missing", "3 8 1 24 1 0 0 0 0\n1 3 0 0 0\n", "lines missing"},
        {"short_header", "3 8 1\n", "header line without five integers"},
        {"empty", "", "header line without five integers"},
    };
    // The output of the good run, or of an earlier row, is removed first, so that its absence
    // afterwards proves a refused input writes nothing.
    for (const auto& r : bad) {
        fs::remove(work + "/vyki1.txt");
        write_text_file(work + "/vykni.txt", r.text);
        const std::string reason = shorten_mapped_mesher_input(work + "/vykni.txt", work + "/vyki1.txt");
        // Only a part of the message is matched, so the words around it may change without
        // breaking the test. The full text is printed on failure.
        EXPECT_NE(reason.find(r.reason), std::string::npos) << r.name << ": " << reason;
        EXPECT_FALSE(fs::exists(work + "/vyki1.txt")) << r.name;
    }
}

// A single-case file starts with a bare row count. The routine replaces that line with a load-case
// header and copies that many rows. Text after the count on its line and lines beyond the count
// are dropped, a missing final line break is added, and a count of zero is valid. A count that is
// negative, absent or larger than the rows present is refused.
TEST_F(ImportRoutines, SingleCaseFilesBecomeLoadCaseFiles) {
    const struct {
        const char* name;
        int language;
        // Selects the header form: "3 1 0 0 0 0 Loadcase_1" for constraints, "0 1 Loadcase_1" for
        // surface loads.
        bool surface_loads;
        std::string input;
        std::string output;  // "" refused
    } rows[] = {
        {"constraints_english", 2, false, "3\n1 1 2 0.0\n1 2 2 0.0\n7 2 1 100.0\nrest\n",
         "3 1 0 0 0 0 Loadcase_1\n1 1 2 0.0\n1 2 2 0.0\n7 2 1 100.0\n"},
        {"constraints_german", 1, false, "1\n1 1 2 0.0\n", "1 1 0 0 0 0 Lastfall_1\n1 1 2 0.0\n"},
        {"surface_loads_zero", 2, true, "0\n", "0 1 Loadcase_1\n"},
        {"surface_loads_one", 1, true, "1 extra\n4 2.5 0.0 0.0 1 2 6 5 \n", "1 1 Lastfall_1\n4 2.5 0.0 0.0 1 2 6 5 \n"},
        {"last_line_without_break", 2, false, "1\n1 1 2 0.0", "1 1 0 0 0 0 Loadcase_1\n1 1 2 0.0\n"},
        {"count_above_the_lines", 2, false, "3\n1 1 2 0.0\n", ""},
        {"negative_count", 2, false, "-1\n", ""},
        {"no_count", 2, true, "loads\n1 2 3\n", ""},
        {"empty_file", 2, true, "", ""},
    };
    for (const auto& r : rows) {
        // The name of the new case follows the interface language: Lastfall_1 in German,
        // Loadcase_1 in English.
        g_language = r.language;
        fs::remove(work + "/out.txt");
        write_text_file(work + "/in.txt", r.input);
        const std::string reason = convert_single_case_file(work + "/in.txt", work + "/out.txt", r.surface_loads);
        if (r.output.empty()) {
            // A refusal must both give a reason and leave no output file.
            EXPECT_NE(reason, "") << r.name;
            EXPECT_FALSE(fs::exists(work + "/out.txt")) << r.name;
        } else {
            EXPECT_EQ(reason, "") << r.name;
            EXPECT_EQ(read_text_file(work + "/out.txt"), r.output) << r.name;
        }
    }
}

// A constraints or surface-load file of load cases comes in with every case as it
// stands; one that names what the structure lacks is refused by file and line, and
// nothing is written.
TEST_F(ImportRoutines, LoadCaseFilesComeWholeAndMustFitTheStructure) {
    // Two 8-node hexahedra side by side: nodes 1 to 8 and 5 to 12; node 12 carries
    // two degrees of freedom only.
    StructureFile bricks;
    // Node 12 gets two degrees of freedom where the others get three, which lets a row ask for a
    // third one that does not exist although the node does.
    for (int n = 1; n <= 12; ++n) bricks.add_node(n, n == 12 ? 2 : 3, n, 0, 0);
    // The bricks share nodes 5 to 8, and the second one has 9 to 12 on its outer face. The
    // accepted surface load on element 2 uses that face.
    const std::int32_t first[8] = {1, 2, 3, 4, 5, 6, 7, 8}, second[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    bricks.add_element(1, 1, first, 8);
    bricks.add_element(2, 1, second, 8);
    // Node 11 is used in the second case, so checking only the first case would not cover the
    // whole file.
    const std::string two_cases = "2 1 0 0 0 0 Hold\n1 1 2 0.0\n1 2 2 0.0\n1 2 0 0 0 0 Pull\n11 3 1 -5.0\n";
    const struct {
        const char* name;
        bool surface_loads;
        // False passes a null structure. The file is then taken without being compared to a
        // structure, as when loads arrive first.
        bool with_structure;
        std::string input;
        std::string output;  // "" refused
        long cases;
        const char* reason;  // what the refusal says after the file's name
    } rows[] = {
        {"constraints_two_cases", false, true, two_cases, two_cases, 2, ""},
        {"constraints_without_structure", false, false, two_cases, two_cases, 2, ""},
        {"constraints_single_case", false, true, "1\n3 1 2 0.0\n", "1 1 0 0 0 0 Loadcase_1\n3 1 2 0.0\n", 1, ""},
        {"constraints_last_line_without_break", false, true, "1 1 0 0 0 0 A\n3 1 2 0.0", "1 1 0 0 0 0 A\n3 1 2 0.0\n",
         1, ""},
        {"node_beyond_the_structure", false, true, "1 1 0 0 0 0 A\n3 1 2 0.0\n1 2 0 0 0 0 B\n13 1 1 2.0\n", "", 0,
         ", line 4: node 13 is not in the structure (12 nodes)"},
        {"single_case_node_beyond", false, true, "2\n3 1 2 0.0\n40 2 2 0.0\n", "", 0,
         ", line 3: node 40 is not in the structure (12 nodes)"},
        {"dof_the_node_lacks", false, true, "1 1 0 0 0 0 A\n12 3 2 0.0\n", "", 0,
         ", line 2: node 12 has no degree of freedom 3 (2)"},
        {"surface_loads_two_cases", true, true, "1 1 A\n2 1.5 0.0 0.0 9 10 11 12\n0 2 B\n",
         "1 1 A\n2 1.5 0.0 0.0 9 10 11 12\n0 2 B\n", 2, ""},
        {"surface_loads_without_structure", true, false, "1 1 A\n2 1.5 0.0 0.0 9 10 11 12\n0 2 B\n",
         "1 1 A\n2 1.5 0.0 0.0 9 10 11 12\n0 2 B\n", 2, ""},
        {"surface_load_on_no_element", true, true, "1 1 A\n3 1.5 0.0 0.0 9 10 11 12\n", "", 0, ":2: "},
    };
    for (const auto& r : rows) {
        fs::remove(work + "/out.txt");
        const std::string source = work + "/in.txt";
        write_text_file(source, r.input);
        const LoadCaseImport got =
            import_load_case_file(source, work + "/out.txt", r.surface_loads, r.with_structure ? &bricks : nullptr);
        if (r.output.empty()) {
            // rfind with position 0 tests for a prefix: the message must begin with the file's
            // path followed by the expected words. For the surface load on a missing element only
            // the path and ":2: " are fixed, and the remaining words are left open.
            EXPECT_EQ(got.problem.rfind(source + r.reason, 0), 0u) << r.name << ": " << got.problem;
            EXPECT_FALSE(fs::exists(work + "/out.txt")) << r.name;
        } else {
            EXPECT_EQ(got.problem, "") << r.name;
            EXPECT_EQ(read_text_file(work + "/out.txt"), r.output) << r.name;
            EXPECT_EQ(got.cases, r.cases) << r.name;
        }
    }
}

// The first three fields must be whole numbers, and text after them is ignored. "2.5 0 1" is
// refused instead of being read as 2.
TEST_F(ImportRoutines, ASolverLineNeedsThreeIntegers) {
    const struct {
        const char* line;
        bool ok;
        int values[3];
    } rows[] = {
        {"2 0 1\n", true, {2, 0, 1}},
        {"4 1 2 extra\n", true, {4, 1, 2}},
        {"2 0\n", false, {}},
        {"2 x 1\n", false, {}},
        {"", false, {}},
        {"2.5 0 1\n", false, {}},
    };
    for (const auto& r : rows) {
        write_text_file(work + "/vyki3.txt", r.line);
        // Preset to -1, a value no accepted row contains, so a field the routine failed to fill
        // cannot pass for one it read. A default of 0 would hide that in the row "2 0 1".
        SolverParameters parameters{-1, -1, -1};
        const std::string reason = read_solver_parameter_line(work + "/vyki3.txt", parameters);
        EXPECT_EQ(reason.empty(), r.ok) << r.line;
        if (r.ok) {
            EXPECT_EQ(parameters, (SolverParameters{r.values[0], r.values[1], r.values[2]})) << r.line;
        }
    }
}

// The steps build on each other: an empty project, one with STL geometry only, one with a full set
// of old files, and the same one after clearing. Either vyki1_stl.txt or vyki1.txt makes the
// project count as having a structure.
TEST_F(ImportRoutines, StructureInTheProjectAndTheOldInputFiles) {
    EXPECT_EQ(project_has_structure(), 0);
    write_text_file(project + "/vyki1_stl.txt", "geometry\n");
    EXPECT_EQ(project_has_structure(), 1);
    fs::remove(project + "/vyki1_stl.txt");
    // The same names go into both folders, because the clean-up has to reach the project as well
    // as the work folder.
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt"}) {
        write_text_file(project + "/" + name, "old\n");
        write_text_file(work + "/" + name, "old\n");
    }
    write_text_file(work + "/vykmat.txt", "0\n");
    // The same file name in both folders meets different fates: the work copy is deleted, the
    // project's one stays.
    write_text_file(project + "/vykmat.txt", "0\n");
    EXPECT_EQ(project_has_structure(), 1);
    delete_old_input_files();
    // Shows that vyki1.txt is gone from the project, not only from the work folder checked below.
    EXPECT_EQ(project_has_structure(), 0);
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt", "vykmat.txt"})
        EXPECT_FALSE(fs::exists(work + "/" + name)) << name;
    // The project's material assignment is not an input file of the converters.
    EXPECT_TRUE(fs::exists(project + "/vykmat.txt"));
    // A file already in the project is never copied onto itself.
    write_text_file(project + "/model.inp", "*Heading\n");
    // The call reports success, and the content check after it matters: opening one file as both
    // source and target could empty it.
    EXPECT_TRUE(copy_into_project(project + "/model.inp"));
    EXPECT_EQ(read_text_file(project + "/model.inp"), "*Heading\n");
    write_text_file(work + "/other.inp", "*Node\n");
    EXPECT_TRUE(copy_into_project(work + "/other.inp"));
    EXPECT_EQ(read_text_file(project + "/other.inp"), "*Node\n");
}

// check_vykainp_log returns true only for a log with a hash line. Otherwise it returns false, and
// `text` tells a clean finish from one with warnings, in the interface language. It also moves the
// log from the work folder to the project, so each new scenario writes the log again.
TEST_F(ImportRoutines, VykainpLogErrorLineWarningsAndTheLogCopy) {
    write_text_file(work + "/vykainp.log",
                    "Start\nWarnung: vyk.inp, Zeile 7: *Orientation wird nicht uebernommen (warning: line 7: "
                    "*Orientation is not imported)\nEnde\n");
    std::string text;
    std::vector<std::string> warnings;
    EXPECT_FALSE(check_vykainp_log(text, warnings));
    // A keyword the import did not take: the deck was not taken whole.
    EXPECT_EQ(text, "VYKAINP finished with warnings!");
    // Guards the access to the first element in the next check.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("*Orientation"), std::string::npos);
    EXPECT_FALSE(fs::exists(work + "/vykainp.log"));
    EXPECT_TRUE(fs::exists(project + "/vykainp.log"));

    // Of two hash lines the first wins. The carriage return is stripped, while the hashes stay in
    // the text, unlike in converter_log_error, which removes them.
    write_text_file(work + "/vykainp.log", "Start\n### Line 3: number 7 is not defined.\r\n### second\n");
    EXPECT_TRUE(check_vykainp_log(text, warnings));
    EXPECT_EQ(text, "### Line 3: number 7 is not defined.");
    // The vector still held the warning of the first scenario, so the routine has to clear it and
    // not merely append.
    EXPECT_TRUE(warnings.empty());

    write_text_file(work + "/vykainp.log", "Start\nvykainp finished correctly!\n");
    EXPECT_FALSE(check_vykainp_log(text, warnings));
    EXPECT_EQ(text, "VYKAINP correctly finished!");

    // Only the language changes here. The closing sentence is chosen at the time of the call, not
    // taken from the log's wording.
    g_language = language_german;
    EXPECT_FALSE(check_vykainp_log(text, warnings));
    EXPECT_EQ(text, "VYKAINP ordnungsgemaess beendet!");
    // A log with German text alone must be recognised as well as the two-language line at the
    // start of this test.
    write_text_file(work + "/vykainp.log",
                    "Start\nWarnung: vyk.inp, Zeile 9: *Dload GRAV in Zeile 10 wird nicht "
                    "uebernommen\nvykainp mit Warnungen beendet!\n");
    EXPECT_FALSE(check_vykainp_log(text, warnings));
    EXPECT_EQ(text, "VYKAINP mit Warnungen beendet!");
}

// What the converters say of their working copy reaches the user with the file the
// user chose; a text that names no file of it gets the chosen file in front.
TEST(ConverterTexts, NameTheFileTheUserChose) {
    const std::string chosen = "/home/u/decks/beam.inp";
    const struct {
        const char* working;
        const char* said;
        std::string shown;
    } rows[] = {
        {"vyk.inp", "Warning: vyk.inp, line 3: *Dload is not imported",
         "Warning: " + chosen + ", line 3: *Dload is not imported"},
        {"vyk.inp", "### ./vyk.inp: no *Node in vyk.inp.", "### " + chosen + ": no *Node in " + chosen + "."},
        {"vyk.ans", "Data error: vyk.ans, line 4: element 2 names the element type 3.",
         "Data error: " + chosen + ", line 4: element 2 names the element type 3."},
        // Only the working copy's own name: not a longer name that holds it.
        {"vyk.inp", "myvyk.inp and vyk.inp.bak", chosen + ": myvyk.inp and vyk.inp.bak"},
        {"vyk.ans", "vykans ended with status 3", chosen + ": vykans ended with status 3"},
        // A converter that was given the name already.
        {"vyk.inp", "### beam.inp, line 9: bad", "### beam.inp, line 9: bad"},
    };
    for (const auto& r : rows) EXPECT_EQ(naming_chosen_file(r.said, r.working, chosen), r.shown) << r.said;
    // The counterpart that adds nothing: a text without the working name comes back unchanged,
    // where naming_chosen_file would put the path in front.
    EXPECT_EQ(with_chosen_file("vykans ended with status 3", "vyk.ans", chosen), "vykans ended with status 3");
}

// Why vykans refused a file, in its own words: its error lines, or its last word.
TEST(ConverterTexts, VykansRefusalLines) {
    const struct {
        const char* console;
        std::vector<std::string> reason;
    } rows[] = {
        {"1 1 5 1 0 mat1.csv\nWarning: vyk.ans, line 2: ETABLE is not imported.\n\nData error: vyk.ans, line 5: "
         "bad.\n\nProcess aborted because of errors in the original data!\n",
         {"Data error: vyk.ans, line 5: bad.", "Process aborted because of errors in the original data!"}},
        {"\nFile error: Input file vyk.ans could not be opened. Please check the filepath.\n",
         {"File error: Input file vyk.ans could not be opened. Please check the filepath."}},
        {"Warning: vyk.ans, line 2: ETABLE is not imported.\n  No command recognised.  \r\n",
         {"No command recognised."}},
        {"Warning: vyk.ans, line 2: ETABLE is not imported.\n", {}},
        {"", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(vykans_refusal_lines(r.console), r.reason) << r.console;
}

// vykg's log writes "german / english"; the window shows what was not taken in its
// own language, a leading count standing for both halves, and nothing of what was read.
TEST(ConverterTexts, VykgLogWarningsInTheWindowsLanguage) {
    const std::string log =
        "vykg: NASTRAN -tetra\n"
        "12 Knoten / nodes\n"
        "Unbekannte Karte / unknown card PLOTEL (2)\n"
        "Fehler / fault: FORCE 7: value not read\n"
        "Fallsteuerung / case control: SUBCASE 1, SPC = 1, LOAD = 1\n"
        "2 Unterfaelle, nur der erste (SUBCASE 1) uebernommen / 2 subcases, only the first (SUBCASE 1) imported\n"
        "Karte FORCE, Satz 2: nicht gewaehlt, nicht angewandt (3) / card FORCE, set 2: not selected, not applied (3)\n"
        "4 Drucklasten uebergangen / pressures passed over\r\n"
        "  3 Elemente anderer Art uebergangen / elements of another kind passed over\n"
        "Knoten 4, Freiheitsgrad 1: gehalten und belastet, das Lager nimmt die Last auf / node 4, degree of freedom 1: "
        "held and loaded, the support takes the load\n"
        "40 Karten gelesen / cards read\n";
    // Six of the eleven lines remain. Counts of what was read, the case control line and the note
    // about a held and loaded node are not reported as something left out.
    EXPECT_EQ(vykg_log_warnings(log, false),
              (std::vector<std::string>{"unknown card PLOTEL (2)", "fault: FORCE 7: value not read",
                                        "2 subcases, only the first (SUBCASE 1) imported",
                                        "card FORCE, set 2: not selected, not applied (3)", "4 pressures passed over",
                                        "3 elements of another kind passed over"}));
    // The flag selects the German half. "value not read" stays English because the log gives that
    // detail once, after the colon, for both languages.
    EXPECT_EQ(vykg_log_warnings(log, true),
              (std::vector<std::string>{"Unbekannte Karte PLOTEL (2)", "Fehler: FORCE 7: value not read",
                                        "2 Unterfaelle, nur der erste (SUBCASE 1) uebernommen",
                                        "Karte FORCE, Satz 2: nicht gewaehlt, nicht angewandt (3)",
                                        "4 Drucklasten uebergangen", "3 Elemente anderer Art uebergangen"}));
    // A log that only reports what was read gives an empty list, not a list of blank texts.
    EXPECT_TRUE(vykg_log_warnings("vykg: COSMOS -tetra\n8 Knoten / nodes\n", false).empty());
}

// Why vykg refused a file, in the window's language alone: a half that leaves the
// file's name or the reason after a colon to the other gets it back.
TEST(ConverterTexts, VykgRefusalInTheWindowsLanguage) {
    const struct {
        const char* log;
        const char* german;
        const char* english;
    } rows[] = {
        {"vykg: NASTRAN -tetra\n### vykg.nas endet vor ENDDATA, abgeschnitten / cut short before ENDDATA ###\n",
         "vykg.nas endet vor ENDDATA, abgeschnitten", "vykg.nas cut short before ENDDATA"},
        {"### Element 1: Knoten 9 fehlt / element 1: node 9 is not defined ###\n"
         "### NASTRAN-Datei nicht importiert / NASTRAN file not imported ###\n",
         "Element 1: Knoten 9 fehlt; NASTRAN-Datei nicht importiert",
         "element 1: node 9 is not defined; NASTRAN file not imported"},
        {"### vykg.log nicht schreibbar / cannot be written: No space left on device ###\n",
         "vykg.log nicht schreibbar: No space left on device", "vykg.log cannot be written: No space left on device"},
        {"### Keine COSMOS-Karte gefunden / no COSMOS card found ###\n", "Keine COSMOS-Karte gefunden",
         "no COSMOS card found"},
        {"### Druck 1.5 auf Element 3: Flaeche nicht gefunden / pressure 1.5 on element 3: face not found ###\n",
         "Druck 1.5 auf Element 3: Flaeche nicht gefunden", "pressure 1.5 on element 3: face not found"},
        {"### CTETRA 7: Knoten 9 fehlt\n", "CTETRA 7: Knoten 9 fehlt", "CTETRA 7: Knoten 9 fehlt"},
        {"12 Knoten / nodes\n", "", ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(vykg_log_refusal(r.log, true), r.german) << r.log;
        EXPECT_EQ(vykg_log_refusal(r.log, false), r.english) << r.log;
    }
}

// The materials a deck and the files it includes define, with the name and the
// elasticity of each; a block without isotropic elasticity gives none.
TEST_F(ImportRoutines, TheMaterialsOfAnAbaqusDeck) {
    // The deck gets a folder of its own, so the plain name in *Include can be found only relative
    // to the deck, not in the work folder.
    fs::create_directories(folder.path() + "/deck");
    write_text_file(folder.path() + "/deck/materials.inp",
                    "*MATERIAL, NAME=\"AlMg 3\"\n*DENSITY\n2.7e-9,\n*ELASTIC\n70000., 0.33\n");
    write_text_file(folder.path() + "/deck/beam.inp",
                    "*Heading\n*Material, name=Steel\n*Elastic\n210000., 0.3\n*Density\n7.85e-9,\n"
                    "*Material, name=Rubber\n*Hyperelastic, neo hooke\n1., 0.\n"
                    "*Material, name=Wood\n*Elastic, type=ENGINEERING CONSTANTS\n1,2,3,4,5,6,7,8\n"
                    "*Material, name=Plain\n** a comment line\n*Elastic\n5., 0.45\n"
                    "*Include, input=materials.inp\n");
    const std::vector<DeckMaterial> materials = abaqus_deck_materials(folder.path() + "/deck/beam.inp");
    // Must stop the test on a mismatch: the loop runs over `materials` and indexes `expected`,
    // which has just three entries.
    ASSERT_EQ(materials.size(), 3u);
    // The order matters. Materials come in the order of the deck, and the included one stands last
    // because its *Include line does.
    const struct {
        const char* name;
        double young, poisson;
    } expected[] = {{"Steel", 210000, 0.3}, {"Plain", 5, 0.45}, {"AlMg 3", 70000, 0.33}};
    for (std::size_t i = 0; i < materials.size(); ++i) {
        EXPECT_EQ(materials[i].name, expected[i].name) << i;
        EXPECT_EQ(materials[i].young, expected[i].young) << i;
        EXPECT_EQ(materials[i].poisson, expected[i].poisson) << i;
    }
    // A deck that cannot be opened yields an empty list, the same result as a deck without usable
    // materials.
    EXPECT_TRUE(abaqus_deck_materials(folder.path() + "/no-such.inp").empty());
}

}  // namespace
