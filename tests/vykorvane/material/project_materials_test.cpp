/*
 * Checks how the material assignments of the session are saved to a project, read back and added
 * to, and how the default integration order follows the loaded elements. The fixture joins a
 * temporary database, a temporary project and a small model, and points the session at the
 * database. Session and model state are global, so the tests set what they need and put it back at
 * the end.
 */
#include "vykorvane/material/project_materials.h"

#include <gtest/gtest.h>

#include "../model/model_test_support.h"
#include "../model/project_test_support.h"
#include "material_test_support.h"
#include "formats/simulation_case.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/surface_model.h"

namespace {

// NEG starts at 1, so the 3 expected after saving three rows can come from the save alone.
const char* const manage_text =
    "DYNAMIC START\nGLOBAL START\n   SIMCASE         1\n   NEG              1\n  LOADCASE\t\t\t1\nGLOBAL END\n"
    "DYNAMIC END\n";

class ProjectMaterials : public ::testing::Test {
protected:
    // Each index record ends with the German and then the English name. With the language set to
    // English below, material 17 is "Steel" and material 4 "Aluminium".
    ProjectMaterials() : db_("17;S;1.0038;;Stahl;Steel;\n4;A;3.2315;;Aluminium;Aluminium;\n") {
        set_up_small_model();
        g_language = language_english;
        material_session().data_folder = db_.data();
        material_session().assignments.clear();
        write_text_file(project_.project_file("vykmanage.txt"), manage_text);
    }
    // The session outlives the fixture. Without the reset the next test would start with a data
    // folder that has been deleted.
    ~ProjectMaterials() override { material_session() = MaterialSession{}; }

    DatabaseFolder db_;
    ProjectFolderTest project_;
};

TEST_F(ProjectMaterials, SaveOfThreeRowsWritesFourLinesSetsNegAndCopiesTwoFiles) {
    db_.write_material(17, "210000;0.3;7.85e-9\n");
    db_.write_material(4, "70000;0.33;2.7e-9\n");
    // The first and third rows name the same file, so three rows lead to two copied files. The
    // saved list has four lines because the row count comes first.
    material_session().assignments = {{"Steel", {"1", "100", "2", "1", "0", "17.csv"}},
                                      {"Aluminium", {"101", "250", "2", "1", "0", "4.csv"}},
                                      {"Steel", {"251", "300", "2", "1", "0", "17.csv"}}};
    EXPECT_EQ(save_project_materials(), "Material saved");
    EXPECT_EQ(read_text_file(project_.project_file("vykmat.txt")),
              read_text_file(fixture_path("material/three_rows_vykmat.txt")));
    std::string neg;
    ASSERT_EQ(get_manage_value("NEG", neg), 0);
    EXPECT_EQ(neg, "3");
    EXPECT_EQ(read_text_file(project_.project_file("17.csv")), "210000;0.3;7.85e-9\n");
    EXPECT_EQ(read_text_file(project_.project_file("4.csv")), "70000;0.33;2.7e-9\n");
}

TEST_F(ProjectMaterials, SaveWithAMissingDatabaseFileNamesItAndDoesNotSaySaved) {
    material_session().assignments = {{"Steel", {"1", "100", "2", "1", "0", "17.csv"}}};
    // No file was written for material 17, so the copy fails. The row list is written all the
    // same, as the next check shows, and the message names the file instead of reporting success.
    EXPECT_EQ(save_project_materials(), "Material file not copied: 17.csv");
    EXPECT_EQ(read_text_file(project_.project_file("vykmat.txt")), "1\n1 100 2 1 0 17.csv\n");
}

TEST_F(ProjectMaterials, OpeningReadsTheRowsWithTheirNamesAndAMissingFileEmptiesThem) {
    // The name is looked up by the number in the file name: 17.csv leads to "Steel", while
    // mat1.csv matches no record and gives "Unknown".
    write_text_file(project_.project_file("vykmat.txt"), "2\n1 10 2 1 0 17.csv\n11 40 2 1 0 mat1.csv\n");
    EXPECT_EQ(read_project_materials(), 0);
    ASSERT_EQ(material_session().assignments.size(), 2u);
    EXPECT_EQ(material_session().assignments[0].name, "Steel");
    EXPECT_EQ(material_session().assignments[1].name, "Unknown");

    std::remove(project_.project_file("vykmat.txt").c_str());
    // The two rows read before are still in the session here. A missing list must clear them as
    // well as return 2, or the rows of another project would stay on show.
    EXPECT_EQ(read_project_materials(), 2);
    EXPECT_TRUE(material_session().assignments.empty());
}

struct OrderCase {
    std::vector<int> types;
    const char* expected;
};

TEST_F(ProjectMaterials, DefaultIntegrationOrderFollowsTheElementTypes) {
    // A mixture can lower the order: two elements of type 10 give 3, but one of them beside type 1
    // gives 2. Type 22 drops from 7 to 3 in the same company, and a type without a rule, such as
    // 99, gives 1.
    const OrderCase cases[] = {
        {{1, 1}, "2"}, {{10, 10}, "3"}, {{10, 1}, "2"}, {{16}, "4"},    {{2, 13}, "1"},
        {{14}, "7"},   {{14, 1}, "2"},  {{22}, "7"},    {{22, 1}, "3"}, {{99}, "1"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.expected);
        g_structure_loaded = flag_on;
        g_surface_view_state = surface_view_not_built;
        g_element_count = static_cast<std::int32_t>(c.types.size());
        // Element types are stored from index 1, so the first type goes to place 1.
        for (std::size_t i = 0; i < c.types.size(); ++i) g_element_types[i + 1] = c.types[i];
        EXPECT_EQ(default_integration_order(), c.expected);
        // The call also sets the mix state, 820 for elements of one type and 830 for different
        // types.
        EXPECT_EQ(g_element_mix_state, c.types.size() > 1 && c.types[0] != c.types[1] ? 830 : 820);
    }
    g_structure_loaded = flag_off;
    // Without a loaded structure the order is 1, although the count and types of the last row are
    // still in place.
    EXPECT_EQ(default_integration_order(), "1");
    g_element_count = 0;
}

// The mix state follows the drawn set: the surface faces while they are drawn.
TEST_F(ProjectMaterials, IntegrationOrderSetsTheMixStateOfTheDrawnSet) {
    struct MixCase {
        int view_state;
        const char* expected_order;
        int expected_mix;
    };
    // Elements: two 20-node hexahedra; faces: a 20-node hexahedron and a tetrahedron.
    g_structure_loaded = flag_on;
    g_element_count = 2;
    g_alt_element_count = 1;
    g_element_types[1] = 10;
    g_element_types[2] = 10;
    // With both elements of type 10, all three view states must agree. The mixed pair further down
    // is what tells the drawn sets apart.
    const MixCase cases[] = {{0, "3", 820}, {2, "3", 820}, {1, "3", 820}};
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.view_state);
        g_surface_view_state = c.view_state;
        // Cleared before each call, so a value left by the row before cannot satisfy the check.
        g_element_mix_state = element_mix_unknown;
        EXPECT_EQ(default_integration_order(), c.expected_order);
        EXPECT_EQ(g_element_mix_state, c.expected_mix);
    }
    g_element_types[2] = 16;
    g_surface_view_state = surface_view_not_built;
    EXPECT_EQ(default_integration_order(), "2");
    EXPECT_EQ(g_element_mix_state, elements_of_mixed_types);
    // The order changes along with the mix state: 2 for the mixed pair, 3 once the single face is
    // what is drawn.
    g_surface_view_state = surface_view_surface;  // one face alone is of one type
    EXPECT_EQ(default_integration_order(), "3");
    EXPECT_EQ(g_element_mix_state, elements_of_one_type);

    // An unknown surface state says so and keeps the mix state it finds.
    g_surface_view_state = 7;
    // Mixed is set by hand after the call above left one type, so a call that touched the state
    // would be noticed.
    g_element_mix_state = elements_of_mixed_types;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(default_integration_order(), "2");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\n### Fehler: Kennung RANDVOLL besitzt ungueltigen Wert!");
    EXPECT_EQ(g_element_mix_state, elements_of_mixed_types);
    g_surface_view_state = surface_view_not_built;
    g_structure_loaded = flag_off;
    g_element_count = 0;
    g_alt_element_count = 0;
}

// Add takes the project's state from the running program, whatever the page's
// request carries: "All elements" covers the elements loaded now.
TEST_F(ProjectMaterials, AddTakesTheStateOfTheRunningProgram) {
    AssignmentRequest request;
    request.material_chosen = true;
    request.material_name = "Steel";
    request.material_number = 17;
    request.law_entry = 0;
    // Dashes at both ends mean all elements. The request also claims a loaded structure with 1200
    // elements and another simulation type, and none of that may count.
    request.from = request.through = "--";
    request.integration_order = "2";
    request.structure_loaded = true;
    request.simulation_type = simulation_static_temperature;
    request.element_count = 1200;

    g_structure_loaded = flag_off;
    // The request says a structure is loaded and the program says none is. The program wins, and
    // no row is added.
    EXPECT_FALSE(add_material_assignment(request).done);
    EXPECT_TRUE(material_session().assignments.empty());

    g_structure_loaded = flag_on;
    g_simulation_type = simulation_linear_strength;
    g_surface_view_state = surface_view_not_built;
    g_element_count = 40;
    EXPECT_TRUE(add_material_assignment(request).done);
    ASSERT_EQ(material_session().assignments.size(), 1u);
    const MaterialAssignmentLine& line = material_session().assignments[0].line;
    // The range ends at the 40 elements of the program, not at the 1200 of the request, and the
    // file name is built from material number 17.
    EXPECT_EQ(line.first_element + " " + line.last_element + " " + line.material_file, "1 40 17.csv");
    g_structure_loaded = flag_off;
    g_element_count = 0;
}

}  // namespace
