#include "deck/model_readers.h"

#include "formats/dimension_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/constraints_file.h"
#include "formats/element_types.h"
#include "formats/management_file.h"
#include "formats/project_file_names.h"
#include "formats/solver_parameters_file.h"
#include "formats/surface_loads_file.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"

namespace vykaexp {

int read_export_limits(const std::string& folder, ExportLimits& limits, const ExportConsole& console) {
    const ReadResult<DimensionFile> file = load_dimension_file(platform::in_folder(folder, file_name::dimensions));
    if (!file) {
        const bool missing = file.error().line == 0;
        report_marker(console, missing ? "0\n" : "0a\n");
        return missing ? dyn_missing : dyn_unusable;
    }
    const DimensionLimits read = converter_limits(*file);
    limits.maxkoi = read.MAXKOI;
    limits.maxk = read.MAXK;
    limits.maxe = read.MAXE;
    limits.maxnfg = read.MAXNFG;
    limits.maxneg = read.MAXNEG;
    limits.maxpr = read.MAXPR;
    // The converter sizes its arrays from all six, MAXNFG and MAXPR included.
    if (limits.maxkoi <= 0 || limits.maxk <= 0 || limits.maxe <= 0 || limits.maxnfg <= 0 || limits.maxneg <= 0 ||
        limits.maxpr <= 0) {
        report_marker(console, "0b\n");
        return dyn_unusable;
    }
    return read_ok;
}

int allocate_export_model(ExportModel& model, const ExportConsole& console) {
    const ExportLimits& l = model.limits;
    const std::size_t nodes = static_cast<std::size_t>(l.maxk) + 1;
    const std::size_t elements = static_cast<std::size_t>(l.maxe) + 1;
    const std::size_t sets = static_cast<std::size_t>(l.maxneg) + 1;
    const std::size_t loads = static_cast<std::size_t>(l.maxpr) + 1;
    const std::size_t dofs = static_cast<std::size_t>(l.maxnfg) + 1;

    // The first twenty arrays report their position when they fail.
    const bool reported[] = {
        model.x.allocate(nodes),
        model.y.allocate(nodes),
        model.z.allocate(nodes),
        model.young.allocate(sets),
        model.poisson.allocate(sets),
        model.sixth_value.allocate(sets),
        model.connectivity.allocate(static_cast<std::size_t>(l.maxkoi) + 1),
        model.dof_count.allocate(nodes),
        model.first_dof.allocate(nodes),
        model.connectivity_start.allocate(elements),
        model.element_type.allocate(elements),
        model.set_first.allocate(sets),
        model.set_last.allocate(sets),
        model.intord.allocate(sets),
        model.set_values[0].allocate(sets),
        model.set_values[1].allocate(sets),
        model.set_values[2].allocate(sets),
        model.set_values[3].allocate(sets),
        model.set_values[4].allocate(sets),
        model.set_values[5].allocate(sets),
    };
    for (std::size_t i = 0; i < sizeof reported / sizeof reported[0]; ++i) {
        if (!reported[i]) {
            char marker[16];
            std::snprintf(marker, sizeof marker, "%zu\n", i + 1);
            report_marker(console, marker);
            return out_of_memory;
        }
    }
    const bool silent[] = {
        model.pressure.allocate(loads),
        model.tangential1.allocate(loads),
        model.tangential2.allocate(loads),
        model.load_element.allocate(loads),
        model.face_nodes.allocate(8 * (loads - 1) + 1),
        model.face_node_start.allocate(loads),
        model.dof_value.allocate(dofs),
        model.dof_state.allocate(dofs),
    };
    for (bool ok : silent) {
        if (!ok) {
            return out_of_memory;
        }
    }
    return read_ok;
}

int read_export_dimensions(const std::string& folder, ExportModel& model, const ExportConsole& console) {
    int result = read_export_limits(folder, model.limits, console);
    if (result != read_ok) {
        return result;
    }
    return allocate_export_model(model, console);
}

namespace {

// Fills the export model from the structure file's records, with the converter's
// own limit tests; `code` says why a read was stopped.
class ExportSink : public StructureSink {
public:
    explicit ExportSink(ExportModel& model) : model_(model) {}

    int code = read_ok;
    bool header_seen = false;

    bool on_header(const StructureHeader& header, int fields, std::optional<std::int32_t>) override {
        header_seen = true;
        const ExportLimits& l = model_.limits;
        // Values missing at the end of the line are 0; a header of fewer than five is
        // refused below, as the window and the solver refuse it.
        if (header.dimension != 2 && header.dimension != 3) {
            return stop(bad_dimension);
        }
        if (header.node_count < 0 || header.node_count > l.maxk) {
            return stop(too_many_nodes);
        }
        if (header.element_count < 0 || header.element_count > l.maxe) {
            return stop(too_many_elements);
        }
        if (header.dof_count > l.maxnfg) {
            return stop(too_many_dofs);
        }
        if (header.material_set_count < 0 || header.material_set_count > l.maxneg) {
            return stop(too_many_material_sets);
        }
        if (header.coordinate_flag != 0 && header.coordinate_flag != 1) {
            return stop(bad_coordinate_flag);
        }
        // Every other fault of the header, as the window and the solver name it.
        const std::string fault = structure_header_fault(header, fields);
        if (!fault.empty()) {
            model_.refused_input = FormatError{file_name::structure, 1, fault};
            return stop(bad_header_values);
        }
        model_.header = header;
        return true;
    }

    bool on_node(int32_t index, int32_t, int32_t dofs, double x, double y, double z) override {
        if (dofs < 0) {
            return stop(bad_node_line);
        }
        const int32_t i = index + 1;
        if (model_.header.coordinate_flag == 1) {
            cylindrical_to_cartesian(x, y);
        }
        model_.x[i] = x;
        model_.y[i] = y;
        model_.z[i] = model_.header.dimension == 3 ? z : 0.0;
        model_.dof_count[i] = dofs;
        // The DOF table holds MAXNFG entries; a node whose DOFs would pass its end
        // cannot be held.
        if (next_dof_ + dofs - 1 > model_.limits.maxnfg) {
            return stop(too_many_dofs);
        }
        model_.first_dof[i] = static_cast<int32_t>(next_dof_);
        next_dof_ += dofs;
        return true;
    }

    bool on_element_type(int32_t index, int32_t, int32_t type) override {
        if (static_cast<long>(start_) + element_node_count(type) > model_.limits.maxkoi) {
            return stop(connectivity_full);
        }
        model_.element_type[index + 1] = type;
        model_.connectivity_start[index + 1] = start_;
        return true;
    }

    bool on_element(int32_t, int32_t, int32_t, const int32_t* nodes, int count) override {
        for (int k = 0; k < count; ++k) {
            model_.connectivity[start_ + k] = nodes[k];
        }
        start_ += count;
        return true;
    }

    bool on_material_set(int32_t, const MaterialSetLine& line) override {
        lines_.push_back(line);
        return true;
    }

    // The material-set lines in the layout the header's flags choose.
    int take_material_sets() {
        const StructureHeader& h = model_.header;
        std::size_t at = 0;
        for (int32_t s = 1; s <= h.material_set_count; ++s) {
            if (h.beam_flag == 0 && h.force_3d_flag == 0) {
                if (!take_line(at++, s, 1)) {
                    return bad_material_line;
                }
            } else if (h.force_3d_flag != 0) {
                if (!take_line(at++, s, 2)) {
                    return bad_material_line;
                }
            }
            if (h.beam_flag == 1 && !take_line(at++, s, 7)) {
                return bad_material_line;
            }
        }
        return read_ok;
    }

private:
    bool stop(int why) {
        code = why;
        return false;
    }

    // One material-set line: first and last element, E, nu, INTORD, then `reals`
    // values; values a line lacks are 0.
    bool take_line(std::size_t at, int32_t s, int reals) {
        if (at >= lines_.size() || !lines_[at].has_last_element()) {
            return false;
        }
        const MaterialSetLine& line = lines_[at];
        model_.set_first[s] = line.first_element;
        model_.set_last[s] = line.last_element;
        model_.young[s] = line.young;
        model_.poisson[s] = line.poisson;
        model_.intord[s] = line.integration_order;
        model_.sixth_value[s] = line.more_value(0);
        for (int k = 0; k < 6; ++k) {
            model_.set_values[k][s] = k + 1 < reals ? line.more_value(static_cast<std::size_t>(k) + 1) : 0.0;
        }
        return true;
    }

    ExportModel& model_;
    long next_dof_ = 1;
    int32_t start_ = 1;
    std::vector<MaterialSetLine> lines_;
};

}  // namespace

int load_export_structure(const std::string& folder, ExportModel& model) {
    ExportSink sink(model);
    const StructureReadStatus status = read_structure_file(platform::in_folder(folder, file_name::structure), sink);
    switch (status.fault) {
    case StructureFault::none: return sink.take_material_sets();
    case StructureFault::stopped: return sink.code;
    case StructureFault::cannot_open: return structure_missing;
    case StructureFault::bad_header: return bad_dimension;
    case StructureFault::bad_node_line: return bad_node_line;
    case StructureFault::node_out_of_range: return bad_element_node;
    case StructureFault::bad_material_line: return bad_material_line;
    case StructureFault::unknown_element_type:
        // Without its node count the rest of the file cannot be read in step. The
        // element keeps its type, which the element-type check refuses; the
        // elements after it stay of type 0.
        return read_ok;
    case StructureFault::bad_element_line: break;
    }
    return bad_element_line;
}

namespace {

// A reader's error with the file by its bare name as the programs'
// messages name their inputs.
FormatError named_error(const FormatError& error) {
    const std::size_t slash = error.file.find_last_of('/');
    const std::string name = slash == std::string::npos ? error.file : error.file.substr(slash + 1);
    return FormatError{name, error.line, error.message};
}

}  // namespace

int load_export_constraints(const std::string& folder, ExportModel& model) {
    // Only the first load case reaches the deck.
    const ReadResult<Constraints> constraints =
        read_constraints(platform::in_folder(folder, file_name::constraints), 1);
    if (!constraints) {
        if (constraints.error().line > 0) model.refused_input = named_error(constraints.error());
        return constraints_unusable;
    }
    if (constraints->blocks.empty()) {
        return read_ok;
    }
    const ConstraintBlock& block = constraints->blocks.front();
    for (const ConstraintLine& line : block.lines) {
        // A node or DOF the structure does not have would land in another node's
        // entries or beyond the table.
        if (line.node > model.header.node_count || line.dof > model.dof_count[line.node]) {
            return constraints_unusable;
        }
    }
    // A force on a held DOF stays out: the support carries it.
    for (const ConstraintLine& line : dof_conditions(block).lines) {
        const int32_t g = model.first_dof[line.node] + line.dof - 1;
        model.dof_value[g] = line.value;
        model.dof_state[g] = line.kind == 1 ? dof_force : dof_displacement;
    }
    return read_ok;
}

namespace {

// True when the row's nodes are the nodes of one face or edge of its element, in
// any order; a row of another element's nodes would load a face that is not there.
bool row_names_a_face(const ExportModel& model, int32_t element, const SurfaceLoadRow& row) {
    const std::vector<ElementFace>& faces = element_faces(model.element_type[element]);
    if (faces.empty()) {
        return true;
    }
    std::vector<long> wanted(row.nodes);
    std::sort(wanted.begin(), wanted.end());
    for (const ElementFace& face : faces) {
        if (face.nodes.size() != wanted.size()) {
            continue;
        }
        std::vector<long> have;
        for (int position : face.nodes) {
            have.push_back(model.element_node(element, position + 1));
        }
        std::sort(have.begin(), have.end());
        if (have == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace

int load_export_surface_loads(const std::string& folder, ExportModel& model, const ExportConsole& console) {
    const std::string path = platform::in_folder(folder, file_name::surface_loads);
    if (!platform::input_present(path)) {
        report_marker(console, "i5_0\n");
        return surface_loads_unusable;
    }
    SurfaceLoadModel rows_model;
    rows_model.element_count = model.header.element_count;
    rows_model.node_count = model.header.node_count;
    rows_model.element_type = [&model](long element) { return static_cast<int>(model.element_type[element]); };
    // Only the first load case reaches the deck.
    ReadResult<SurfaceLoads> loads = read_surface_loads(path, rows_model, 1);
    if (!loads) {
        if (loads.error().line > 0) model.refused_input = named_error(loads.error());
        report_refused_input(console, path, file_name::surface_loads);
        return surface_loads_unusable;
    }
    model.load_count = 0;
    if (loads->blocks.empty() || loads->blocks.front().rows.empty()) {
        return read_ok;
    }
    const std::vector<SurfaceLoadRow>& rows = loads->blocks.front().rows;
    if (static_cast<long>(rows.size()) > model.limits.maxpr) {
        return too_many_face_nodes;
    }
    int32_t next_start = 1;
    for (int32_t i = 1; i <= static_cast<int32_t>(rows.size()); ++i) {
        const SurfaceLoadRow& row = rows[static_cast<std::size_t>(i - 1)];
        const int32_t element = static_cast<int32_t>(row.element);
        const int32_t type = model.element_type[element];
        model.load_element[i] = element;
        model.pressure[i] = row.pressure;
        model.tangential1[i] = row.tangential1;
        model.tangential2[i] = row.tangential2;
        model.face_node_start[i] = 0;

        // Plates are loaded whole: their rows name the element's own nodes.
        const SurfaceRowLayout layout = surface_row_layout(type);
        const int nodes = layout.element_nodes ? 0 : layout.node_count;
        if (nodes > 0) {
            if (!row_names_a_face(model, element, row)) {
                // The header is the file's first line; the rows follow it.
                char text[200];
                std::snprintf(text, sizeof text,
                              said("vyki5.txt, Zeile %ld: die Knoten sind keine Seite des Elements %ld\n",
                                   "vyki5.txt, line %ld: the nodes are no face of element %ld\n"),
                              static_cast<long>(i) + 1, row.element);
                report_text(console, text);
                return surface_loads_unusable;
            }
            if (static_cast<long>(next_start) + nodes > model.limits.maxpr) {
                if (type == tetrahedron4) {
                    report_marker(console, "i5_1\n");
                }
                return too_many_face_nodes;
            }
            for (int k = 0; k < nodes; ++k) {
                model.face_nodes[next_start + k] = static_cast<int32_t>(row.nodes[static_cast<std::size_t>(k)]);
            }
            model.face_node_start[i] = next_start;
            next_start += nodes;
        }
        model.load_count = i;
    }
    return read_ok;
}

bool read_solver_integration_order(const std::string& folder, ExportModel& model) {
    model.solver_integration_order = -1;
    model.integration_order_file = nullptr;
    int32_t order = -1;
    const char* file = nullptr;
    const std::string parameters_path = platform::in_folder(folder, file_name::solver_parameters);
    const std::string management_path = platform::in_folder(folder, file_name::management);
    // A file that stands there is read as the solver reads it, or refused: an empty or
    // spoilt one is no missing one, whose order the deck would silently replace. Of
    // its values the deck takes the order alone.
    if (platform::input_present(parameters_path)) {
        const ReadResult<SolverParameters> parameters = read_solver_parameters(parameters_path);
        if (!parameters) {
            model.refused_input = named_error(parameters.error());
            return false;
        }
        order = parameters->integration_order;
        file = file_name::solver_parameters;
    } else if (platform::input_present(management_path)) {
        const ReadResult<ManagementFile> manage = load_management_file(management_path);
        if (!manage) {
            model.refused_input = named_error(manage.error());
            return false;
        }
        const ReadResult<int32_t> ninto = management_int(*manage, "NINTO");
        if (ninto) {
            order = *ninto;
            file = file_name::management;
        } else if (management_value(*manage, "NINTO")) {
            model.refused_input = named_error(ninto.error());
            return false;
        }
    }
    // An order the solver page never offers is refused where the file names it.
    if (order >= 0 && !is_stress_integration_order(order)) {
        const std::string path = file == file_name::management ? management_path : parameters_path;
        long line = 1;
        if (file == file_name::management) {
            const ReadResult<ManagementFile> manage = load_management_file(management_path);
            if (manage)
                for (std::size_t i = 1; i < manage->lines.size(); ++i)
                    if (is_management_key_line(manage->lines[i], "NINTO")) {
                        line = static_cast<long>(i) + 1;
                        break;
                    }
        }
        model.refused_input = named_error(FormatError{path, line, integration_order_fault(order)});
        return false;
    }
    // The solver refuses a negative order; the deck takes the group lines' then.
    if (order >= 0) {
        model.solver_integration_order = order;
        model.integration_order_file = file;
    }
    return true;
}

}  // namespace vykaexp
