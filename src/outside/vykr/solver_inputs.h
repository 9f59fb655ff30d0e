// The working copies a solver run reads beside the structure: the solver
// parameters "vyki3.txt", the keys of "vykmanage.txt", the material assignment
// "vykmat.txt" with its material files, the element parameters "vykelp.txt" and the
// header of the first load-case block of "vyki2.txt".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "deck/export_model.h"
#include "deck/solver_deck.h"

#include "formats/solver_parameters_file.h"

namespace vykr {

// A message in both languages of the system.
struct Text {
    std::string german;
    std::string english;
};

// The language of "vyk.dyn" in the folder, read as the program reads it: true for
// German, false for English and for a file that cannot be read.
bool folder_language_is_german(const std::string& folder);

// "vyki3.txt": NINTO, KSFLAG, ISFLAG on one line. False when the file is missing or
// holds fewer than three numbers.
using SolverParameters = ::SolverParameters;
bool read_solver_parameters(const std::string& folder, SolverParameters& parameters);

bool read_manage_int(const std::string& folder, const std::string& key, int32_t& value);

// The processors for CalculiX from ICORE's text: its leading whole number ("4x" is
// 4), kept within 1 and `usable` (the processors this process may use); 1 when the
// text starts with no number.
int solver_cpu_count(const std::string& icore, int usable);

// The text of a key of the working copy of "vykmanage.txt"; false when it has none.
bool read_manage_text(const std::string& folder, const std::string& key, std::string& value);

// One row of "vykmat.txt" with the material read from its file.
struct MaterialRow {
    int32_t first = 0;
    int32_t last = 0;
    int32_t integration_order = 0;
    int32_t part = 0;
    int32_t law = 0;
    std::string file;
    vykaexp::DeckMaterial material;
};

// One row of "vykelp.txt": the element range and QPARA, Iyy, ymax, Izz, zmax, It, Wt.
struct SectionRow {
    int32_t first = 0;
    int32_t last = 0;
    double values[7] = {0, 0, 0, 0, 0, 0, 0};
};

// The first load-case block's header of "vyki2.txt": case number, mass flag and
// gravity; a bare count line (other simulation types) gives case 1 without gravity.
struct LoadCaseHeader {
    int32_t number = 1;
    int32_t mass_flag = 0;
    double gravity[3] = {0.0, 0.0, 0.0};
    std::string name;
};

// "vykmanage.txt" whole and with the keys a run reads (management_file_damage);
// a folder without it passes. False with the file and line in `error`.
bool check_management_file(const std::string& folder, Text& error);

// Each reader returns true, or false with the reason in `error`. The rows of
// "vykmat.txt" must name elements of the model's `element_count`; the header of
// "vyki2.txt" is read only when the file holds every load case that LOADCASE of
// "vykmanage.txt" counts.
bool read_material_rows(const std::string& folder, long element_count, std::vector<MaterialRow>& rows, Text& error);
bool read_section_rows(const std::string& folder, std::vector<SectionRow>& rows, Text& error);
bool read_load_case_header(const std::string& folder, LoadCaseHeader& header, Text& error);

// Limits sized from the files themselves, so that a model of any size is read
// whatever limits the program's own settings file holds.
bool size_model_from_files(const std::string& folder, vykaexp::ExportLimits& limits, Text& error);

// Gives every element its section: the material of the assignment row that holds
// it and, for trusses and plane elements, the value QPARA of its element-parameter
// row. False with the reason when an element has no material, no parameter where
// its type needs one, or a material law other than linear elasticity.
bool assign_sections(const vykaexp::ExportModel& model, const std::vector<MaterialRow>& materials,
                     const std::vector<SectionRow>& sections, vykaexp::SolverDeckOptions& options, Text& error);

}  // namespace vykr
