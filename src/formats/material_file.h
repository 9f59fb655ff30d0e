// The file of one material: in the database folder "../../data/mat/<number>.csv",
// and beside "vykmat.txt" in a project folder ("17.csv" copied from the database,
// "mat1.csv" written by a converter or the upgrade of an older project).
//
//   line 1        Young's modulus;Poisson ratio;density
//   line 2        thermal conductivity;thermal expansion coefficient
//   line 3        n, the number of temperature pairs
//   n lines       temperature;Rp02 (Rm)
//   law blocks    "k;c" (law k = 1 St. Venant, 2 Neo-Hooke, 3 Mooney-Rivlin, 4 Ogden,
//                 c values), then c lines of one value each
//
// The values of lines 1 and 2 and of the pairs are texts as the user entered them;
// "--" stands for a value that is not known. A file may end after line 1 (a new
// database material) or after line 2 (no pairs, no laws). When law blocks follow
// but there is no pair, the pair section is the placeholder "1" and "--;--", so
// that line 3 always holds a count when blocks follow.
#pragma once

#include <string>
#include <vector>

#include "formats/format_error.h"

struct MaterialTemperaturePair {
    std::string temperature;
    std::string strength;  // Rp02 or Rm
};

struct MaterialFile {
    std::string young;
    std::string poisson;
    std::string density;
    std::string conductivity = "--";
    std::string expansion = "--";
    // false for a file of line 1 alone; a file with pairs or laws always has line 2
    bool thermal_line = true;
    std::vector<MaterialTemperaturePair> pairs;
    // laws[k] holds the values of law k (1 to 4); laws[0] is unused.
    std::vector<double> laws[5];
};

// Reads the file at `path`. Line 1 may hold fewer than three values (the missing
// ones are empty); a thermal text that begins with neither "-" nor a digit becomes
// "--". Reading the law blocks ends at the first header whose law is not 1 to 4,
// and after ten blocks; a later block of the same law replaces the earlier one.
// Errors: a file that cannot be opened or is empty, a line longer than 255 characters
// (anywhere in the file), a pair count or law value that is no number, and a pair
// section or law block that the end of the file cuts short.
ReadResult<MaterialFile> read_material_file(const std::string& path);

// Line 1 alone: Young's modulus, Poisson ratio and density as the file holds them
// (missing ones empty), whatever follows. Errors: the file cannot be opened, a line
// longer than 255 characters (anywhere in the file, as read_material_file), and a
// value of line 1 that is neither "--" nor a finite decimal number (line 1).
struct MaterialLinearTexts {
    std::string young;
    std::string poisson;
    std::string density;
};
ReadResult<MaterialLinearTexts> read_material_file_head(const std::string& path);

// The ANSYS converter ends no file with a line break; the program ends every line.
enum class MaterialFileEnding { line_break, none };

// The file's text. Law values and counts are written in shortest round-trip form.
std::string format_material_file(const MaterialFile& file, MaterialFileEnding ending = MaterialFileEnding::line_break);

// Replaces the file at `path` whole; false when it cannot be written.
bool write_material_file(const std::string& path, const MaterialFile& file,
                         MaterialFileEnding ending = MaterialFileEnding::line_break);

// The text a number is stored as in a material file: shortest round-trip form, so
// that a density of 7.85e-9 t/mm^3 keeps its digits ("7.85e-09").
std::string material_value_text(double value);

// The number a value text stands for; false for "--", an empty text or one that is
// no finite number.
bool material_value(const std::string& text, double& value);

// The range of Young's moduli any material of a model can have, in whatever unit the
// model uses (N/mm^2, MPa, Pa): below the floor nothing solid is that soft (a
// modulus of 1e-300 gives displacements of 1e304 that pass for a result), above the
// ceiling nothing is that stiff.
inline constexpr double smallest_young_modulus = 1e-6;
inline constexpr double largest_young_modulus = 1e15;

// Whether an elastic material can be computed: a finite Young's modulus within the
// range above and a Poisson ratio strictly between -1 and 0.5 (at 0.5 or beyond the
// elastic law is singular or unstable).
bool usable_elasticity(double young, double poisson);
