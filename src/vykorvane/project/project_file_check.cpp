#include "vykorvane/project/project_file_check.h"

#include "formats/constraints_file.h"
#include "formats/management_file.h"
#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/project_file_names.h"
#include "formats/solver_parameters_file.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"

namespace {

// A key that stands in the management file must hold a value of its kind.
std::optional<FormatError> management_damage(const std::string& path) {
    const ReadResult<ManagementFile> file = load_management_file(path);
    if (!file) return file.error();
    static const char* const whole_numbers[] = {"SIMCASE",    "NEG",     "IHFLAG",  "IQFLAG", "LOADCASE",
                                                "LOADSELECT", "LOADADD", "ICFLAG",  "MFLAG",  "MAXIT",
                                                "ICORE",      "OOCFLAG", "DUMPMAX", "NINTO",  "ISFLAG"};
    static const char* const numbers[] = {"EPS", "RALPHA", "ROMEGA"};
    for (const char* key : whole_numbers) {
        if (!management_value(*file, key)) continue;
        const ReadResult<std::int32_t> value = management_int(*file, key);
        if (!value) return value.error();
    }
    for (const char* key : numbers) {
        if (!management_value(*file, key)) continue;
        const ReadResult<double> value = management_double(*file, key);
        if (!value) return value.error();
    }
    return std::nullopt;
}

template <class T>
std::optional<FormatError> damage_of(const ReadResult<T>& read) {
    if (read) return std::nullopt;
    return read.error();
}

}  // namespace

std::optional<FormatError> first_damaged_project_file(const std::string& folder, const SurfaceLoadModel* loads_model) {
    // A name that is there but no regular file (a link to /dev/zero, a FIFO) is no
    // missing file: its reader refuses it, and the box names it with why.
    const auto present = [&](const char* name) {
        const std::string path = platform::in_folder(folder, name);
        return platform::input_present(path) ? std::optional<std::string>(path) : std::nullopt;
    };
    if (const auto path = present(file_name::management))
        if (auto damage = management_damage(*path)) return damage;
    if (const auto path = present(file_name::constraints))
        if (auto damage = damage_of(read_constraints(*path))) return damage;
    if (const auto path = present(file_name::solver_parameters))
        if (auto damage = damage_of(read_solver_parameters(*path))) return damage;
    if (const auto path = present(file_name::surface_loads); path && loads_model)
        if (auto damage = damage_of(read_surface_loads(*path, *loads_model))) return damage;
    if (const auto path = present(file_name::material_assignment)) {
        const ReadResult<MaterialAssignmentFile> assignment = read_material_assignment_file(*path);
        if (!assignment) return assignment.error();
        for (const MaterialAssignmentLine& line : assignment->lines) {
            // A name that leaves the folder is the solver's to refuse, not read here.
            if (line.material_file.find('/') != std::string::npos) continue;
            const std::string material = platform::in_folder(folder, line.material_file);
            if (!platform::input_present(material)) continue;
            if (auto damage = damage_of(read_material_file(material))) return damage;
        }
    }
    return std::nullopt;
}
