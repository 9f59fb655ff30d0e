// The checks of a run's input: every finding of the management-file check and of the
// material check with its message, and the whole check with its boxes.
#include "vykorvane/model/display_state.h"
#include "vykorvane/solver/input_checks.h"

#include "formats/management_file.h"
#include "vykorvane/solver/vibration_run.h"

#include "model_test_support.h"
#include "solver_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Must stand above manage_cases: the table builds its texts from this string while the globals of
// this file are initialised, and that happens in order of definition. EIGSTEP is 6, the smallest
// value the cases show passing; eigstep_5 is refused.
const std::string vibration_block =
    "VIBRATION START\nMAXITEI\t100\nEIGNUM\t5\nEIGEPS\t1e-6\nEIGDIFF\t1e-6\nEIGSTEP\t6\nVIBRATION END\n";

std::string valid() { return valid_manage_text(); }
// Swaps the line of one key for a line with the new value. The text parameter lets changes be
// stacked: set("RALPHA", "-0.5", set("ICFLAG", "2")) first puts ICFLAG 2 into the valid file and
// then changes RALPHA in that result, so a case can pick the solver under which a key is judged or
// ignored.
std::string set(const std::string& key, const std::string& value, std::string text = valid_manage_text()) {
    return with_key_line(text, key, "   " + key + "   " + value);
}
// Changes the key inside the small block first and then places the block before the DYNAMIC END
// line of the valid file, so the rest of the file stays correct and the changed key alone can
// decide the result.
std::string vibration(const std::string& key, const std::string& value) {
    return before_dynamic_end(valid(), with_key_line(vibration_block, key, key + "\t" + value));
}

// NEG has to be set here because the check refuses NEG 0 with "No material defined!", which would
// hide whether the written layout itself is complete.
std::string full_layout(long simulation_type) {
    FullManageValues values;
    values.SIMCASE = simulation_type;
    values.NEG = 1;  // as soon as a material is assigned
    return full_manage_layout(values);
}

// Replaces the first occurrence of from and works on its own copy of the text. The searched words
// must occur: find would otherwise return npos and replace would throw std::out_of_range, during
// the initialisation of manage_cases and so before a test has started.
std::string retitled(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

std::string lines_before_start(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "comment line\n";
    return text + valid();
}

struct ManageCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
    // but letters, digits and underscores, as GoogleTest requires. That is why a negative value is
    // spelled "minus_1" or "negative".
    const char* name;
    // 1 is linear, 2 nonlinear and 3 vibration. It decides which keys are judged: LOADCASE -1 is
    // an error under 1 and passes under 3, while MAXITEI -1 passes under 1 and is an error under
    // 3.
    int simulation_type;
    std::string text;
    // 0 is a pass. 1 stands for a wrong value or a missing START or END marker, and 2, 3 and 4 for
    // keys missing from the GLOBAL, SOLVER and STRESS sections. A stress section that is absent
    // altogether also gives 4, not 1.
    int result;
    const char* english;
};

// A pass is reported too, so the cases with result 0 expect this line and not silence. The
// material check differs: it shows nothing when it passes.
const char* const checked = "File VYKMANAGE.TXT checked, no errors detected.";

// Many refusals have a partner that passes, which fixes the exact border of a rule. ISFLAG 6 fails
// and 5 passes; EPS -1 fails and 0 passes; MAXIT -1 fails with the solver of the valid file but
// passes with ICFLAG 3. When a rule changes, look at both partners. An IQFLAG line without a value
// still counts as present, whereas ISFLAG without one gives 4.
const ManageCase manage_cases[] = {
    {"valid_linear", 1, valid(), 0, checked},
    {"valid_vibration", 3, before_dynamic_end(valid(), vibration_block), 0, checked},
    {"simcase_7", 1, set("SIMCASE", "7"), 1, "Error at SIMCASE in Vykmanage file. Please edit file."},
    {"simcase_0", 1, set("SIMCASE", "0"), 1, "Error at SIMCASE in Vykmanage file. Please edit file."},
    {"neg_0", 1, set("NEG", "0"), 1, "No material defined!"},
    {"iqflag_2", 1, set("IQFLAG", "2"), 1, "Error at IQFLAG in vykmanage file"},
    {"loadcase_negative", 1, set("LOADCASE", "-1"), 1, "Error at LOADCASE in vykmanage file."},
    {"loadcase_0_passes", 1, set("LOADCASE", "0"), 0, checked},
    {"loadcase_negative_vibration", 3, set("LOADCASE", "-1"), 0, checked},
    {"loadselect_negative", 1, set("LOADSELECT", "-1"), 1, "Error at LOADSELECT in vykmanage file"},
    {"loadadd_negative", 1, set("LOADADD", "-1"), 1, "Error at LOADADD in vykmanage file"},
    {"icflag_4", 1, set("ICFLAG", "4"), 1, "Error at ICFLAG (solver type) in vykmanage file"},
    {"icflag_minus_1", 1, set("ICFLAG", "-1"), 1, "Error at ICFLAG (solver type) in vykmanage file"},
    {"icflag_4_vibration", 3, set("ICFLAG", "4"), 0, checked},
    {"mflag_negative", 3, set("MFLAG", "-1"), 1, "MFLAG in VYKMANAGE.TXT wrong!"},
    {"maxit_negative", 1, set("MAXIT", "-1"), 1, "Error at MAXIT (maximum iterations) in vykmanage file"},
    {"maxit_negative_pardiso", 1, set("MAXIT", "-1", set("ICFLAG", "3")), 0, checked},
    {"maxit_negative_vibration", 3, set("MAXIT", "-1"), 0, checked},
    {"eps_negative", 1, set("EPS", "-1"), 1, "Error at EPS (residuum) in vykmanage file"},
    {"eps_0_passes", 1, set("EPS", "0"), 0, checked},
    // "nan" is no number, as for every reader of the file: the key has no value.
    {"eps_not_a_number_is_no_value", 1, set("EPS", "nan"), 3,
     "File VYKMANAGE.TXT, section \"SOLVER\": parameters are missing! Consult theory manual."},
    {"ralpha_negative_siccg", 1, set("RALPHA", "-0.5"), 1, "Error at RALPHA (alpha) in vykmanage file"},
    {"ralpha_negative_sorcg", 1, set("RALPHA", "-0.5", set("ICFLAG", "2")), 0, checked},
    {"romega_negative_sorcg", 1, set("ROMEGA", "-0.5", set("ICFLAG", "2")), 1,
     "Error at ROMEGA (omega) in vykmanage file"},
    {"romega_negative_siccg", 1, set("ROMEGA", "-0.5"), 0, checked},
    {"icore_negative", 1, set("ICORE", "-1"), 1, "Error at ICORE (processors) in vykmanage file"},
    {"oocflag_negative_vibration", 3, set("OOCFLAG", "-1"), 1, "Error at OOCFLAG in vykmanage file"},
    {"dumpmax_negative_vibration", 3, set("DUMPMAX", "-1"), 1, "Error at DUMPMAX in vykmanage file"},
    {"ninto_negative", 1, set("NINTO", "-1"), 1, "Error at NINTO (integration of stresses) in vykmanage file"},
    {"ninto_negative_vibration", 3, set("NINTO", "-1"), 0, checked},
    {"ninto_negative_nonlinear", 2, set("NINTO", "-1"), 0, checked},
    {"ksflag_2", 1, set("KSFLAG", "2"), 1, "Error at KSFLAG in vykmanage file"},
    {"isflag_6", 1, set("ISFLAG", "6"), 1, "Error at ISFLAG (type of stress) in vykmanage file"},
    {"isflag_5_passes", 1, set("ISFLAG", "5"), 0, checked},
    {"maxitei_negative", 3, vibration("MAXITEI", "-1"), 1, "Error at MAXITEI (max. iterations) in vykmanage file"},
    {"maxitei_negative_linear", 1, vibration("MAXITEI", "-1"), 0, checked},
    {"eignum_0", 3, vibration("EIGNUM", "0"), 1, "Error at EIGNUM (number of eigenvalues) in vykmanage file"},
    {"eigeps_0", 3, vibration("EIGEPS", "0"), 1, "Error at EIGEPS (Residuum) in vykmanage file"},
    {"eigdiff_0", 3, vibration("EIGDIFF", "0"), 1, "Error at EIGDIFF (difference of eigenvalues) in vykmanage file"},
    {"eigstep_5", 3, vibration("EIGSTEP", "5"), 1,
     "Error at EIGSTEP (time difference of eigenvalue calculation) in vykmanage file"},
    {"eigstep_6_passes", 3, vibration("EIGSTEP", "6"), 0, checked},
    {"no_dynamic_start", 1, without_lines(valid(), "DYNAMIC START"), 1,
     "In File VYKMANAGE.TXT \"DYNAMIC START\" is missing! See theory manual."},
    {"dynamic_start_on_line_1001", 1, lines_before_start(1000), 0, checked},
    {"dynamic_start_on_line_1002", 1, lines_before_start(1001), 1,
     "In File VYKMANAGE.TXT \"DYNAMIC START\" is missing! See theory manual."},
    {"no_dynamic_end", 1, without_lines(valid(), "DYNAMIC END"), 1,
     "In File VYKMANAGE.TXT \"DYNAMIC END\" is missing! See theory manual."},
    {"no_global_end", 1, without_lines(valid(), "GLOBAL END"), 1,
     "In File VYKMANAGE.TXT \"GLOBAL END\" is missing! See theory manual."},
    {"no_solver_end", 1, without_lines(valid(), "SOLVER END"), 1,
     "In File VYKMANAGE.TXT \"SOLVER END\" is missing! See theory manual."},
    {"no_stress_end", 1, without_lines(valid(), "STRESS END"), 1,
     "In File VYKMANAGE.TXT \"STRESS END\" is missing! See theory manual."},
    {"no_vibration_end_does_not_hang", 3, before_dynamic_end(valid(), "VIBRATION START\nEIGNUM 5\n"), 1,
     "In File VYKMANAGE.TXT \"VIBRATION END\" is missing! See theory manual."},
    {"global_without_neg", 1, with_key_line(valid(), "NEG", ""), 2,
     "File VYKMANAGE.TXT, section \"GLOBAL\": parameters are missing! Consult theory manual."},
    {"global_key_without_value_is_present", 1, with_key_line(valid(), "IQFLAG", "   IQFLAG"), 0, checked},
    {"solver_without_oocflag", 1, with_key_line(valid(), "OOCFLAG", ""), 3,
     "File VYKMANAGE.TXT, section \"SOLVER\": parameters are missing! Consult theory manual."},
    {"isflag_without_value", 1, with_key_line(valid(), "ISFLAG", "   ISFLAG"), 4,
     "File VYKMANAGE.TXT, section \"STRESS\": parameters are missing! Consult theory manual."},
    {"no_stress_section", 1,
     without_lines(
         without_lines(without_lines(without_lines(without_lines(valid(), "STRESS START"), "NINTO"), "KSFLAG"),
                       "ISFLAG"),
         "STRESS END"),
     4, "File VYKMANAGE.TXT, section \"STRESS\": parameters are missing! Consult theory manual."},
    {"section_title_before_marker", 1, retitled(valid(), "SOLVER START", "LINEAR SOLVER START"), 0, checked},
};

class ManageFileCheckTest : public ::testing::TestWithParam<ManageCase> {};

// Both the returned number and the text are compared, because many findings share the result 1 and
// differ in their message alone.
TEST_P(ManageFileCheckTest, FindingAndMessage) {
    const ManageCase& c = GetParam();
    // Created before the file is written, since the file goes by its bare name and the check is
    // given no folder. A fresh folder also keeps the file of one case from being read by the next.
    TempFolder folder;
    ShownTexts& shown = capture_shown_texts();
    g_language = language_english;
    g_simulation_type = c.simulation_type;
    write_text_file("vykmanage.txt", c.text);
    EXPECT_EQ(check_manage_file(0), c.result);
    // An assertion that ends the test, because reading status[0] of an empty list would be
    // undefined behaviour. The exact count of one also shows that the check stops at its first
    // finding and reports nothing after it.
    ASSERT_EQ(shown.status.size(), 1u);
    EXPECT_EQ(shown.status[0], c.english);
    // The simulation type is a global that outlives the test. MissingFileAndGermanTexts sets no
    // type of its own and runs with whatever value was left behind.
    g_simulation_type = simulation_linear_strength;
}

INSTANTIATE_TEST_SUITE_P(Cases, ManageFileCheckTest, ::testing::ValuesIn(manage_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A floating value is read as every reader of the file reads it: a hexadecimal
// number, "inf" or "nan" is no value, and the section lacks its key.
TEST(ManageFileCheck, HexadecimalInfiniteAndNotANumberAreNoValue) {
    TempFolder folder;
    ShownTexts& shown = capture_shown_texts();
    g_language = language_english;
    g_simulation_type = simulation_linear_strength;
    for (const char* key : {"EPS", "RALPHA"}) {
        // The C library's strtod would accept all six: 0x1p3 is 8, 0X10 is 16 and -0x1.8p1 is -3.
        // The last one tells the two readings apart: taken as -3 it would be a negative value with
        // result 1, as in eps_negative, while result 3 shows that the key counts as having no
        // value.
        for (const char* number : {"0x1p3", "0X10", "-0x1.8p1", "inf", "-inf", "nan"}) {
            SCOPED_TRACE(std::string(key) + " " + number);
            // One capture serves the whole loop, so the messages of the previous round must go
            // before the list is compared with a single expected line.
            shown.status.clear();
            write_text_file("vykmanage.txt", set(key, number));
            EXPECT_EQ(check_manage_file(0), 3);
            EXPECT_EQ(shown.status,
                      (std::vector<std::string>{"File VYKMANAGE.TXT, section \"SOLVER\": parameters "
                                                "are missing! Consult theory manual."}));
        }
        // Its leading decimal number stays its value, as before.
        shown.status.clear();
        // The counterpart to the refusals above: a number followed by other characters is read up
        // to where it ends, here 1e-8, so the file passes. A reader that demanded a clean field
        // would give 3 here.
        write_text_file("vykmanage.txt", set(key, "1e-8abc"));
        EXPECT_EQ(check_manage_file(0), 0);
        EXPECT_EQ(shown.status, (std::vector<std::string>{checked}));
    }
}

TEST(ManageFileCheck, MissingFileAndGermanTexts) {
    TempFolder folder;
    ShownTexts& shown = capture_shown_texts();
    g_language = language_german;
    // Nothing has been written to the folder yet, so this is the missing file. It returns 1 like a
    // wrong value does, and just the message tells the two apart.
    EXPECT_EQ(check_manage_file(0), 1);
    write_text_file("vykmanage.txt", set("NEG", "0"));
    EXPECT_EQ(check_manage_file(0), 1);
    write_text_file("vykmanage.txt", valid());
    EXPECT_EQ(check_manage_file(0), 0);
    g_language = language_english;
    EXPECT_EQ(check_manage_file(0), 0);
    // The four messages are compared as one list, so their order has to match the four calls
    // above: missing file, no material, passed in German, passed in English.
    EXPECT_EQ(shown.status,
              (std::vector<std::string>{"Keine Vykmanage-Datei gefunden", "Kein Material definiert!",
                                        "Datei VYKMANAGE.TXT ueberprueft, keine Fehler entdeckt.", checked}));
    // Takes the file away again so that the missing-file text can also be checked in English, the
    // language having been switched after the first call.
    std::remove("vykmanage.txt");
    EXPECT_EQ(check_manage_file(0), 1);
    // The blank at the end belongs to the program's text; the comparison is exact and fails
    // without it.
    EXPECT_EQ(shown.status.back(), "No Vykmanage file found ");
}

// Every management file the program itself writes passes its own check: the layout
// New and the upgrade of an old project write for each simulation type, the short
// layout of the linear solver page, and the free-vibration run's rewrite of an old
// project's file that lacks keys the check counts.
TEST(ManageFileCheck, EveryFileTheProgramWritesPassesIt) {
    ManageSettings with_material;
    with_material.SIMCASE = 1;
    with_material.NEG = 1;
    // The quotation marks are part of the value, so they reach the written file together with the
    // path.
    with_material.OUTPATH = "\"./out_of_core/\"";
    // Imitates an old project's file. Without OOCFLAG the check would return 3, as in
    // solver_without_oocflag, so the last case below can pass only if vibration_manage_text puts
    // the lacking key back.
    const std::string without_kept_keys = with_key_line(with_key_line(full_layout(3), "OOCFLAG", ""), "MFLAG", "");
    // Guards the setup: if the key were still in the text, the old-project case would pass without
    // having tested the rewrite.
    ASSERT_EQ(without_kept_keys.find("OOCFLAG"), std::string::npos);
    const struct {
        const char* name;
        int simulation_type;
        std::string text;
    } written[] = {
        {"new_linear", 1, full_layout(1)},
        {"new_vibration", 3, full_layout(3)},
        {"solver_page", 1, short_manage_layout(with_material)},
        {"vibration_run_of_a_new_project", 3,
         vibration_manage_text(full_layout(3), 3, 1, {"5", "1e-6", "1e-6", "100", "10000"}, "2")},
        {"vibration_run_of_an_old_project", 3,
         vibration_manage_text(without_kept_keys, 3, 1, {"5", "1e-6", "1e-6", "100", "10000"}, "2")},
    };
    // The folder and the capture are renewed in each round, so the list of messages starts empty
    // and must end with exactly the one line of a pass.
    for (const auto& file : written) {
        SCOPED_TRACE(file.name);
        TempFolder folder;
        ShownTexts& shown = capture_shown_texts();
        g_language = language_english;
        g_simulation_type = file.simulation_type;
        write_text_file("vykmanage.txt", file.text);
        // Prints the whole file on failure, because the text comes from the program's layout
        // functions and cannot be read off the table.
        EXPECT_EQ(check_manage_file(0), 0) << file.text;
        EXPECT_EQ(shown.status, std::vector<std::string>{checked});
    }
    g_simulation_type = simulation_linear_strength;
}

// ---------------------------------------------------------------------------

struct MaterialCase {
    const char* name;
    // The number of elements the rows have to cover, from 1 up to this one. With 0 there is
    // nothing to cover, and no_elements passes although its row has order 0, body number 0 and law
    // -1.
    int element_count;
    int simulation_type;
    // The first line is the number of rows. A row holds first element, last element, integration
    // order, body number, material law and file name; further fields and further lines are
    // ignored.
    const char* text;
    // 1 to 4 concern the form of the file: empty, no count, too few lines, too few fields. 5, 6
    // and 7 are order, body number and law; 8 is a break in the cover and 9 an endless chain or an
    // element number outside an int. If a row has two faults the lower number wins:
    // part_0_before_law has body 0 and law 1 and gives 6.
    int result;
    // A null pointer means that no message may appear; the German text is then not looked at.
    const char* english;
    const char* german;
};

// The cover is followed as a chain from element 1: find the row starting there, go on at its last
// element plus one. In gap_at_101 the rows lead to 51 and then 101, where no row starts. In
// overlap_at_61 the row 1 to 60 leads to 61, but the next starts at 51. Large numbers are chosen
// to look right when cut to 32 bits: 4294967306 would become 10 and -4294967295 would become 1, so
// each would seem a good range.
const MaterialCase material_cases[] = {
    {"two_ranges_cover_100", 100, 1, "2\n1 50 2 1 0 m.csv\n51 100 2 1 0 m.csv\n", 0, nullptr, nullptr},
    {"rows_out_of_order", 100, 1, "2\n51 100 2 1 0 m.csv\n1 50 2 1 0 m.csv\n", 0, nullptr, nullptr},
    {"extra_fields_and_lines", 10, 1, "1\n1 10 2 1 0 m.csv extra\nmore text\n", 0, nullptr, nullptr},
    {"no_elements", 0, 1, "1\n7 9 0 0 -1 m.csv\n", 0, nullptr, nullptr},
    {"empty_file", 10, 1, "", 1, "File VYKMAT.TXT is missing or empty!", "Datei VYKMAT.TXT fehlt oder ist leer!"},
    {"no_count", 10, 1, "rows\n1 10 2 1 0 m.csv\n", 2, "File VYKMAT.TXT is wrong!", "Datei VYKMAT.TXT fehlerhaft!"},
    {"fewer_lines", 10, 1, "2\n1 5 2 1 0 m.csv\n", 3, "File VYKMAT.TXT is wrong!", "Datei VYKMAT.TXT unvollstaendig!"},
    {"five_fields", 10, 1, "1\n1 10 2 1 0\n", 4, "File VYKMAT.TXT is wrong!", "Datei VYKMAT.TXT unvollstaendig!"},
    {"order_0", 10, 1, "1\n1 10 0 1 0 m.csv\n", 5, "Order of integration is wrong! Redo material assignment.",
     "Integrationsordnung falsch! Material neu zuweisen."},
    {"part_0_before_law", 10, 1, "1\n1 10 2 0 1 m.csv\n", 6,
     "Body identification number is wrong! Redo material assignment.", "Koerpernummer falsch! Material neu zuweisen."},
    {"law_1_linear", 10, 1, "1\n1 10 2 1 1 m.csv\n", 7, "Law of material is wrong! Redo material assignment.",
     "Elementgesetz falsch! Material neu zuweisen."},
    {"law_1_nonlinear", 10, 2, "1\n1 10 2 1 1 m.csv\n", 0, nullptr, nullptr},
    {"law_negative_nonlinear", 10, 2, "1\n1 10 2 1 -1 m.csv\n", 7,
     "Law of material is wrong! Redo material assignment.", "Elementgesetz falsch! Material neu zuweisen."},
    {"gap_at_101", 120, 1, "2\n1 50 2 1 0 m.csv\n51 100 2 1 0 m.csv\n", 8,
     "Material definition is not complete! From element 101 there is no material.",
     "Material nicht lueckenlos definiert! Ab Element 101 fehlt das Material."},
    {"overlap_at_61", 100, 1, "2\n1 60 2 1 0 m.csv\n51 100 2 1 0 m.csv\n", 8,
     "Material definition is not complete! From element 61 there is no material.",
     "Material nicht lueckenlos definiert! Ab Element 61 fehlt das Material."},
    {"past_the_end_111", 100, 1, "2\n1 50 2 1 0 m.csv\n51 110 2 1 0 m.csv\n", 8,
     "Material definition is not complete! From element 111 there is no material.",
     "Material nicht lueckenlos definiert! Ab Element 111 fehlt das Material."},
    {"not_from_1", 10, 1, "1\n2 10 2 1 0 m.csv\n", 8,
     "Material definition is not complete! From element 1 there is no material.",
     "Material nicht lueckenlos definiert! Ab Element 1 fehlt das Material."},
    // A range that ends before it starts must not send the walk round for ever.
    {"backward_range_loops_to_the_limit", 10, 1, "1\n1 0 2 1 0 m.csv\n", 9, "File VYKMAT.TXT is wrong!",
     "Datei VYKMAT.TXT fehlerhaft!"},
    // Element numbers beyond an int are no elements of the model, wherever the row stands.
    {"last_beyond_a_long", 10, 1, "1\n1 99999999999999999999 2 1 0 m.csv\n", 9, "File VYKMAT.TXT is wrong!",
     "Datei VYKMAT.TXT fehlerhaft!"},
    {"last_beyond_an_int", 10, 1, "1\n1 4294967306 2 1 0 m.csv\n", 9, "File VYKMAT.TXT is wrong!",
     "Datei VYKMAT.TXT fehlerhaft!"},
    {"a_row_below_an_int_beside_a_good_one", 10, 1, "2\n-4294967295 10 2 1 0 m.csv\n1 10 2 1 0 m.csv\n", 9,
     "File VYKMAT.TXT is wrong!", "Datei VYKMAT.TXT fehlerhaft!"},
};

class MaterialFileCheckTest : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(MaterialFileCheckTest, FindingAndMessage) {
    const MaterialCase& c = GetParam();
    // Language 1 is German and 2 English, as the choice of the expected text below shows. Folder
    // and capture are created anew for both, so each run has its own single message.
    for (int language : {1, 2}) {
        TempFolder folder;
        ShownTexts& shown = capture_shown_texts();
        g_language = language;
        g_simulation_type = c.simulation_type;
        g_element_count = c.element_count;
        // With the surface not built, g_element_count is the model's own count. While the surface
        // is drawn the check takes g_alt_element_count, as a later test shows.
        g_surface_view_state = surface_view_not_built;
        write_text_file("vykmat.txt", c.text);
        EXPECT_EQ(check_material_file(0), c.result) << language;
        if (c.english) {
            ASSERT_EQ(shown.status.size(), 1u);
            EXPECT_EQ(shown.status[0], language == 1 ? c.german : c.english);
        } else {
            EXPECT_TRUE(shown.status.empty());
        }
    }
    g_simulation_type = simulation_linear_strength;
    g_element_count = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, MaterialFileCheckTest, ::testing::ValuesIn(material_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The chain may have 1000 links. This is the same limit that ends
// backward_range_loops_to_the_limit, where the row 1 to 0 leads back to element 1 again and again;
// so a complete cover of 1001 ranges is refused with 9 as well.
TEST(MaterialFileCheck, ChainOfMoreThanAThousandRangesIsRefused) {
    TempFolder folder;
    capture_shown_texts();
    g_language = language_english;
    for (int ranges : {1000, 1001}) {
        std::string text = std::to_string(ranges) + "\n";
        // Every row covers one element, so the chain needs as many steps as there are rows and the
        // number of ranges alone decides the result.
        for (int e = 1; e <= ranges; ++e) text += std::to_string(e) + " " + std::to_string(e) + " 1 1 0 m.csv\n";
        write_text_file("vykmat.txt", text);
        g_element_count = ranges;
        EXPECT_EQ(check_material_file(0), ranges == 1000 ? 0 : 9) << ranges;
    }
    g_element_count = 0;
}

TEST(MaterialFileCheck, CountsTheWholeModelWhileTheSurfaceIsDrawnAndStoresTheRows) {
    TempFolder folder;
    capture_shown_texts();
    set_up_small_model();
    // The rows cover elements 1 to 6. Measured against the 12 drawn faces the cover would break at
    // 7 and give 8, so the result 0 proves that the count of 6 was used.
    write_text_file("vykmat.txt", "2\n1 4 2 1 0 a.csv\n5 6 3 2 0 b.csv\n");
    g_surface_view_state = surface_view_surface;
    g_element_count = 12;     // the faces drawn
    g_alt_element_count = 6;  // the model's elements
    EXPECT_EQ(check_material_file(0), 0);
    // Puts the view state and the second count back at once, so that later tests count by
    // g_element_count again.
    g_surface_view_state = surface_view_not_built;
    g_alt_element_count = 0;
    // The check also fills g_material_assignments in the order of the rows. Index 1 is the second
    // row, whose values all differ from the first, so a mixed-up row would be noticed.
    EXPECT_EQ(g_material_assignments[1].first_element, 5);
    EXPECT_EQ(g_material_assignments[1].integration_order, 3);
    EXPECT_STREQ(g_material_assignments[1].material_file, "b.csv");
    g_element_count = 0;
    close_program_log();
}

// ---------------------------------------------------------------------------

struct WholeCheckCase {
    const char* name;
    // The copy in the folder handed to the check. Its values are judged, while the load case is
    // taken from the project's own file.
    std::string working_manage;
    std::string project_manage;  // empty: no file
    const char* material;
    // 1 is a wrong management file, 2 a load case that could not be read, 3 no load case and 4 a
    // wrong material definition.
    int result;
    // Null means that no box may open. That holds for the pass and also for loadcase_unread, which
    // fails with a line in the status bar alone.
    const char* box;
};

// NEG 0 makes check_manage_file return 1, yet here it must come out as 4 with the material box.
// LOADCASE 0 passes check_manage_file, so finding 3 belongs to the whole check. In material_fails
// the row ends at 9 of 10 elements and element 10 has no material.
const WholeCheckCase whole_cases[] = {
    {"passes", valid(), valid(), "1\n1 10 2 1 0 m.csv\n", 0, nullptr},
    {"manage_file_fails", set("IQFLAG", "5"), valid(), "1\n1 10 2 1 0 m.csv\n", 1,
     "File vykmanage.txt wrong!\nLook at statusbar."},
    // No material counted is the material's fault, not the management file's.
    {"no_material", set("NEG", "0"), valid(), "1\n1 10 2 1 0 m.csv\n", 4,
     "Definition of material wrong!\nLook at statusbar."},
    {"loadcase_unread", valid(), "", "1\n1 10 2 1 0 m.csv\n", 2, nullptr},
    {"no_loadcase", valid(), set("LOADCASE", "0"), "1\n1 10 2 1 0 m.csv\n", 3, "There is no loadcase!"},
    {"material_fails", valid(), valid(), "1\n1 9 2 1 0 m.csv\n", 4,
     "Definition of material wrong!\nLook at statusbar."},
};

class WholeInputCheckTest : public ::testing::TestWithParam<WholeCheckCase> {};

// Project and working folder are kept apart and filled with different management files, so a check
// that read the load case from the wrong one would give another result.
TEST_P(WholeInputCheckTest, ResultAndBox) {
    const WholeCheckCase& c = GetParam();
    TempFolder folder;
    ShownTexts& shown = capture_shown_texts();
    g_language = language_english;
    g_simulation_type = simulation_linear_strength;
    g_element_count = 10;
    g_project_dir = folder.file("project");
    // The folder is made even if no file goes into it: loadcase_unread is about a missing file in
    // an existing project folder.
    std::filesystem::create_directory(g_project_dir);
    if (!c.project_manage.empty()) write_text_file(g_project_dir + "/vykmanage.txt", c.project_manage);
    std::filesystem::create_directory(folder.file("work"));
    write_text_file(folder.file("work/vykmanage.txt"), c.working_manage);
    write_text_file(folder.file("work/vykmat.txt"), c.material);
    EXPECT_EQ(check_solver_input_files(folder.file("work")), c.result);
    if (c.box) {
        EXPECT_EQ(shown.boxes, std::vector<std::string>{c.box});
    } else {
        EXPECT_TRUE(shown.boxes.empty());
    }
    // Without a box the status line is the sole sign of this failure. The last line is compared,
    // so lines shown earlier in the check do not matter.
    if (c.result == 2) {
        EXPECT_EQ(shown.status.back(), "Reading vykmanage.txt failed!");
    }
    // The element count is shared by all tests of the program and is set back to the empty model.
    g_element_count = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeInputCheckTest, ::testing::ValuesIn(whole_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
