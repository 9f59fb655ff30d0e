#include "vykorvane/conditions/condition_commands.h"
#include "formats/element_types.h"

#include "formats/project_file_names.h"
#include "formats/structure_file.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/loadcase_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/options_settings.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/surface_model.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

int g_bc_element_family = 1;
int g_bc_kind = 0;
int g_bc_operation = 0;
int g_bc_force_distribution = 1;
int g_bc_purge = 0;
double g_bc_value = 0.0;
int g_bc_panel_open = flag_off;
int g_bc_pick_mode = 801;
std::vector<PickedFace> g_picked_faces;

ConditionModel current_condition_model() {
    ConditionModel m;
    const bool surface_drawn = g_surface_view_state == surface_view_surface;
    m.types = surface_drawn ? g_alt_element_types : g_element_types;
    m.connectivity_start = surface_drawn ? g_alt_connectivity_start : g_connectivity_start;
    m.element_count = surface_drawn ? g_alt_element_count : g_element_count;
    m.connectivity = g_connectivity;
    m.node_count = g_node_count;
    m.x = g_node_x;
    m.y = g_node_y;
    m.z = g_dimension == space_model ? g_node_z : nullptr;
    m.mid_side_nodes = g_flag_nodepick == flag_on;
    return m;
}

namespace {

void status(const std::string& text) { user_interface().push_status_text(text.c_str()); }

// Marks element `element` of the whole model in the element marks of the drawn set.
void mark_wrong_element(std::int32_t element) {
    for (std::int32_t k = 1; k <= g_element_count; ++k)
        if (drawn_element_owner(k) == element) g_element_selected[k - 1] = 1;
}

}  // namespace

int apply_conditions_to_structure() {
    const DimensionLimits& limits = allocated_limits();
    // The console names the count and the limit that would hold it before the box ends the program.
    if (!fits_limit(g_node_count, limits.MAXK)) {
        std::printf("%s",
                    in_language("\nQuelle der Meldung: rgb_apply_struktur, Zeile 277.",
                                "\nMessage sent by: rgb_apply_struktur, line 277."));
        std::printf(in_language("\nAnzahl nbk ist %ld. Bitte MAXK auf %ld erhoehen!",
                                "\nThe number nbk is %ld. Please raise MAXK to %ld !"),
                    static_cast<long>(g_node_count), static_cast<long>(g_node_count) + 3);
        std::fflush(stdout);
        report_memory_overflow(1);
    }
    const std::int32_t elements = std::max(g_element_count, g_alt_element_count);
    if (!fits_limit(elements, limits.MAXE)) {
        std::printf("%s",
                    in_language("\nQuelle der Meldung: rgb_apply_struktur, Zeile 291.",
                                "\nMessage sent by: rgb_apply_struktur, line 291."));
        std::printf(in_language("\nAnzahl nbe ist %ld. Bitte MAXE auf %ld erhoehen!",
                                "\nThe number nbe is %ld. Please raise MAXE to %ld !"),
                    static_cast<long>(elements), static_cast<long>(elements) + 3);
        std::fflush(stdout);
        report_memory_overflow(2);
    }
    const ConditionModel model = current_condition_model();
    init_condition_tables_whole_model(model.node_count, model.element_count);

    ConditionRequest request;
    request.family = g_bc_element_family;
    request.row = g_bc_kind;
    request.operation = g_bc_operation;
    request.distribution = g_bc_force_distribution;
    request.purge = g_bc_purge;
    request.value = g_bc_value;
    ConditionTables tables;
    tables.nodes = g_node_conditions;
    tables.elements = g_element_face_loads;
    tables.surface_load_flag = g_surface_load_flag;
    ApplyReport report;
    const int result = apply_condition(model, g_node_picked, request, tables, report);
    g_surface_load_flag = tables.surface_load_flag;
    if (request.purge >= 1 && request.purge <= 3) {
        if (report.pressures_purged) set_manage_value("IQFLAG", "0");
        return result;
    }
    g_bc_kind = report.code;
    g_picked_faces = report.faces;
    if (result == wrong_face_selection) {
        mark_wrong_element(report.wrong_element);
        status(wrong_selection_text(describe_wrong_selection(model, g_node_picked, report.wrong_element), is_german()));
        user_interface().redraw_main_view();
    } else if (result == face_slots_full) {
        mark_wrong_element(report.wrong_element);
        status(std::string(in_language("Element ", "Element ")) + std::to_string(report.wrong_element) +
               in_language(" traegt schon sechs Druckflaechen", " already carries six pressure faces"));
        user_interface().redraw_main_view();
    }
    if (result == applied) status(applied_condition_text(report, request.operation, is_german()));
    if (report.clamping_value_ignored) show_error_message(840);
    return result;
}

ConstraintBlock constraint_block_from_tables(const NodeConditionRecord* nodes, std::int32_t node_count,
                                             bool plane_model) {
    ConstraintBlock block;
    for (std::int32_t n = 1; n <= node_count; ++n) {
        const NodeConditionRecord& r = nodes[n];
        for (int dof = 1; dof <= 6; ++dof) {
            if (r.kind[dof] == 0) continue;
            ConstraintLine line;
            line.node = n;
            line.dof = written_dof(dof, plane_model);
            line.kind = r.kind[dof];
            line.value = r.value[dof];
            block.lines.push_back(line);
        }
    }
    return block;
}

SurfaceLoadBlock surface_block_from_tables(const ConditionModel& model, const ElementFaceLoadRecord* elements) {
    SurfaceLoadBlock block;
    for (std::int32_t e = 1; e <= model.element_count; ++e) {
        const int type = model.types[e];
        const ElementFaceLoadRecord& r = elements[e];
        const FaceSlotShape shape = face_slot_shape(type);
        const std::int32_t* flat = &r.face_nodes[0][0];
        for (int slot = 0; slot < 6; ++slot) {
            if (r.loaded[slot] != 1) continue;
            SurfaceLoadRow row;
            row.element = e;
            row.pressure = r.pressure[slot];
            // Plates and the 8-node shell write their own nodes, the others the face's.
            const int own = surface_row_layout(type).element_nodes ? element_node_count(type) : 0;
            if (own > 0) {
                for (int k = 0; k < own; ++k) row.nodes.push_back(model.connectivity[model.connectivity_start[e] + k]);
            } else {
                for (int k = 0; k < shape.stored; ++k) row.nodes.push_back(flat[slot * shape.stride + k]);
            }
            block.rows.push_back(row);
        }
    }
    return block;
}

void store_surface_rows(const ConditionModel& model, const SurfaceLoadBlock& block, NodeConditionRecord* nodes,
                        ElementFaceLoadRecord* elements) {
    for (const SurfaceLoadRow& row : block.rows) {
        if (row.element < 1 || row.element > model.element_count) continue;
        const FaceSlotShape shape = face_slot_shape(model.types[row.element]);
        if (!shape.stores) continue;
        ElementFaceLoadRecord& record = elements[row.element];
        int slot = 0;
        while (slot < 6 && record.loaded[slot] != 0) ++slot;
        if (slot == 6) continue;
        record.loaded[slot] = 1;
        record.pressure[slot] = row.pressure;
        std::int32_t* flat = &record.face_nodes[0][0];
        for (int k = 0; k < shape.stored && k < static_cast<int>(row.nodes.size()); ++k)
            flat[slot * shape.stride + k] = static_cast<std::int32_t>(row.nodes[static_cast<std::size_t>(k)]);
        for (long n : row.nodes) {
            if (n < 1 || n > model.node_count) continue;
            nodes[n].pressure_flag = 1;
            nodes[n].pressure = row.pressure;
        }
    }
}

namespace {

// `error`: why the write failed (an errno, ENOSPC on a full disk); 0 when not known.
std::string kept_message(const std::string& file, int error = 0) {
    return std::string(in_language("Kann ", "Cannot write ")) + file +
        in_language(" nicht schreiben, die alte Datei bleibt", ", the old file is kept") +
        (error != 0 ? " (" + error_reason(error) + ")" : std::string());
}

}  // namespace

ConditionFilesResult write_condition_blocks(const std::string& project_dir, int simulation_type, long load_case,
                                            const std::string& name, ConstraintBlock constraints,
                                            SurfaceLoadBlock surface_loads, const ConditionModel& model) {
    ConditionFilesResult result;
    const std::string constraints_path = project_dir + "/" + file_name::constraints;
    const std::string surface_path = project_dir + "/" + file_name::surface_loads;
    SurfaceLoadModel load_model;
    load_model.element_count = model.element_count;
    load_model.node_count = model.node_count;
    const std::int32_t* types = model.types;
    load_model.element_type = [types](long e) { return static_cast<int>(types[e]); };

    if (simulation_type != simulation_linear_strength) {
        constraints.has_header = false;
        Constraints file;
        file.blocks.push_back(constraints);
        result.constraints_written = write_constraints(constraints_path, file);
        if (!result.constraints_written) result.write_error = errno;
        surface_loads.load_case = 0;
        surface_loads.name.clear();
        SurfaceLoads loads;
        loads.blocks.push_back(surface_loads);
        result.surface_loads_written = write_surface_loads(surface_path, loads, load_model);
        if (!result.surface_loads_written && result.constraints_written) result.write_error = errno;
        result.surface_rows = !surface_loads.rows.empty();
    } else {
        // Constraints: the case's block is replaced; its mass flag and gravity stay.
        Constraints file;
        bool readable = true;
        if (platform::file_exists(constraints_path)) {
            ReadResult<Constraints> old = read_constraints(constraints_path);
            if (old)
                file = *old;
            else
                readable = false;
        }
        if (readable) {
            while (static_cast<long>(file.blocks.size()) < load_case) {
                ConstraintBlock empty;
                empty.has_header = true;
                empty.load_case = static_cast<long>(file.blocks.size()) + 1;
                empty.name = empty.load_case == load_case ? name : "";
                file.blocks.push_back(empty);
            }
            ConstraintBlock& block = file.blocks[static_cast<std::size_t>(load_case - 1)];
            block.has_header = true;
            block.load_case = load_case;
            if (!name.empty()) block.name = name;
            block.lines = constraints.lines;
            block.value_texts.clear();
            result.constraints_written = write_constraints(constraints_path, file);
            if (!result.constraints_written) result.write_error = errno;
        }
        // Surface loads: the block of the case is replaced or put in case order.
        SurfaceLoads loads;
        readable = true;
        if (platform::file_exists(surface_path)) {
            ReadResult<SurfaceLoads> old = read_surface_loads(surface_path, load_model);
            if (old)
                loads = *old;
            else
                readable = false;
        }
        if (readable) {
            surface_loads.load_case = load_case;
            surface_loads.name = name;
            auto at = std::find_if(loads.blocks.begin(), loads.blocks.end(),
                                   [&](const SurfaceLoadBlock& b) { return b.load_case >= load_case; });
            if (at != loads.blocks.end() && at->load_case == load_case) {
                if (surface_loads.name.empty()) surface_loads.name = at->name;
                *at = surface_loads;
            } else {
                loads.blocks.insert(at, surface_loads);
            }
            result.surface_loads_written = write_surface_loads(surface_path, loads, load_model);
            if (!result.surface_loads_written && result.constraints_written) result.write_error = errno;
            for (const SurfaceLoadBlock& b : loads.blocks) result.surface_rows = result.surface_rows || !b.rows.empty();
        }
    }
    if (!result.constraints_written)
        result.message = kept_message(file_name::constraints, result.write_error);
    else if (!result.surface_loads_written)
        result.message = kept_message(file_name::surface_loads, result.write_error);
    return result;
}

int write_constraint_files() {
    const ConditionModel model = current_condition_model();
    if (!fits_limit(model.node_count, allocated_limits().MAXK)) report_memory_overflow(1);
    if (!fits_limit(model.element_count, allocated_limits().MAXE)) report_memory_overflow(2);
    init_condition_tables_whole_model(model.node_count, model.element_count);
    const bool plane = is_plane_model(g_bc_element_family, model.types, model.element_count);
    ConstraintBlock constraints = constraint_block_from_tables(g_node_conditions, model.node_count, plane);
    SurfaceLoadBlock loads = surface_block_from_tables(model, g_element_face_loads);
    const long load_case = g_simulation_type == simulation_linear_strength ? std::max<long>(g_selected_loadcase, 1) : 1;
    const ConditionFilesResult written = write_condition_blocks(g_project_dir, g_simulation_type, load_case,
                                                                g_selected_loadcase_name, constraints, loads, model);
    if (g_load_case_line_counts && written.constraints_written && fits_limit(load_case, allocated_limits().MAXLASTF))
        g_load_case_line_counts[load_case] = static_cast<std::int32_t>(constraints.lines.size());
    if (!loads.rows.empty() || (written.surface_loads_written && written.surface_rows)) g_surface_load_flag = flag_on;
    if (g_surface_load_flag == flag_on) set_manage_value(" IQFLAG", "1");
    std::string message = written.message;
    errno = 0;  // a header it cannot change gives no reason of the system's
    if (written.surface_loads_written &&
        !set_structure_surface_load_flag(g_project_dir + "/" + file_name::structure, written.surface_rows ? 1 : 0) &&
        message.empty())
        message = kept_message(file_name::structure, errno);
    if (!message.empty()) status(message);
    return 0;
}
