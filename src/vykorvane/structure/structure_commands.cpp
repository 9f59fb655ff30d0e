#include "vykorvane/structure/structure_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "formats/project_file_names.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/view/node_picking.h"
#include "vykorvane/view/surface_model.h"

int g_creation_panel_open = flag_off;

namespace {

CreationLimits limits() {
    const DimensionLimits& l = allocated_limits();
    return CreationLimits{l.MAXSTRUGEOELE, l.MAXK, l.MAXE, l.MAXKOI};
}

CreationModel model() {
    CreationModel m;
    m.x = g_node_x, m.y = g_node_y, m.z = g_node_z;
    m.element_types = g_element_types;
    m.connectivity_start = g_connectivity_start;
    m.connectivity = g_connectivity;
    m.node_count = &g_node_count;
    m.element_count = &g_element_count;
    m.dimension = g_dimension;
    return m;
}

// The drawn model follows the tables; the pick pass offers nodes 1 to next - 1.
void mirror() {
    StructureCreation& creation = structure_creation();
    const CreationOutcome outcome = mirror_creation(creation, limits(), model());
    if (outcome.overflow) report_memory_overflow(outcome.overflow);
    g_created_next_node = static_cast<int>(creation.nodes.size()) + 1;
    g_element_types[0] = node_creation_marker;
}

void clear_selection_bytes() {
    const long count = std::max<long>(g_node_count, static_cast<long>(structure_creation().nodes.size()));
    const long room = allocated_limits().MAXK;
    if (g_node_picked) std::memset(g_node_picked, 0, static_cast<std::size_t>(std::min(count + 1, room)));
}

void show_picking() { g_display_mode = display_picking; }

// A node change moves the model: its extent is computed anew.
void after_node_change() {
    mirror();
    g_view_draw_state = view_model_loaded;
    g_extent_state = extent_to_compute;
    show_picking();
}

void after_element_change() {
    mirror();
    clear_selection_bytes();
    show_picking();
}

std::int32_t highest_created_node() {
    const std::size_t count = structure_creation().nodes.size();
    return g_node_picked ? highest_selected_node(g_node_picked, count) : 0;
}

ElementParameterFiles parameter_files() {
    ElementParameterFiles f;
    f.project_file = project_file(file_name::element_parameters);
    return f;
}

// The rows the page shows: the count is what the rest of the program asks.
void keep_row_count(const ElementParameterChange& change) {
    if (change.done) g_element_parameter_row_count = static_cast<int>(change.rows.size());
}

}  // namespace

// --- the creation ---

CreationOutcome begin_creation() {
    load_project_structure();
    StructureCreation& creation = structure_creation();
    CreationOutcome outcome;
    if (g_structure_loaded == flag_on) {
        outcome = load_creation(model(), limits(), creation);
        if (!outcome.done) return outcome;
    } else {
        // A project without a structure file, or one closed since: start afresh but
        // keep the type chosen last.
        const int choice = creation.type_choice;
        if (static_cast<std::size_t>(g_created_next_node) != creation.nodes.size() + 1) creation = StructureCreation{};
        creation.elements.clear();
        creation.type_choice = choice;
        outcome.done = true;
    }
    g_created_next_node = static_cast<int>(creation.nodes.size()) + 1;
    start_node_editing();
    return outcome;
}

void start_node_editing() {
    g_element_types[0] = node_creation_marker;
    clear_selection_bytes();
    g_view_draw_state = view_model_loaded;
    g_extent_state = extent_to_compute;
    show_picking();
}

std::string return_to_node_editing() {
    const std::string wrong = creation_type_message(model());
    if (wrong.empty()) start_node_editing();
    return wrong;
}

void start_element_editing() {
    clear_selection_bytes();
    mirror();
    show_picking();
}

void stop_node_picking() {
    if (g_element_types) g_element_types[0] = 0;
}

CreationOutcome add_created_node(const std::string& x, const std::string& y, const std::string& z) {
    const CreationOutcome outcome = add_node(structure_creation(), limits(), x, y, z);
    if (outcome.done) after_node_change();
    return outcome;
}

CreatedNodeChange edit_created_node(const std::string& x, const std::string& y, const std::string& z) {
    CreatedNodeChange change;
    change.node = highest_created_node();
    change.outcome = edit_node(structure_creation(), change.node, x, y, z);
    if (change.outcome.done) after_node_change();
    return change;
}

CreationOutcome delete_created_node() {
    const std::int32_t node = highest_created_node();
    clear_selection_bytes();
    const CreationOutcome outcome = delete_node(structure_creation(), node);
    if (outcome.done) after_node_change();
    return outcome;
}

std::int32_t select_created_node() {
    const std::int32_t node = highest_created_node();
    if (node != 0) show_picking();
    return node;
}

void clear_created_node_choice() {
    clear_selection_bytes();
    show_picking();
}

bool pick_created_node(std::int32_t node) {
    if (node < 1 || static_cast<std::size_t>(node) > structure_creation().nodes.size()) return false;
    clear_selection_bytes();
    g_node_picked[node - 1] = 1;
    show_picking();
    return true;
}

CreationOutcome add_created_element(int choice, const std::string& node1, const std::string& node2) {
    const CreationOutcome outcome = add_element(structure_creation(), limits(), choice, node1, node2);
    if (outcome.done) after_element_change();
    return outcome;
}

CreationOutcome edit_created_element(int choice, const std::string& node1, const std::string& node2) {
    const CreationOutcome outcome = edit_element(structure_creation(), choice, node1, node2);
    if (outcome.done) after_element_change();
    return outcome;
}

CreationOutcome delete_created_element() {
    const CreationOutcome outcome = delete_element(structure_creation());
    if (outcome.done) after_element_change();
    return outcome;
}

std::vector<std::int32_t> take_selected_end_nodes(int choice) {
    structure_creation().type_choice = choice;
    std::vector<std::int32_t> picked;
    const std::size_t count = structure_creation().nodes.size();
    for (std::size_t n = 0; n < count && picked.size() < 2; ++n)
        if (g_node_picked[n] == 1) picked.push_back(static_cast<std::int32_t>(n + 1));
    if (picked.size() == 2) show_picking();
    return picked;
}

void clear_created_element_choice(int choice) {
    structure_creation().type_choice = choice;
    clear_selection_bytes();
    show_picking();
}

bool pick_created_element(std::int32_t number) {
    StructureCreation& creation = structure_creation();
    if (number < 1 || static_cast<std::size_t>(number) > creation.elements.size()) return false;
    clear_selection_bytes();
    creation.selected_element = number;
    const CreationElement& element = creation.elements[static_cast<std::size_t>(number - 1)];
    for (std::int32_t node : {element.node1, element.node2})
        if (node >= 1 && static_cast<std::size_t>(node) <= creation.nodes.size()) g_node_picked[node - 1] = 1;
    creation.type_choice = choice_of_type(element.type);
    show_picking();
    return true;
}

std::string save_created_structure() {
    StructureCreation& creation = structure_creation();
    const std::string& path = g_project_paths[path_structure];
    // The creation stays open, so nothing typed is lost; the old file stays too.
    if (!write_creation_structure_file(path, creation)) return write_failure_text(path, errno);
    creation.active = false;
    stop_node_picking();
    clear_selection_bytes();
    load_project_structure();
    show_structure_shaded();
    return std::string();
}

void drop_created_structure() {
    stop_node_picking();
    clear_selection_bytes();
    structure_creation() = StructureCreation{};
    g_created_next_node = 1;
    alloc_scene_memory(1);
    alloc_maxstrugeoele_arrays(1);
    g_node_count = 0;
    g_element_count = 0;
    show_structure_shaded();
}

void end_creation_tables() {
    const int choice = structure_creation().type_choice;
    structure_creation() = StructureCreation{};
    structure_creation().type_choice = choice;
    stop_node_picking();
}

int reload_creation_tables() {
    const CreationOutcome outcome = load_creation(model(), limits(), structure_creation());
    if (outcome.overflow) report_memory_overflow(outcome.overflow);
    return outcome.done ? 0 : 1;
}

void show_structure_shaded() { g_display_mode = display_shaded; }

// --- the element parameters ---

bool element_parameters_needed() {
    const std::int32_t count = g_surface_view_state == surface_view_surface ? g_alt_element_count : g_element_count;
    return !no_parameters_needed(g_element_types, count);
}

std::vector<ElementParameterRange> start_element_parameter_editing(std::string* error) {
    // An edit copy left behind (a run that ended with the page open) belongs to no
    // change of this page: the page starts from the project's file.
    discard_element_parameters(parameter_files());
    std::vector<ElementParameterRange> rows = current_element_parameter_rows(parameter_files(), error);
    g_element_parameter_row_count = static_cast<int>(rows.size());
    return rows;
}

void end_element_parameter_editing() {
    discard_element_parameters(parameter_files());
    g_element_parameter_row_count = 0;
}

ElementParameterRangeChoice choose_element_parameter_range(const std::string& from, const std::string& to,
                                                           bool all_elements) {
    ElementParameterRangeChoice choice;
    choice.check = check_element_range(from, to, all_elements, g_element_types, g_element_count);
    // The range check leaves its finding for the other pages that read the mixture.
    if (choice.check.mix_state != 0) g_element_mix_state = choice.check.mix_state;
    if (!choice.check.ok) return choice;
    choice.type = g_element_types[choice.check.from];
    choice.needed = needed_values(choice.type);
    return choice;
}

ElementParameterChange add_element_parameter_row(const std::string& from, const std::string& to, bool all_elements,
                                                 const ElementParameterTexts& values) {
    const ElementParameterRangeChoice choice = choose_element_parameter_range(from, to, all_elements);
    ElementParameterChange refused;
    if (!choice.check.ok) {
        refused.message = choice.check.message;
        return refused;
    }
    ElementParameterRange row;
    row.first = choice.check.from;
    row.last = choice.check.to;
    for (int k = 0; k < element_parameter_value_count; ++k) {
        if (!choice.needed.value[k]) continue;
        refused.message = parameter_value_message(values[static_cast<std::size_t>(k)], element_parameter_value_names[k],
                                                  row.values[k]);
        if (!refused.message.empty()) return refused;
    }
    const ElementParameterChange change = add_element_parameters(parameter_files(), row);
    keep_row_count(change);
    return change;
}

ElementParameterChange delete_element_parameter_rows(std::int32_t from, std::int32_t to) {
    const ElementParameterChange change = delete_element_parameters(parameter_files(), from, to);
    keep_row_count(change);
    return change;
}

ElementParameterChange save_element_parameter_rows() { return save_element_parameters(parameter_files()); }
