/*
 * Turns the text files of a run folder into what the solver run needs: array limits, the load case
 * header, material and section rows, and from these the sections of the solver deck. The folder is
 * read anew in each call and no state is kept between calls. size_model_from_files has to come
 * before the model is allocated, and read_material_rows and read_section_rows before
 * assign_sections, which joins their rows to the elements by row index. Functions with an error
 * parameter fill it in German and English when they return false; the plain lookups return a bare
 * false and leave the fallback to the caller.
 */
#include "vykr/solver_inputs.h"

#include "formats/project_file_names.h"
#include "formats/structure_file.h"
#include "formats/text_lines.h"

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>

#include "formats/constraints_file.h"
#include "formats/dimension_file.h"
#include "formats/element_parameters_file.h"
#include "formats/management_file.h"
#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/surface_loads_file.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"

namespace vykr {

namespace {

Text missing_file(const std::string& name) {
    return {"### Datei " + name + " fehlt oder ist nicht lesbar", "### File " + name + " is missing or cannot be read"};
}

// The same words go into both languages, so a caller with German words has to replace the English
// text afterwards, as read_load_case_header does.
Text faulty_file(const std::string& name, const std::string& what) {
    return {"### Datei " + name + " fehlerhaft: " + what, "### File " + name + " is faulty: " + what};
}

}  // namespace

bool folder_language_is_german(const std::string& folder) {
    return dimension_file_language(platform::in_folder(folder, file_name::dimensions)) == language_german;
}

// The reason for a failure is dropped here, and the parameters stay as they were.
// read_static_parameters therefore checks a vyki3.txt that is present for damage beforehand and
// takes a false from here as the sign to try the management file.
bool read_solver_parameters(const std::string& folder, SolverParameters& parameters) {
    // The leading :: is needed: inside this namespace the plain name finds the function being
    // defined, which takes two arguments, and hides the global reader.
    const ReadResult<SolverParameters> read =
        ::read_solver_parameters(platform::in_folder(folder, file_name::solver_parameters));
    if (!read) {
        return false;
    }
    parameters = *read;
    return true;
}

// A file that does not load and a key that management_int refuses both give false, and the value
// is then left untouched. The file is loaded again on each call, so two keys mean two reads.
bool read_manage_int(const std::string& folder, const std::string& key, int32_t& value) {
    const ReadResult<ManagementFile> file = load_management_file(platform::in_folder(folder, file_name::management));
    if (!file) {
        return false;
    }
    const ReadResult<int32_t> found = management_int(*file, key);
    if (!found) {
        return false;
    }
    value = *found;
    return true;
}

// Takes the leading digits of the text as the wanted number of processors and keeps the result
// between 1 and the usable number. With 8 usable, "4" gives 4, " 12" gives 8, and "", "abc" or
// "-2" give 1.
int solver_cpu_count(const std::string& icore, int usable) {
    const std::size_t start = icore.find_first_not_of(" \t");
    long long count = 0;
    // A text that is empty or all blanks has its start at npos, so the loop does not run and the
    // count stays 0. The first character that is no digit ends the number: "6x" counts as 6.
    for (std::size_t i = start; i != std::string::npos && i < icore.size() && icore[i] >= '0' && icore[i] <= '9'; ++i) {
        count = count * 10 + (icore[i] - '0');
        // Stopping at the first count above the limit keeps a long row of digits from overflowing;
        // the exact number no longer matters, since the limit is returned anyway.
        if (count > usable) break;
    }
    // A limit of 0 or less is raised to 1 before the comparison below, so the result cannot fall
    // under one processor.
    if (usable < 1) usable = 1;
    if (count < 1) return 1;
    return count > usable ? usable : static_cast<int>(count);
}

// Same contract as read_manage_int: the value is written on success alone, and false does not tell
// a missing file from a missing key.
bool read_manage_text(const std::string& folder, const std::string& key, std::string& value) {
    const ReadResult<ManagementFile> file = load_management_file(platform::in_folder(folder, file_name::management));
    if (!file) {
        return false;
    }
    const ReadResult<std::string> found = management_value(*file, key);
    if (!found) {
        return false;
    }
    value = *found;
    return true;
}

namespace {

// A format error of the file `name` in both languages, in the words the log has
// always used: the row count on line 1, otherwise the line.
Text faulty(const std::string& name, const FormatError& error) {
    if (error.line == 0) {
        return missing_file(name);
    }
    if (error.line == 1 && (name == file_name::material_assignment || name == file_name::element_parameters)) {
        return {"### Datei " + name + " fehlerhaft: Zeilenzahl fehlt",
                "### File " + name + " is faulty: the row count is missing"};
    }
    // The reader's own message is added to the English text alone; the German text stops at the
    // line number.
    return {"### Datei " + name + " fehlerhaft: Zeile " + std::to_string(error.line),
            "### File " + name + " is faulty: line " + std::to_string(error.line) + ": " + error.message};
}

// Needs row.file to be set and fills row.material at the very end, so a refused file leaves the
// row's material as it was. The checks run from the most exact complaint to the most general: text
// that is no number, then missing values, then values out of range, then the density.
bool read_material_values(const std::string& folder, MaterialRow& row, Text& error) {
    const ReadResult<MaterialFile> file = read_material_file(platform::in_folder(folder, row.file));
    if (!file) {
        // An empty file has no line 1: it is as good as missing.
        error = file.error().line <= 1 ? missing_file(row.file) : faulty(row.file, file.error());
        return false;
    }
    double young = 0.0, poisson = 0.0, density = 0.0;
    // A value the file holds but that is no number ("0x1p3") is named as it stands:
    // calling it missing would send the user to look for a line that is there.
    const struct {
        const std::string& text;
        double& value;
        const char* german;
        const char* english;
    } elasticity[] = {{file->young, young, "E-Modul ", "Young's modulus "},
                      {file->poisson, poisson, "Querkontraktionszahl ", "Poisson ratio "}};
    for (const auto& value : elasticity) {
        double scratch = 0.0;
        // Three kinds of text are passed on to the checks below: an empty one, one that parses,
        // and one made up of number characters alone. So "--" is reported as missing further down,
        // while "0x1p3" is named here because of its x and p.
        if (value.text.empty() || parse_double(value.text, scratch) ||
            value.text.find_first_not_of("0123456789+-.eE") == std::string::npos)
            continue;
        error = {"### Datei " + row.file + " fehlerhaft: " + value.german + value.text + " ist keine Zahl",
                 "### File " + row.file + " is faulty: " + value.english + value.text + " is no number"};
        return false;
    }
    if (!material_value(file->young, young) || !material_value(file->poisson, poisson)) {
        error = {"### Datei " + row.file + " fehlerhaft: E-Modul und Querkontraktionszahl fehlen",
                 "### File " + row.file + " is faulty: Young's modulus and Poisson ratio are missing"};
        return false;
    }
    // The range is tested after both values are known to be read; before that the 0.0 they start
    // with would be judged instead of the input.
    if (!usable_elasticity(young, poisson)) {
        error = {"### Datei " + row.file + " fehlerhaft: E-Modul oder Querkontraktionszahl unzulaessig",
                 "### File " + row.file + " is faulty: Young's modulus or Poisson ratio out of range"};
        return false;
    }
    // A density written as "--" (not known) gives a model without mass; any other
    // text must be a number, read as every reader reads one.
    const bool density_known = material_value(file->density, density);
    // An empty density is accepted like "--". Whether the run can do without mass is decided later
    // in supports_and_masses, which knows if it is a frequency run or has gravity.
    if (!density_known && !file->density.empty() && file->density != "--") {
        error = {"### Datei " + row.file + " fehlerhaft: Dichte " + file->density + " ist keine Zahl",
                 "### File " + row.file + " is faulty: density " + file->density + " is no number"};
        return false;
    }
    if (density_known && density < 0.0) {
        error = {"### Datei " + row.file + " fehlerhaft: negative Dichte",
                 "### File " + row.file + " is faulty: negative density"};
        return false;
    }
    row.material.young = young;
    row.material.poisson = poisson;
    // A density of zero and an unknown one both end as 0.0, the value that supports_and_masses
    // refuses where masses count.
    row.material.density = density > 0.0 ? density : 0.0;
    return true;
}

}  // namespace

bool check_management_file(const std::string& folder, Text& error) {
    const std::string path = platform::in_folder(folder, file_name::management);
    // An absent file is no error at this point: the lookups then return false, the load cases are
    // not counted against it, and read_static_parameters has to find its values in vyki3.txt.
    if (!platform::input_present(path)) return true;
    const ReadResult<ManagementFile> file = load_management_file(path);
    // The file is there but did not load; the shared text covers this with "cannot be read".
    if (!file) {
        error = missing_file(file_name::management);
        return false;
    }
    const std::optional<FormatError> damage = management_file_damage(*file);
    if (!damage) return true;
    const std::string line = std::to_string(damage->line);
    error = {"### Datei " + std::string(file_name::management) + " fehlerhaft: Zeile " + line,
             "### File " + std::string(file_name::management) + " is faulty: line " + line + ": " + damage->message};
    return false;
}

// The rows keep the order of the file, because assign_sections lets the first matching row win and
// uses the row number as material number. On false the rows read before the faulty one are still
// in the vector, so the caller must not go on with them.
bool read_material_rows(const std::string& folder, long element_count, std::vector<MaterialRow>& rows, Text& error) {
    rows.clear();
    const std::string path = platform::in_folder(folder, file_name::material_assignment);
    const ReadResult<std::vector<MaterialRange>> ranges = read_material_ranges(path);
    if (!ranges) {
        error = faulty(file_name::material_assignment, ranges.error());
        return false;
    }
    // assign_sections clips ranges to the model without a word, so a row that reaches past the
    // last element has to be refused here.
    if (const std::optional<FormatError> beyond = material_range_beyond_model(path, *ranges, element_count)) {
        error = faulty(file_name::material_assignment, *beyond);
        return false;
    }
    for (const MaterialRange& range : *ranges) {
        MaterialRow row;
        row.first = range.first;
        row.last = range.last;
        row.integration_order = range.integration_order;
        row.part = range.part;
        row.law = range.law;
        row.file = range.material_file;
        // The material file must lie in the folder itself: a name with a path would
        // reach files outside it.
        if (row.file.find('/') != std::string::npos || row.file.find('\\') != std::string::npos) {
            error = {"### Datei vykmat.txt fehlerhaft: Materialdatei " + row.file,
                     "### File vykmat.txt is faulty: material file " + row.file};
            return false;
        }
        // The material file is read for each range, even if an earlier range named the same one,
        // so each row carries its own values.
        if (!read_material_values(folder, row, error)) {
            return false;
        }
        rows.push_back(row);
    }
    return true;
}

bool read_section_rows(const std::string& folder, std::vector<SectionRow>& rows, Text& error) {
    rows.clear();
    const ReadResult<ElementParameterFile> file =
        read_element_parameter_file(platform::in_folder(folder, file_name::element_parameters));
    if (!file) {
        // The rows stay empty and the call succeeds. If the model does hold an element that needs
        // a section value, assign_sections refuses it by number.
        if (file.error().line == 0) {
            return true;  // no element parameters: only solids can be computed
        }
        error = faulty(file_name::element_parameters, file.error());
        return false;
    }
    for (const ElementParameterRange& range : file->rows) {
        SectionRow row;
        row.first = range.first;
        row.last = range.last;
        // The seven values keep their order QPARA, Iyy, ymax, Izz, zmax, It, Wt;
        // missing_section_value_text names them by the same index.
        std::copy(range.values, range.values + 7, row.values);
        rows.push_back(row);
    }
    return true;
}

// Reads the header of the first load case alone. Where the file has no block, or the block has no
// header, the call succeeds and the header keeps the values the caller gave it.
bool read_load_case_header(const std::string& folder, LoadCaseHeader& header, Text& error) {
    const std::string path = platform::in_folder(folder, file_name::constraints);
    const ReadResult<Constraints> constraints = read_constraints(path);
    if (!constraints) {
        const long line = constraints.error().line;
        if (line == 0) {
            error = missing_file(file_name::constraints);
        } else if (line == 1) {
            error = faulty_file(file_name::constraints, "Kopfzeile");
            // faulty_file has put the German word into both texts, so the English one is written
            // anew.
            error.english = "### File vyki2.txt is faulty: header line";
        } else {
            error = faulty_file(file_name::constraints, "Zeile " + std::to_string(line));
            error.english = "### File vyki2.txt is faulty: line " + std::to_string(line);
        }
        return false;
    }
    // The load cases that the management file counts must all be there: an emptied
    // file is no model without supports and loads.
    int32_t load_cases = 0;
    // Without a readable LOADCASE entry there is no number to compare with, and the file is taken
    // as it stands.
    if (read_manage_int(folder, "LOADCASE", load_cases)) {
        if (const std::optional<FormatError> missing = missing_load_cases(path, *constraints, load_cases)) {
            error = faulty(file_name::constraints, *missing);
            return false;
        }
    }
    // This has to follow the count check above; the other way round an emptied file would pass as
    // a project without load cases.
    if (constraints->blocks.empty()) {
        return true;  // a project without load cases: no conditions
    }
    const ConstraintBlock& block = constraints->blocks.front();
    // A bare count line (other simulation types) gives case 1 without gravity.
    if (block.has_header) {
        header.number = static_cast<int32_t>(block.load_case);
        header.mass_flag = block.mass_flag;
        for (int k = 0; k < 3; ++k) {
            header.gravity[k] = block.gravity[k];
        }
        header.name = block.name;
    }
    return true;
}

// Derives the array limits from the counts in the header of vyki1.txt and the first load count of
// vyki5.txt. The limits are written last, after all checks, so a refusal leaves them unchanged.
bool size_model_from_files(const std::string& folder, vykaexp::ExportLimits& limits, Text& error) {
    const ReadResult<StructureHeaderLine> header =
        read_whole_structure_header(platform::in_folder(folder, file_name::structure));
    if (!header && header.error().line == 0) {
        error = missing_file(file_name::structure);
        return false;
    }
    // A header that could not be read is replaced by an empty one just to have counts to name. The
    // condition below tests the header itself first, so its fields are not touched when it is not
    // there.
    const StructureHeader h = header ? header->header : StructureHeader{};
    // Counts beyond a few hundred million cannot be a model of this system; they
    // would only ask for memory that is not there.
    const long most = 200000000;
    if (!header || header->fields < 5 || h.node_count < 0 || h.element_count < 0 || h.material_set_count < 0 ||
        h.node_count > most || h.element_count > most || h.material_set_count > most) {
        error = {"### Datei vyki1.txt fehlerhaft: Kopfzeile", "### File vyki1.txt is faulty: header line"};
        return false;
    }
    // What the window calls a damaged header, the run refuses alike.
    if (const std::optional<FormatError> damage =
            structure_header_damage(platform::in_folder(folder, file_name::structure), *header)) {
        error = faulty(file_name::structure, *damage);
        return false;
    }
    const long v[5] = {h.dimension, h.node_count, h.element_count, h.dof_count, h.material_set_count};
    const ReadResult<long> first_block =
        read_first_surface_load_count(platform::in_folder(folder, file_name::surface_loads));
    // A surface-load file that is missing or whose count cannot be read counts as zero loads here;
    // read_conditions deals with the file itself in a static run.
    long loads = first_block ? *first_block : 0;
    if (loads > most) {
        // A larger count is cut down, not refused. At the cap, 8 * 200000000 + 9 = 1600000009
        // still fits into 32 bits.
        loads = most;
    }
    // Numbering starts at 1, hence the extra places. A model of 8 nodes, 1 element, 1 material set
    // and no surface loads gets maxk 9, maxe 2, maxkoi 41, maxnfg 54, maxneg 2 and maxpr 9.
    limits.maxk = static_cast<int32_t>(v[1] + 1);
    limits.maxe = static_cast<int32_t>(v[2] + 1);
    limits.maxkoi = static_cast<int32_t>(20 * v[2] + 21);
    limits.maxnfg = static_cast<int32_t>(6 * v[1] + 6);
    limits.maxneg = static_cast<int32_t>(v[4] + 1);
    limits.maxpr = static_cast<int32_t>(8 * loads + 9);
    return true;
}

namespace {

// A section value of an element-parameter row that an element of the row cannot do
// without, with what the user has to enter: the value is never replaced by another,
// which would compute a different structure than the one entered.
Text missing_section_value_text(const SectionRow& row, int index, int32_t element, int32_t type) {
    static const char* const names[7] = {"QPARA", "Iyy", "ymax", "Izz", "zmax", "It", "Wt"};
    const std::string name = names[index];
    std::string german_what, english_what, german_why, english_why;
    if (index == 0) {
        german_what =
            "die Querschnittsflaeche QPARA (Flaeche eines Stabs oder Balkens, Dicke einer Scheibe oder Platte)";
        english_what = "the cross-section value QPARA (area of a bar or beam, thickness of a plane element or plate)";
        german_why = "ohne sie hat das Element weder Steifigkeit noch Masse";
        english_why = "without it the element has neither stiffness nor mass";
    } else if (index == 5) {
        german_what = "das Torsionstraegheitsmoment It";
        english_what = "the torsion constant It";
        german_why = "ohne es dreht ein Torsionsmoment den Balken ohne Widerstand";
        english_why = "without it a torque turns the beam without resistance";
    } else {
        german_what = "das Biegetraegheitsmoment " + name;
        english_what = "the second moment of area " + name;
        german_why = "ohne es biegt sich der Balken ohne Widerstand";
        english_why = "without it the beam bends without resistance";
    }
    char value[32];
    // The short form shows the value much as the user typed it: 0 stays "0" where std::to_string
    // would give "0.000000".
    std::snprintf(value, sizeof value, "%g", row.values[index]);
    const std::string first = std::to_string(row.first), last = std::to_string(row.last);
    const std::string e = std::to_string(element), t = std::to_string(type);
    return {"### vykelp.txt, Elemente " + first + " bis " + last + ": " + name + " = " + value + ", aber Element " + e +
                " (Typ " + t + ") braucht " + german_what + " groesser 0: " + german_why + "; " + name +
                " fuer diese Elemente eingeben",
            "### vykelp.txt, elements " + first + " to " + last + ": " + name + " = " + value + ", but element " + e +
                " (type " + t + ") needs " + english_what + " above 0: " + english_why + "; enter " + name +
                " for these elements"};
}

}  // namespace

// Finds the material row and, where the type needs one, the element-parameter row of each element,
// and gives elements with the same pair a common deck section. The options are emptied first and
// filled along the way, so after a false they are incomplete and must not be used.
bool assign_sections(const vykaexp::ExportModel& model, const std::vector<MaterialRow>& materials,
                     const std::vector<SectionRow>& sections, vykaexp::SolverDeckOptions& options, Text& error) {
    const int32_t count = model.header.element_count;
    options.materials.clear();
    options.sections.clear();
    // Elements count from 1, so place 0 is left unused at -1.
    options.element_section.assign(static_cast<std::size_t>(count) + 1, -1);
    for (const MaterialRow& row : materials) {
        // One deck material per row, in row order, even if two rows name the same file.
        // supports_and_masses uses a single index for the density here and for the file name in
        // the rows.
        options.materials.push_back(row.material);
    }

    // Per element the first row that holds it; rows may stand in any order.
    std::vector<int32_t> material_of(static_cast<std::size_t>(count) + 1, -1);
    for (std::size_t r = 0; r < materials.size(); ++r) {
        // Clipping keeps the element index inside the vector. With 10 elements, a row 0 to 50
        // covers 1 to 10, and a row 12 to 15 becomes 12 to 10, so its loop does not run.
        const int32_t first = materials[r].first < 1 ? 1 : materials[r].first;
        const int32_t last = materials[r].last > count ? count : materials[r].last;
        for (int32_t e = first; e <= last; ++e) {
            // An element already taken keeps its row: with rows 1 to 10 and 5 to 20, elements 5 to
            // 10 stay with the first and 11 to 20 go to the second.
            if (material_of[e] < 0) {
                material_of[e] = static_cast<int32_t>(r);
            }
        }
    }
    std::vector<int32_t> section_of(static_cast<std::size_t>(count) + 1, -1);
    for (std::size_t r = 0; r < sections.size(); ++r) {
        const int32_t first = sections[r].first < 1 ? 1 : sections[r].first;
        const int32_t last = sections[r].last > count ? count : sections[r].last;
        for (int32_t e = first; e <= last; ++e) {
            if (section_of[e] < 0) {
                section_of[e] = static_cast<int32_t>(r);
            }
        }
    }

    // One deck section per pair of material row and element-parameter row, and per
    // type where the type has a section card of its own.
    using Key = std::tuple<int32_t, int32_t, int32_t>;
    std::vector<Key> keys;
    for (int32_t e = 1; e <= count; ++e) {
        const int32_t m = material_of[e];
        if (m < 0) {
            error = {"### Element " + std::to_string(e) + " hat kein Material",
                     "### Element " + std::to_string(e) + " has no material"};
            return false;
        }
        // The law is tested per element, so a row with another law is refused only if some element
        // really uses it.
        if (materials[static_cast<std::size_t>(m)].law != 0) {
            error = {"### Element " + std::to_string(e) + ": nur das linear-elastische Materialgesetz 0 wird gerechnet",
                     "### Element " + std::to_string(e) + ": only the linear elastic material law 0 is computed"};
            return false;
        }
        const int32_t type = model.element_type[e];
        // Stays -1 for a type that needs no section value, even if a row covers the element; all
        // such elements of one material row then share one section with the value 0.
        int32_t s = -1;
        if (vykaexp::element_needs_section_value(type)) {
            s = section_of[e];
            if (s < 0) {
                error = {"### Element " + std::to_string(e) + " (Typ " + std::to_string(type) +
                             ") hat keinen Querschnittswert QPARA in vykelp.txt",
                         "### Element " + std::to_string(e) + " (type " + std::to_string(type) +
                             ") has no cross-section value QPARA in vykelp.txt"};
                return false;
            }
            const SectionRow& row = sections[static_cast<std::size_t>(s)];
            const int missing = vykaexp::missing_section_value(type, row.values);
            // A negative result means that nothing is missing; 0 is a real answer and stands for
            // QPARA.
            if (missing >= 0) {
                error = missing_section_value_text(row, missing, e, type);
                return false;
            }
        }
        // Beams and plates keep their own sections: their cards differ from those
        // of solids, trusses and plane elements.
        const bool own_card =
            vykaexp::is_beam_type(type) || vykaexp::is_shaft_type(type) || vykaexp::is_plate_type(type);
        // Type 0 in the key lets different types share a section. Two elements with material row 0
        // and parameter row 2 both get {0, 2, 0} if neither type has its own card; with own cards
        // their types keep them apart.
        const Key key{m, s, own_card ? type : 0};
        std::size_t index = 0;
        // Keys and options.sections grow together, so the place of a key is also the number of its
        // section. If elements 1, 2 and 3 use material rows 0, 1 and 0 and no parameter row, they
        // get sections 0, 1 and 0.
        while (index < keys.size() && keys[index] != key) {
            ++index;
        }
        if (index == keys.size()) {
            keys.push_back(key);
            vykaexp::DeckSection section;
            section.material = m;
            section.value = s < 0 ? 0.0 : sections[static_cast<std::size_t>(s)].values[0];
            if (own_card) {
                section.element_type = type;
                for (int k = 0; k < 7; ++k) {
                    // This relies on element_needs_section_value holding for each type with its
                    // own card: the row number s was then set above and is not -1.
                    section.values[k] = sections[static_cast<std::size_t>(s)].values[k];
                }
            }
            options.sections.push_back(section);
        }
        options.element_section[e] = static_cast<int32_t>(index);
    }
    return true;
}

}  // namespace vykr
