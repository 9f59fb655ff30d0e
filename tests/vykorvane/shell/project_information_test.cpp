// The values of the project-information panel, read from the project's files.
#include "dialog_test_support.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/shell/project_information.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char* const database =
    "1;S235;S235JR;;Baustahl S235;Structural steel S235;\n"
    "\n"
    "17;AlMg3;EN AW-5754;weich;Aluminium AlMg3;Aluminium alloy AlMg3;\n"
    "5;short;record;\n";

TEST(ProjectInformation, FirstAssignedMaterialName) {
    InstallationFolder install;
    write_text_file(material_database_file, database);
    struct Row {
        const char* name;
        const char* assignment;  // nullptr: no file
        bool with_database;
        int language;
        const char* expected;
    } rows[] = {
        {"German name", "2\n1 40 1 1 0 17.csv\n41 80 1 1 0 1.csv\n", true, 1, "Aluminium AlMg3"},
        {"English name", "2\n1 40 1 1 0 17.csv\n41 80 1 1 0 1.csv\n", true, 2, "Aluminium alloy AlMg3"},
        {"first record", "1\n1 40 2 1 0 1.csv\n", true, 2, "Structural steel S235"},
        {"number is compared whole", "1\n1 40 2 1 0 7.csv\n", true, 2, "?"},
        {"name as the upgrade writes it", "1\n1 40 2 1 0 mat1.csv\n", true, 2, "?"},
        {"record without its name fields", "1\n1 40 2 1 0 5.csv\n", true, 2, "?"},
        {"no assignment row", "0\n", true, 2, "?"},
        {"row without a file word", "1\n1 40 2\n", true, 2, "?"},
        {"no assignment file", nullptr, true, 2, "?"},
        {"no database", "1\n1 40 2 1 0 1.csv\n", false, 2, "?"},
    };
    for (const Row& row : rows) {
        g_language = row.language;
        std::remove("vykmat.txt");
        if (row.assignment) write_text_file("vykmat.txt", row.assignment);
        EXPECT_EQ(
            first_assigned_material_name("vykmat.txt", row.with_database ? material_database_file : "missing.csv"),
            row.expected)
            << row.name;
    }
    g_language = language_english;
}

TEST(ProjectInformation, ValuesOfTheCurrentFolder) {
    InstallationFolder install;
    write_text_file(material_database_file, database);
    const std::string folder = install.make_folder("project");
    g_project_dir = folder;
    g_project_open = flag_on;
    reset_project_paths();
    point_project_paths_at_folder();
    write_text_file(folder + "/vyki1.txt", "3 1200 310 297 1 0 0 0 0\n");
    write_text_file(folder + "/vykmat.txt", "1\n1 310 2 1 0 17.csv\n");
    write_text_file(folder + "/model.bmp", "BM");
    g_simulation_type = simulation_linear_strength;
    g_language = language_english;

    ProjectInformation info = read_project_information();
    EXPECT_EQ(info.folder, folder);
    EXPECT_EQ(info.analysis, "Linear strength determination");
    EXPECT_EQ(info.node_count, "1200");
    EXPECT_EQ(info.element_count, "310");
    EXPECT_EQ(info.material, "Aluminium alloy AlMg3");
    EXPECT_EQ(info.results, "--");
    EXPECT_EQ(info.picture, folder + "/model.bmp");

    write_text_file(folder + "/vyki1.txt", "3\n");
    info = read_project_information();
    EXPECT_EQ(info.node_count, "?");
    EXPECT_EQ(info.element_count, "?");
    std::remove((folder + "/vyki1.txt").c_str());
    std::remove((folder + "/model.bmp").c_str());
    info = read_project_information();
    EXPECT_EQ(info.node_count, "?");
    EXPECT_EQ(info.picture, "");

    // Closed, the folder keeps its files and the path table still names them, but
    // nothing of them is shown.
    write_text_file(folder + "/vyki1.txt", "3 1200 310 297 1 0 0 0 0\n");
    write_text_file(folder + "/vyko2.txt", "result");
    write_text_file(folder + "/model.bmp", "BM");
    for (int language : {language_german, language_english}) {
        g_language = language;
        g_project_open = flag_off;
        info = read_project_information();
        EXPECT_EQ(info.folder, language == language_german ? "Keine Projektmappe geoeffnet" : "No project opened");
        EXPECT_EQ(info.node_count, "?");
        EXPECT_EQ(info.element_count, "?");
        EXPECT_EQ(info.material, "?");
        EXPECT_EQ(info.results, "--");
        EXPECT_EQ(info.picture, "");
    }
    g_project_dir.clear();
}

// Each simulation type looks for its own result file.
TEST(ProjectInformation, ResultsByType) {
    InstallationFolder install;
    struct Row {
        int type;
        int slot;  // the file that exists; -1 none
        const char* german;
        const char* english;
    } rows[] = {
        {1, path_displacements, "vorhanden", "existing"},
        {2, path_displacements, "vorhanden", "existing"},
        {3, path_eigen_results, "vorhanden", "existing"},
        {4, path_thermal_results, "vorhanden", "existing"},
        {1, path_eigen_results, "--", "--"},
        {3, path_displacements, "--", "--"},
        {5, path_displacements, "--", "--"},
        {6, path_displacements, "--", "--"},
    };
    g_project_open = flag_on;
    for (const Row& row : rows) {
        reset_project_paths();
        g_project_paths[path_displacements] = install.root() + "/vyko2.txt";
        g_project_paths[path_eigen_results] = install.root() + "/vykeio0.txt";
        g_project_paths[path_thermal_results] = install.root() + "/vykto0.txt";
        for (const char* name : {"vyko2.txt", "vykeio0.txt", "vykto0.txt"})
            std::remove((install.root() + "/" + name).c_str());
        write_text_file(g_project_paths[row.slot], "result");
        g_simulation_type = row.type;
        g_language = language_german;
        EXPECT_EQ(read_project_information().results, row.german) << row.type << " " << row.slot;
        g_language = language_english;
        EXPECT_EQ(read_project_information().results, row.english) << row.type << " " << row.slot;
    }
    g_project_open = flag_off;
    reset_project_paths();
    g_simulation_type = simulation_linear_strength;
}

TEST(ProjectInformation, SimulationTypeNames) {
    const char* german[] = {"",
                            "Lineare Festigkeitsrechnung",
                            "Nichtlineare Festigkeitsrechnung",
                            "Eigenschwingungsanalyse",
                            "Statische Temperaturanalyse",
                            "Topologie-Optimierung",
                            "Kontaktberechnung",
                            ""};
    const char* english[] = {"",
                             "Linear strength determination",
                             "Nonlinear strength determination",
                             "Free vibriation analysis",
                             "Static temperature analysis",
                             "Topology optimization",
                             "Contact simulation",
                             ""};
    for (int type = 0; type <= 7; ++type) {
        g_language = language_german;
        EXPECT_STREQ(simulation_type_name(type), german[type]) << type;
        g_language = language_english;
        EXPECT_STREQ(simulation_type_name(type), english[type]) << type;
    }
}

}  // namespace
