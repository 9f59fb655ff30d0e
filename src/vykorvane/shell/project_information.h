// What the project-information panel says about the folder in g_project_dir: read
// from the files the path table names, without any widget, so a test can reach it.
#pragma once

#include <string>

// The values of the panel's five rows, in the current language, and its picture.
struct ProjectInformation {
    std::string folder;         // g_project_dir, or that no project is open
    std::string analysis;       // name of g_simulation_type
    std::string node_count;     // second word of the structure file's header, or "?"
    std::string element_count;  // third word of that line, or "?"
    std::string material;       // database name of the first assigned material, or "?"
    std::string results;        // "vorhanden"/"existing" or "--"
    std::string picture;        // the folder's "model.bmp", empty when there is none
};

// Reads the panel's values for the current project. Without an open project the
// folder row says so and the other rows are unknown (the analysis still names
// g_simulation_type).
ProjectInformation read_project_information();

// The name of a simulation type (1 to 6) in the current language; empty otherwise.
const char* simulation_type_name(int type);

// The name in the current language of the first material that the folder's
// "vykmat.txt" assigns, looked up in the material database `database_file`; "?"
// when either file or the record is missing.
std::string first_assigned_material_name(const std::string& assignment_file, const std::string& database_file);

// The material database, relative to the program folder.
extern const char* const material_database_file;
