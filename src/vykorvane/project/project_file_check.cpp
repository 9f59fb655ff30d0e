#include "vykorvane/project/project_file_check.h"

#include "formats/constraints_file.h"
#include "formats/management_file.h"
#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/project_file_names.h"
#include "formats/solver_parameters_file.h"
#include "formats/structure_file.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"

#include <optional>
#include <set>

namespace {

using Damage = std::optional<FormatError>;

template <class T>
Damage damage_of(const ReadResult<T>& read) {
    if (read) return std::nullopt;
    return read.error();
}

// The header as the solver sizes its model from it; the model's own read has
// already refused every other fault of the file.
Damage structure_header_damage(const std::string& path) {
    const ReadResult<StructureHeaderLine> read = read_whole_structure_header(path);
    if (!read) return read.error();
    return ::structure_header_damage(path, *read);
}

Damage management_damage(const std::string& path) {
    const ReadResult<ManagementFile> file = load_management_file(path);
    if (!file) return file.error();
    return management_file_damage(*file);
}

Damage solver_parameters_file_damage(const std::string& path) {
    const ReadResult<SolverParameters> parameters = read_solver_parameters(path);
    if (!parameters) return parameters.error();
    return solver_parameters_damage(path, *parameters);
}

// The load-case blocks against the LOADCASE of the management file; a management
// file without a readable count (named on its own) leaves the blocks unchecked.
Damage constraints_damage(const std::string& path, const std::string& management_path) {
    const ReadResult<Constraints> constraints = read_constraints(path);
    if (!constraints) return constraints.error();
    const ReadResult<ManagementFile> management = load_management_file(management_path);
    if (!management) return std::nullopt;
    const ReadResult<std::int32_t> load_cases = management_int(*management, "LOADCASE");
    if (!load_cases) return std::nullopt;
    return missing_load_cases(path, *constraints, *load_cases);
}

// A material file as the solver takes it: line 1 with a modulus and a ratio it can
// compute and no negative density.
Damage material_values_damage(const std::string& path) {
    const ReadResult<MaterialFile> file = read_material_file(path);
    if (!file) return file.error();
    double young = 0.0, poisson = 0.0, density = 0.0;
    if (!material_value(file->young, young) || !material_value(file->poisson, poisson))
        return FormatError{path, 1, "Young's modulus and Poisson ratio must be numbers"};
    if (!usable_elasticity(young, poisson))
        return FormatError{path, 1, "Young's modulus or Poisson ratio is out of range"};
    if (material_value(file->density, density) && density < 0.0) return FormatError{path, 1, "the density is negative"};
    if (!material_value(file->density, density) && !file->density.empty() && file->density != "--")
        return FormatError{path, 1, "the density \"" + file->density + "\" is no number"};
    return std::nullopt;
}

// "vykmat.txt" and the material files of its rows, each damaged file once; the rows'
// elements against the model's `element_count` when that is known (0 or more).
void add_material_damages(const std::string& folder, const std::string& path, long element_count,
                          std::vector<FormatError>& found) {
    const ReadResult<std::vector<MaterialRange>> ranges = read_material_ranges(path);
    if (!ranges) {
        found.push_back(ranges.error());
        return;
    }
    Damage assignment;
    if (element_count >= 0) assignment = material_range_beyond_model(path, *ranges, element_count);
    std::set<std::string> checked;
    std::vector<FormatError> materials;
    long line = 1;
    for (const MaterialRange& range : *ranges) {
        ++line;
        const std::string& name = range.material_file;
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
            if (!assignment)
                assignment = FormatError{path, line, "the material file " + name + " does not lie in the project"};
            continue;
        }
        const std::string material = platform::in_folder(folder, name);
        if (!platform::input_present(material)) {
            if (!assignment) assignment = FormatError{path, line, "the material file " + name + " is missing"};
            continue;
        }
        if (!checked.insert(name).second) continue;
        if (Damage damage = material_values_damage(material)) materials.push_back(*damage);
    }
    if (assignment) found.push_back(*assignment);
    found.insert(found.end(), materials.begin(), materials.end());
}

}  // namespace

std::vector<FormatError> damaged_project_files(const std::string& folder, const SurfaceLoadModel* loads_model) {
    std::vector<FormatError> found;
    // A name that is there but no regular file (a link to /dev/zero, a FIFO) is no
    // missing file: its reader refuses it, and the box names it with why.
    const auto present = [&](const char* name) {
        const std::string path = platform::in_folder(folder, name);
        return platform::input_present(path) ? std::optional<std::string>(path) : std::nullopt;
    };
    const auto add = [&](Damage damage) {
        if (damage) found.push_back(std::move(*damage));
    };
    if (const auto path = present(file_name::structure); path && loads_model) add(structure_header_damage(*path));
    if (const auto path = present(file_name::management)) add(management_damage(*path));
    if (const auto path = present(file_name::constraints))
        add(constraints_damage(*path, platform::in_folder(folder, file_name::management)));
    if (const auto path = present(file_name::solver_parameters)) add(solver_parameters_file_damage(*path));
    if (const auto path = present(file_name::surface_loads); path && loads_model)
        add(damage_of(read_surface_loads(*path, *loads_model)));
    if (const auto path = present(file_name::material_assignment))
        add_material_damages(folder, *path, loads_model ? loads_model->element_count : -1, found);
    return found;
}

std::vector<FormatError> damaged_open_project_files(const std::string& folder) {
    if (g_structure_loaded != flag_on || !g_element_types || !g_connectivity || !g_connectivity_start)
        return damaged_project_files(folder, nullptr);
    SurfaceLoadModel model;
    model.element_count = g_element_count;
    model.node_count = g_node_count;
    model.element_type = [](long e) { return static_cast<int>(g_element_types[e]); };
    model.element_nodes = [](long e) -> const std::int32_t* { return &g_connectivity[g_connectivity_start[e]]; };
    return damaged_project_files(folder, &model);
}
