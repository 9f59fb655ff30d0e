#include "vykorvane/conditions/condition_commands.h"

#include "formats/project_file_names.h"
#include "formats/reader_stream.h"
#include "formats/structure_file.h"
#include "platform/file_commands.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/node_selection.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/surface_adjacency.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/view/view_state_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

void clear_picking() {
    std::fill(g_node_picked, g_node_picked + std::max(g_node_count, 0), 0);
    std::fill(g_element_selected, g_element_selected + std::max(g_element_count, 0), 0);
}

// The view after a change: the conditions as edited, drawn over the mesh.
void show_condition_view() {
    g_display_mode = g_surface_extracted == flag_on ? display_hidden_line : display_wire_frame;
    g_constraints_shown = constraints_shown;
    g_constraint_filter = constraint_filter_all;
}

// The same with the tables as they stand taken for read: the symbols are drawn from
// them, not from the files.
void show_edited_conditions() {
    show_condition_view();
    g_constraints_state = constraints_loaded;
    g_surface_loads_state = surface_loads_loaded;
}

// The node faces of the outer surface, which the angle search and the face tests walk,
// once per model.
void know_node_faces() {
    if (g_constraints_started != flag_off) return;
    clear_node_face_adjacency();
    build_node_face_adjacency();
    g_constraints_started = flag_on;
}

// The whole model's element types, which the surface-load rows are read with.
SurfaceLoadModel surface_load_model(const ConditionModel& m) {
    SurfaceLoadModel model;
    model.element_count = m.element_count;
    model.node_count = m.node_count;
    const std::int32_t* types = m.types;
    model.element_type = [types](long e) { return static_cast<int>(types[e]); };
    return model;
}

// The case the conditions of the open project belong to: the chosen one in a linear
// strength analysis (the first while none is chosen), else the only one.
long chosen_case_number() {
    return g_simulation_type == simulation_linear_strength ? std::max<long>(g_selected_loadcase, 1) : 1;
}

// Puts `request` on the selection with the tables made for the whole model; the
// console names a count beyond its limit before the box ends the program.
int run_condition(const ConditionRequest& request) {
    const DimensionLimits& limits = allocated_limits();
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

}  // namespace

// --- the condition panel ---

ConditionPanelGate condition_panel_gate() {
    if (g_structure_loaded != flag_on) return ConditionPanelGate::no_mesh;
    if (g_simulation_type == simulation_linear_strength && g_loadcase_count == 0)
        return ConditionPanelGate::first_case_needed;
    if (g_simulation_type == simulation_linear_strength && g_selected_loadcase == no_loadcase_chosen)
        return ConditionPanelGate::no_case_chosen;
    if (g_loadcase_count > 1) return ConditionPanelGate::several_cases;
    return ConditionPanelGate::open;
}

ConditionKindList begin_condition_editing() {
    ConditionKindList list;
    list.angle_search = g_surface_view_state == surface_view_surface;
    g_picked_faces.clear();
    g_display_mode = display_picking;
    g_constraint_filter = constraint_filter_all;
    clear_picking();

    const ConditionModel model = current_condition_model();
    if (!fits_limit(model.element_count, allocated_limits().MAXE)) report_memory_overflow(2);
    g_bc_element_family = condition_family(model.types, model.element_count);
    list.family = g_bc_element_family;
    // The mix is that of the types, not of the list: a frame of beams and shafts takes
    // the beam list but still holds two types.
    g_element_mix_state = elements_of_one_type;
    for (std::int32_t e = 2; e <= model.element_count; ++e)
        if (model.types[e] != model.types[1]) g_element_mix_state = elements_of_mixed_types;
    list.first_type = model.element_count >= 1 ? model.types[1] : 0;

    know_node_faces();
    // The case's conditions as saved: what Apply adds to and Save writes back.
    load_chosen_case_conditions();
    g_constraints_shown = constraints_shown;
    clear_picking();
    return list;
}

void load_chosen_case_conditions() {
    mark_loadcase_data_stale();
    const ResultContext context = current_result_context();
    {
        ReaderStream file(g_constraints_file, g_project_paths[path_constraints], "r");
        if (file.is_open()) read_loadcase_constraints(context);
    }
    init_condition_tables_whole_model(g_node_count, current_condition_model().element_count);
    // The view's own reader: the panel edits what the view draws.
    {
        ReaderStream file(g_surface_loads_file, g_project_paths[path_surface_loads], "r");
        if (file.is_open()) read_surface_loads_for_display(context);
    }
    g_loadcase_constraints_read = flag_on;
    g_surface_loads_read = flag_on;
    g_constraints_state = constraints_loaded;
    g_surface_loads_state = surface_loads_loaded;
}

int apply_conditions_to_structure(ConditionRequest request, std::optional<std::int32_t> typed_node) {
    request.family = g_bc_element_family;
    g_bc_kind = request.row;
    g_bc_operation = request.operation;
    g_bc_force_distribution = request.distribution;
    g_bc_purge = request.purge;
    g_bc_value = request.value;
    if (typed_node) {
        if (*typed_node < 1 || *typed_node > g_node_count) return typed_node_not_in_model;
        g_node_picked[*typed_node - 1] = 1;
    }
    const int result = run_condition(request);
    switch (result) {
    case nothing_selected:
    case pressure_needs_face:
    case pressure_on_single_node:
    case pressure_on_plane_face: g_picked_faces.clear(); break;
    // The element stays marked for the user to pick again.
    case wrong_face_selection:
    case face_slots_full: g_element_selection_active = flag_on; break;
    default: show_edited_conditions(); break;
    }
    return result;
}

int apply_conditions_to_structure() {
    ConditionRequest request;
    request.family = g_bc_element_family;
    request.row = g_bc_kind;
    request.operation = g_bc_operation;
    request.distribution = g_bc_force_distribution;
    request.purge = g_bc_purge;
    request.value = g_bc_value;
    return run_condition(request);
}

namespace {

// The blocks Save writes: the tables of the whole model.
struct TableBlocks {
    ConstraintBlock constraints;
    SurfaceLoadBlock loads;
};
TableBlocks blocks_from_tables(const ConditionModel& model) {
    if (!fits_limit(model.node_count, allocated_limits().MAXK)) report_memory_overflow(1);
    if (!fits_limit(model.element_count, allocated_limits().MAXE)) report_memory_overflow(2);
    init_condition_tables_whole_model(model.node_count, model.element_count);
    const bool plane = is_plane_model(g_bc_element_family, model.types, model.element_count);
    return {constraint_block_from_tables(g_node_conditions, model.node_count, plane),
            surface_block_from_tables(model, g_element_face_loads)};
}

// Writes the tables as load case `load_case`; true when both files hold them.
bool write_case_files(const std::string& project_dir, long load_case, const std::string& name) {
    const ConditionModel model = current_condition_model();
    const TableBlocks blocks = blocks_from_tables(model);
    const ConstraintBlock& constraints = blocks.constraints;
    const SurfaceLoadBlock& loads = blocks.loads;
    const ConditionFilesResult written =
        write_condition_blocks(project_dir, g_simulation_type, load_case, name, constraints, loads, model);
    if (g_load_case_line_counts && written.constraints_written && fits_limit(load_case, allocated_limits().MAXLASTF))
        g_load_case_line_counts[load_case] = static_cast<std::int32_t>(constraints.lines.size());
    if (!loads.rows.empty() || (written.surface_loads_written && written.surface_rows)) g_surface_load_flag = flag_on;
    if (g_surface_load_flag == flag_on) set_manage_value(" IQFLAG", "1");
    std::string message = written.message;
    errno = 0;  // a header it cannot change gives no reason of the system's
    if (written.surface_loads_written &&
        !set_structure_surface_load_flag(project_dir + "/" + file_name::structure, written.surface_rows ? 1 : 0) &&
        message.empty())
        message = kept_file_message(file_name::structure, errno);
    if (!message.empty()) status(message);
    return written.constraints_written && written.surface_loads_written;
}

// A case chosen again in the list is read before Save looks at the tables, whether or
// not the view has drawn it yet: Save writes what the files hold plus the edits.
void read_case_unless_read() {
    if (g_condition_tables_state == condition_tables_reset) load_chosen_case_conditions();
}

bool no_case_chosen() {
    return g_simulation_type == simulation_linear_strength && g_selected_loadcase == no_loadcase_chosen;
}

}  // namespace

int write_constraint_files(const std::string& project_dir, long load_case, const std::string& name) {
    write_case_files(project_dir, load_case, name);
    return 0;
}

int write_constraint_files() {
    return write_constraint_files(g_project_dir, chosen_case_number(), g_selected_loadcase_name);
}

std::string condition_save_question() {
    if (no_case_chosen()) return std::string();
    read_case_unless_read();
    const ConditionModel model = current_condition_model();
    const TableBlocks blocks = blocks_from_tables(model);
    if (!blocks.constraints.lines.empty() || !blocks.loads.rows.empty()) return std::string();
    const long load_case = chosen_case_number();
    const SavedCaseConditions saved = saved_case_conditions(g_project_dir, g_simulation_type, load_case, model);
    if (saved.constraint_lines == 0 && saved.surface_rows == 0) return std::string();
    std::string which;
    if (g_simulation_type == simulation_linear_strength) {
        which = std::string(in_language("von Lastfall ", "of load case ")) + std::to_string(load_case);
        if (!g_selected_loadcase_name.empty()) which += " \"" + g_selected_loadcase_name + "\"";
    } else {
        which = in_language("des Modells", "of the model");
    }
    return std::string(in_language("Speichern entfernt alle Randbedingungen ", "Save removes every condition ")) +
        which + " (" + std::to_string(saved.constraint_lines) +
        in_language(" Randbedingungszeilen, ", " constraint lines, ") + std::to_string(saved.surface_rows) +
        in_language(" Druckzeilen). Trotzdem speichern?", " pressure rows). Save all the same?");
}

ConditionSave save_condition_panel(int kind_row, int operation) {
    g_bc_kind = kind_row;
    g_bc_operation = operation;
    // The "--" row of the list chooses no case: there is no case to write.
    if (no_case_chosen()) {
        status(in_language("Kein Lastfall ausgewaehlt", "No load choosen"));
        return ConditionSave::no_case_chosen;
    }
    read_case_unless_read();
    if (!write_case_files(g_project_dir, chosen_case_number(), g_selected_loadcase_name))
        return ConditionSave::not_written;
    // The panel closes: the status bar says that what it held is in the files.
    status(std::string(in_language("Randbedingungen von Lastfall ", "Constraints of load case ")) +
           std::to_string(chosen_case_number()) + in_language(" gespeichert", " saved"));
    // The view draws the case as the files now hold it.
    mark_loadcase_data_stale();
    show_condition_view();
    g_bc_panel_open = flag_off;
    return ConditionSave::saved;
}

void drop_condition_changes() {
    g_bc_value = 0.0;
    // The tables are read from the files again before they are drawn.
    mark_loadcase_data_stale();
    g_constraints_shown = constraints_shown;
    g_constraint_filter = constraint_filter_all;
    g_bc_panel_open = flag_off;
}

bool switch_condition_view() {
    if (g_display_mode == display_hidden_line || g_display_mode == display_wire_frame) {
        g_display_mode = display_picking;
        return true;
    }
    show_condition_view();
    g_constraints_state = constraints_loaded;
    return false;
}

void unselect_condition_nodes() {
    clear_node_selection();
    g_element_selection_active = flag_off;
}

// --- the thermal panel ---

void begin_thermal_editing() {
    g_bc_panel_open = flag_on;
    g_display_mode = display_picking;
    g_constraint_filter = constraint_filter_all;
    g_bc_pick_mode = 801;
    g_constraints_shown = constraints_shown;
    g_constraints_state = constraints_stale;
    g_surface_loads_state = surface_loads_stale;
    init_condition_tables_whole_model(g_node_count, current_condition_model().element_count);
    std::fill(g_node_picked, g_node_picked + std::max(g_node_count, 0), 0);
    know_node_faces();
}

void forget_thermal_panel() { g_bc_panel_open = flag_off; }

int apply_thermal_request(const ThermalRequest& request) {
    apply_thermal_conditions(request);
    show_edited_conditions();
    return 0;
}

ThermalSave save_thermal_conditions() {
    ThermalSave save;
    save.written = write_thermal_condition_file(project_file(file_name::thermal_conditions));
    if (save.written)
        // The temperature page reads the conditions again at its next pass, so that it
        // shows what was saved rather than what it read when the panel opened.
        g_bc_pick_mode = 801;
    else
        save.error = errno;
    show_edited_conditions();
    return save;
}

void end_thermal_editing() {
    g_display_mode = display_shaded;
    g_constraints_shown = constraints_hidden;
    g_constraint_filter = constraint_filter_all;
    g_constraints_state = constraints_stale;
    g_surface_loads_state = surface_loads_stale;
    g_bc_panel_open = flag_off;
}

// --- load cases ---

LoadcaseList read_loadcase_list() {
    LoadcaseList list;
    if (!platform::file_exists(g_project_paths[path_constraints])) {
        set_manage_value("LOADCASE", "0");
        g_loadcase_count = 0;
    }
    // The rows are those of the result list: one reader of the keys and the headers.
    list.result = result_loadcase_rows(g_simulation_type, list.rows, list.load_select);
    if (list.result == 1) toggle_constraint_symbols();
    if (list.result == 0) g_loadcase_count = static_cast<std::int32_t>(list.rows.size());
    return list;
}

bool choose_loadcase(const std::string& row_label, const std::string& name, bool result_list) {
    g_selected_loadcase_name = name;
    if (!row_label.empty() && row_label[0] == '-') {
        // The "--" row: no case, no symbols.
        g_selected_loadcase = no_loadcase_chosen;
        mark_loadcase_data_stale();
        g_constraints_shown = constraints_hidden;
        return false;
    }
    // The largest number whose digits stand in the row's text is the row's number,
    // so row 12 is not taken for 1 or 2.
    for (std::int32_t i = 1; i <= g_loadcase_count; ++i)
        if (row_label.find(std::to_string(i)) != std::string::npos) g_selected_loadcase = i;
    mark_loadcase_data_stale();
    if (result_list) {
        g_gauss_stresses_state = gauss_stresses_stale;
    } else {
        g_constraints_shown = constraints_shown;
        g_combination_display = flag_off;
    }
    return true;
}

LoadcaseChoice current_loadcase_choice() { return {g_selected_loadcase, g_selected_combination}; }

void restore_loadcase_choice(const LoadcaseChoice& choice) {
    g_selected_loadcase = choice.load_case;
    g_selected_combination = choice.combination;
}

std::string chosen_loadcase_file_name() {
    std::vector<LoadCaseHeaderInfo> headers;
    if (g_selected_loadcase >= 1 &&
        read_loadcase_headers(g_project_paths[path_constraints], g_selected_loadcase, headers) &&
        static_cast<long>(headers.size()) >= g_selected_loadcase)
        return headers[static_cast<std::size_t>(g_selected_loadcase - 1)].name;
    return std::string();
}

LoadcaseEdit add_loadcase(const std::string& typed_name) {
    const std::string name = loadcase_name(typed_name, is_german());
    const LoadcaseEdit edit =
        append_loadcase(g_project_dir, g_loadcase_count, name, surface_load_model(current_condition_model()));
    if (!edit.done) return edit;
    ++g_loadcase_count;
    set_manage_value("  LOADCASE", std::to_string(g_loadcase_count));
    // The first case is the one the user works on next: the constraints panel opens on
    // it without a list to choose from.
    if (g_loadcase_count == 1) {
        g_selected_loadcase = 1;
        g_selected_loadcase_name = name;
        mark_loadcase_data_stale();
    }
    return edit;
}

LoadcaseEdit rename_chosen_loadcase(const std::string& typed_name) {
    return rename_loadcase(g_project_dir, g_selected_loadcase, loadcase_name(typed_name, is_german()),
                           surface_load_model(current_condition_model()));
}

LoadcaseEdit remove_chosen_loadcase() {
    const ConditionModel model = current_condition_model();
    const LoadcaseEdit edit = remove_loadcase_blocks(g_project_dir, g_selected_loadcase, surface_load_model(model));
    if (!edit.done) return edit;
    g_condition_tables_state = condition_tables_reset;
    init_condition_tables_whole_model(g_node_count, model.element_count);
    mark_loadcase_data_stale();
    g_loadcase_count = g_loadcase_count > 0 ? g_loadcase_count - 1 : 0;
    set_manage_value("LOADCASE", std::to_string(g_loadcase_count));
    g_selected_loadcase = no_loadcase_chosen;
    return edit;
}

// --- combinations ---

void begin_combination_editing() { g_combination_count = 0; }

LoadCaseCombinations project_combinations() {
    if (g_combination_count == 0) {
        std::string value;
        if (get_manage_value("LOADSELECT", value) == 0) g_combination_count = std::atoi(value.c_str());
    }
    if (!fits_limit(g_combination_count, allocated_limits().MAXLASTF)) report_memory_overflow(12);
    return read_combinations(g_project_dir, g_combination_count);
}

void choose_combination(const std::string& row_label) {
    for (std::int32_t i = 1; i <= g_combination_count; ++i)
        if (row_label.find(std::to_string(i)) != std::string::npos) g_selected_combination = i;
    mark_loadcase_data_stale();
    if (g_constraints_shown == constraints_hidden) g_constraints_shown = constraints_shown;
    g_combination_display = flag_on;
}

LoadcaseEdit add_combination() {
    const LoadcaseEdit edit = new_combination(g_project_dir, g_combination_count);
    if (!edit.done) return edit;
    ++g_combination_count;
    set_manage_value("LOADSELECT", std::to_string(g_combination_count));
    return edit;
}

LoadcaseEdit remove_chosen_combination() {
    const LoadcaseEdit edit = delete_combination(g_project_dir, g_combination_count, g_selected_combination);
    if (!edit.done) return edit;
    g_combination_count = g_combination_count > 0 ? g_combination_count - 1 : 0;
    set_manage_value("LOADSELECT", std::to_string(g_combination_count));
    // The numbers moved up: no combination is chosen any more.
    g_selected_combination = no_combination_chosen;
    g_combination_display = flag_off;
    return edit;
}

LoadcaseEdit add_chosen_case_to_combination() {
    if (!fits_limit(g_selected_combination, allocated_limits().MAXLASTF)) report_memory_overflow(12);
    return add_case_to_combination(g_project_dir, g_combination_count, g_selected_combination, g_selected_loadcase);
}

LoadcaseEdit remove_chosen_case_from_combination() {
    return remove_case_from_combination(g_project_dir, g_combination_count, g_selected_combination,
                                        g_selected_loadcase);
}

void keep_combination_count() { set_manage_value("  LOADSELECT", std::to_string(g_combination_count)); }
