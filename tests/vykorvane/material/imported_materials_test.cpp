// The materials an import brings: one project file per distinct material of the
// deck, named after the deck's material, however the deck numbers its elements.
#include "vykorvane/material/imported_materials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/material_file.h"
#include "temp_folder.h"
#include "vykorvane/material/material_assignment.h"

namespace fs = std::filesystem;

namespace {

TEST(ProjectMaterialFile, NameAndFileNameBothWays) {
    const struct {
        long k;
        std::string name;
        std::string file;
        std::string read_back;  // "": the file carries no name
    } rows[] = {
        {1, "Steel", "mat1_Steel.csv", "Steel"},
        {2, "", "mat2.csv", ""},
        {3, "AlMg 3/H:x", "mat3_AlMg_3_H_x.csv", "AlMg_3_H_x"},
        {4, "S235+S355", "mat4_S235+S355.csv", "S235+S355"},
        {5, std::string(80, 'a'), "mat5_" + std::string(64, 'a') + ".csv", std::string(64, 'a')},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string file = project_material_file(r.k, r.name);
        EXPECT_EQ(file, r.file);
        std::string name;
        EXPECT_EQ(named_project_material_file(file, name), !r.read_back.empty());
        EXPECT_EQ(name, r.read_back);
    }
    std::string name;
    for (const char* other : {"17.csv", "mat.csv", "matx_Steel.csv", "mat1_Steel.txt", "mat1_.csv"})
        EXPECT_FALSE(named_project_material_file(other, name)) << other;
}

class MergeMaterialFiles : public ::testing::Test {
protected:
    // The files the upgrade makes of a structure's set lines: one per line.
    void upgraded(const std::vector<std::string>& values) {
        std::string assignment = std::to_string(values.size()) + "\n";
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string e = std::to_string(i + 1);
            assignment += e + " " + e + " 1 1 0 mat" + e + ".csv\n";
            write_text_file(project.file("mat" + e + ".csv"), values[i] + ";0\n0;0\n");
        }
        write_text_file(project.file("vykmat.txt"), assignment);
    }
    std::vector<std::string> csv_files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(project.path()))
            if (entry.path().extension() == ".csv") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder project;
};

// Two materials on elements numbered alternately: six set lines, two files.
TEST_F(MergeMaterialFiles, AlternatelyNumberedElementsShareTheFileOfTheirMaterial) {
    upgraded({"210000;0.3", "70000;0.33", "210000;0.3", "70000;0.33", "210000;0.3", "70000;0.33"});
    const std::vector<DeckMaterial> deck = {{"Steel", 210000.0, 0.3}, {"Alu", 70000.0, 0.33}};
    const MaterialFilesMerged merged = merge_project_material_files(project.path(), deck);
    EXPECT_TRUE(merged.done);
    EXPECT_EQ(merged.files, 2);
    EXPECT_EQ(read_text_file(project.file("vykmat.txt")),
              "6\n1 1 1 1 0 mat1_Steel.csv\n2 2 1 1 0 mat2_Alu.csv\n3 3 1 1 0 mat1_Steel.csv\n"
              "4 4 1 1 0 mat2_Alu.csv\n5 5 1 1 0 mat1_Steel.csv\n6 6 1 1 0 mat2_Alu.csv\n");
    EXPECT_EQ(csv_files(), (std::vector<std::string>{"mat1_Steel.csv", "mat2_Alu.csv"}));
    const ReadResult<MaterialFile> steel = read_material_file(project.file("mat1_Steel.csv"));
    ASSERT_TRUE(steel.ok());
    EXPECT_EQ(steel->young + "|" + steel->poisson, "210000|0.3");
    std::vector<ProjectMaterialRow> rows;
    read_project_materials_at(project.file("vykmat.txt"), {}, 2, 100, rows);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].name, "Steel");
    EXPECT_EQ(rows[5].name, "Alu");
}

// Two deck materials that the structure file cannot tell apart share a file named
// after both; a database material and a file that cannot be read stay as they are,
// and a value the deck does not hold stays unnamed.
TEST_F(MergeMaterialFiles, WhatTheValuesCannotTellApart) {
    upgraded({"210000.000000;0.300000", "5;0.45", "210000;0.3"});
    write_text_file(project.file("vykmat.txt"),
                    "5\n1 1 1 1 0 mat1.csv\n2 2 1 1 0 mat2.csv\n3 3 1 1 0 mat3.csv\n4 4 1 1 0 17.csv\n"
                    "5 5 1 1 0 mat9.csv\n");
    const std::vector<DeckMaterial> deck = {{"S235", 210000.0000001, 0.3}, {"S355", 210000.0, 0.3}};
    const MaterialFilesMerged merged = merge_project_material_files(project.path(), deck);
    EXPECT_TRUE(merged.done);
    EXPECT_EQ(read_text_file(project.file("vykmat.txt")),
              "5\n1 1 1 1 0 mat1_S235+S355.csv\n2 2 1 1 0 mat2.csv\n3 3 1 1 0 mat1_S235+S355.csv\n4 4 1 1 0 17.csv\n"
              "5 5 1 1 0 mat9.csv\n");
    EXPECT_EQ(csv_files(), (std::vector<std::string>{"mat1_S235+S355.csv", "mat2.csv"}));
    EXPECT_EQ(read_material_file(project.file("mat2.csv"))->young, "5");
}

TEST_F(MergeMaterialFiles, NothingChangesWithoutAnAssignment) {
    write_text_file(project.file("mat1.csv"), "1;0.3;0\n");
    EXPECT_FALSE(merge_project_material_files(project.path(), {}).done);
    EXPECT_EQ(read_text_file(project.file("mat1.csv")), "1;0.3;0\n");
    EXPECT_FALSE(fs::exists(project.file("vykmat.txt")));
}

}  // namespace
