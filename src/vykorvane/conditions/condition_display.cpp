#include "vykorvane/conditions/condition_display.h"

#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_file.h"
#include "formats/text_lines.h"

#include <cstring>
#include <string>
#include <vector>

FILE* g_constraints_file = nullptr;
FILE* g_surface_loads_file = nullptr;
std::int32_t g_loadcase_constraints_read = 0;
std::int32_t g_surface_loads_read = 0;
std::int32_t g_surface_load_line_count = 0;

namespace {

void prepare_tables(const ResultContext& context) {
    if (context.prepare_condition_tables)
        context.prepare_condition_tables();
    else
        init_condition_tables_whole_model(g_node_count, context.model_element_count);
}

bool skip_lines(FILE* file, long count) {
    std::string line;
    for (long i = 0; i < count; ++i)
        if (!read_text_line(file, line)) return false;
    return true;
}

// The first field of a header or count line; false at the end of the file.
bool read_count_line(FILE* file, long& count) {
    std::string line;
    if (!read_text_line(file, line)) return false;
    count = 0;
    std::sscanf(line.c_str(), "%ld", &count);
    if (count < 0) count = 0;
    return true;
}

// The record of node n, or nullptr for a node outside the model or without a record
// (an inner node while only the outer surface carries records).
NodeConditionRecord* node_record(long node) {
    if (node < 1 || node > g_node_count) return nullptr;
    const long index = g_node_condition_index[node];
    if (index < 1 || !fits_limit(index, allocated_limits().MAXK)) return nullptr;
    return &g_node_conditions[index];
}

// Stores the next `count` condition lines "node dof kind value" of the stream.
void store_condition_lines(FILE* file, long count) {
    const long limit = allocated_limits().MAXK;
    std::string line;
    for (long i = 0; i < count; ++i) {
        if (!read_text_line(file, line)) return;
        long node = 0, dof = 0, kind = 0;
        double value = 0.0;
        if (std::sscanf(line.c_str(), "%ld %ld %ld %lf", &node, &dof, &kind, &value) != 4) continue;
        if (!fits_limit(node, limit)) report_memory_overflow(1);
        if (node >= 1 && node <= g_node_count && !fits_limit(g_node_condition_index[node], limit))
            report_memory_overflow(1);
        NodeConditionRecord* record = node_record(node);
        if (!record || dof < 1 || dof > 6) continue;
        record->kind[dof] = kind == 1 ? 1 : 2;
        record->value[dof] = value;
    }
}

// Passes over the blocks before case `wanted` (type 1 only), each by its own header
// count, and leaves the stream at the wanted block's header: false at the end.
bool pass_over_blocks(FILE* file, long wanted) {
    for (long k = 1; k < wanted; ++k) {
        long count = 0;
        if (!read_count_line(file, count) || !skip_lines(file, count)) return false;
    }
    return true;
}

// Reads the block at the stream's position: its header's count, then its lines.
void read_block(FILE* file) {
    long count = 0;
    if (!read_count_line(file, count)) return;
    if (count >= allocated_limits().MAXK) report_memory_overflow(1);
    store_condition_lines(file, count);
}

// The load-case numbers of the chosen combination, from "vykloadcase.txt".
std::vector<long> combination_cases(const ResultContext& context) {
    std::vector<long> cases;
    const std::string path = context.project_dir + "/vykloadcase.txt";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return cases;
    const long limit = allocated_limits().MAXLASTF;
    std::string line;
    for (long combination = 1; combination <= g_combination_count; ++combination) {
        long count = 0;
        if (!read_count_line(file, count)) break;
        if (count > limit) report_memory_overflow(12);
        if (combination != g_selected_combination) {
            if (!skip_lines(file, count)) break;
            continue;
        }
        for (long i = 0; i < count && read_text_line(file, line); ++i) {
            long number = 0;
            std::sscanf(line.c_str(), "%ld", &number);
            g_combination_cases[i] = static_cast<std::int32_t>(number);
            cases.push_back(number);
        }
        break;
    }
    std::fclose(file);
    return cases;
}

// How a surface-load row of one element type is read and where it goes.
struct SurfaceRowShape {
    int skipped;       // load values after the pressure that are passed over
    int nodes_read;    // face nodes given in the row
    int own_nodes;     // > 0: the element's first own_nodes nodes are flagged instead
    bool sets_value;   // the flagged nodes get the pressure value and the model the load flag
    int positions;     // > 0: the face slot follows from the positions of the read nodes
    int stride;        // node entries per slot
    int stored;        // node entries stored in slot 0 when positions is 0
};

bool row_shape(int type, SurfaceRowShape& shape) {
    switch (type) {
    case 1: shape = {2, 4, 0, false, 8, 4, 0}; return true;
    case 7: case 8: case 14: case 15: shape = {1, 3, 0, true, 6, 3, 0}; return true;
    case 10: shape = {2, 8, 0, true, 20, 8, 0}; return true;
    case 16: shape = {0, 6, 0, false, 10, 6, 0}; return true;
    case 17: shape = {0, 3, 0, false, 4, 3, 0}; return true;
    case 18: shape = {0, 0, 6, true, 0, 6, 0}; return true;
    case 19: shape = {0, 0, 16, true, 0, 16, 0}; return true;
    case 20: case 21: case 23: shape = {0, 8, 8, true, 0, 8, 8}; return true;
    case 22: shape = {0, 6, 8, true, 0, 8, 8}; return true;
    case 24: shape = {0, 6, 6, true, 0, 6, 6}; return true;
    default: return false;
    }
}

// The slot of a face from the sum of its nodes' local positions (from 0); -1 for none.
int slot_from_positions(int type, long sum, bool first_node_matched) {
    switch (type) {
    case 1:
        // Two faces share the sum 14: the one through the first node is 1-4-8-5.
        if (sum == 6) return 0;
        if (sum == 10) return 1;
        if (sum == 14) return first_node_matched ? 2 : 4;
        if (sum == 18) return 3;
        if (sum == 22) return 5;
        return -1;
    case 7: case 8: case 14: case 15:
        if (sum == 4) return 0;
        if (sum == 7) return 1;
        return -1;
    case 10:
        // The faces 1-2-3-4 and 1-2-6-5 with their mid-side nodes sum to 44 and 63.
        if (sum == 44) return 0;
        if (sum == 63) return 1;
        if (sum == 75) return 2;
        if (sum == 79) return 3;
        if (sum == 71) return 4;
        if (sum == 76) return 5;
        return -1;
    case 16:
        if (sum == 18) return 0;
        if (sum == 24) return 1;
        if (sum == 28) return 2;
        if (sum == 26) return 3;
        return -1;
    case 17:
        if (sum >= 3 && sum <= 6) return static_cast<int>(sum - 3);
        return -1;
    default: return -1;
    }
}

// Pressure and node numbers of a row, scanned in order; a field that is no number
// ends the row and leaves the fields after it 0.
void scan_row(const std::string& line, const SurfaceRowShape& shape, double& pressure, long nodes[16]) {
    const std::vector<std::string> words = split_words(line);
    std::size_t w = 1;
    if (w >= words.size() || std::sscanf(words[w].c_str(), "%lg", &pressure) != 1) return;
    ++w;
    for (int k = 0; k < shape.skipped; ++k, ++w) {
        double ignored = 0.0;
        if (w >= words.size() || std::sscanf(words[w].c_str(), "%lg", &ignored) != 1) return;
    }
    for (int k = 0; k < shape.nodes_read; ++k, ++w)
        if (w >= words.size() || std::sscanf(words[w].c_str(), "%ld", &nodes[k]) != 1) return;
}

void flag_node(long node, double pressure, bool sets_value) {
    NodeConditionRecord* record = node_record(node);
    if (!record) return;
    record->pressure_flag = 1;
    if (sets_value) record->pressure = pressure;
}

void store_slot(ElementFaceLoadRecord& record, int slot, int stride, double pressure, const long* nodes,
                int node_count) {
    record.loaded[slot] = 1;
    record.pressure[slot] = pressure;
    // The node area is one run of 64 entries in which slot s starts at s x stride.
    for (int k = 0; k < node_count; ++k) {
        const int flat = slot * stride + k;
        if (flat < 64) record.face_nodes[flat / 8][flat % 8] = static_cast<std::int32_t>(nodes[k]);
    }
}

void read_surface_load_row(const std::string& line, const ResultContext& context) {
    const DimensionLimits& limits = allocated_limits();
    long element = 0;
    if (std::sscanf(line.c_str(), "%ld", &element) != 1) return;
    if (!fits_limit(element, limits.MAXE)) report_memory_overflow(2);
    if (!fits_limit(element, limits.MAXK)) report_memory_overflow(1);
    if (element < 1 || element > context.model_element_count) return;
    const long start = context.model_connectivity_start[element];
    if (!fits_limit(start + 20, limits.MAXKOI)) report_memory_overflow(3);
    if (start < 1) return;
    const int type = context.model_element_types[element];
    SurfaceRowShape shape{};
    if (!row_shape(type, shape)) return;

    double pressure = 0.0;
    long nodes[16] = {};
    scan_row(line, shape, pressure, nodes);
    if (shape.sets_value) g_surface_load_flag = 1;

    ElementFaceLoadRecord& record = g_element_face_loads[element];
    const std::int32_t* own = g_connectivity + start;
    if (shape.positions == 0) {
        // The whole element (or its one loaded face) is slot 0.
        for (int k = 0; k < shape.own_nodes; ++k) flag_node(own[k], pressure, shape.sets_value);
        store_slot(record, 0, shape.stride, pressure, nodes, shape.stored);
        return;
    }
    long sum = 0;
    int matched = 0;
    bool first_node_matched = false;
    for (int k = 0; k < shape.nodes_read; ++k) {
        for (int j = 0; j < shape.positions; ++j) {
            if (nodes[k] == own[j]) {
                sum += j;
                ++matched;
                if (j == 0) first_node_matched = true;
            }
        }
    }
    // A row whose nodes are not all the element's own names no face.
    const int slot = matched == shape.nodes_read ? slot_from_positions(type, sum, first_node_matched) : -1;
    if (slot >= 0) store_slot(record, slot, shape.stride, pressure, nodes, shape.nodes_read);
    for (int k = 0; k < shape.nodes_read; ++k) flag_node(nodes[k], pressure, shape.sets_value);
}

ResultContext completed(const ResultContext& context) {
    ResultContext full = context;
    if (!full.model_element_types || !full.model_connectivity_start) {
        full.model_element_types = g_element_types;
        full.model_connectivity_start = g_connectivity_start;
        if (full.model_element_count == 0) full.model_element_count = g_element_count;
    }
    return full;
}

}  // namespace

int read_loadcase_constraints(const ResultContext& given) {
    FILE* file = g_constraints_file;
    if (g_structure_loaded != 1 || !file || g_loadcase_constraints_read != 0) return 0;
    const ResultContext context = completed(given);
    g_loadcase_constraints_read = 1;
    const long case_limit = allocated_limits().MAXLASTF;
    const bool by_case = context.simulation_type == 1;

    if (g_combination_display == 1) {
        prepare_tables(context);
        for (long number : combination_cases(context)) {
            if (number > case_limit) report_memory_overflow(12);
            std::rewind(file);
            if (number < 1) continue;
            if (by_case && !pass_over_blocks(file, number)) continue;
            read_block(file);
        }
        return 0;
    }

    if (g_selected_loadcase > case_limit) report_memory_overflow(12);
    const bool found = !by_case || pass_over_blocks(file, g_selected_loadcase);
    long count = 0;
    if (!found || !read_count_line(file, count)) {
        prepare_tables(context);
        return 0;
    }
    if (count >= allocated_limits().MAXK) report_memory_overflow(1);
    prepare_tables(context);
    store_condition_lines(file, count);
    return 0;
}

int read_surface_loads_for_display(const ResultContext& given) {
    FILE* file = g_surface_loads_file;
    if (!file) return 0;
    const ResultContext context = completed(given);
    long count = 0;
    std::string line;
    if (context.simulation_type == 1) {
        bool found = false;
        for (long k = 1; k <= g_selected_loadcase && !found; ++k) {
            if (!read_text_line(file, line)) return 0;
            long number = 0;
            count = 0;
            std::sscanf(line.c_str(), "%ld %ld ", &count, &number);
            if (count < 0) count = 0;
            if (number == g_selected_loadcase)
                found = true;
            else if (!skip_lines(file, count))
                return 0;
        }
        if (!found) return 0;
    } else if (!read_count_line(file, count)) {
        return 0;
    }
    if (g_surface_loads_read == 1) return 0;
    g_surface_loads_read = 1;
    if (count > allocated_limits().MAXK) report_memory_overflow(1);
    prepare_tables(context);
    g_surface_load_line_count = static_cast<std::int32_t>(count);
    for (long i = 0; i < count; ++i) {
        if (!read_text_line(file, line)) break;
        read_surface_load_row(line, context);
    }
    return 0;
}

void mark_loadcase_data_stale() {
    g_displacements_state = displacements_stale;
    g_o8_stresses_state = o8_stresses_stale;
    g_gauss_stresses_state = gauss_stresses_stale;
    g_nodal_forces_state = nodal_forces_stale;
    g_constraints_state = constraints_stale;
    g_surface_loads_state = surface_loads_stale;
    g_loadcase_constraints_read = 0;
    g_surface_loads_read = 0;
    g_condition_tables_state = condition_tables_reset;
}

bool read_loadcase_headers(const std::string& path, long count, std::vector<LoadCaseHeaderInfo>& headers) {
    headers.assign(count > 0 ? static_cast<std::size_t>(count) : 0, LoadCaseHeaderInfo{});
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    std::string line;
    for (long k = 0; k < count; ++k) {
        if (!read_text_line(file, line)) break;
        LoadCaseHeaderInfo& header = headers[static_cast<std::size_t>(k)];
        std::sscanf(line.c_str(), "%ld", &header.line_count);
        if (header.line_count < 0) header.line_count = 0;
        const std::vector<std::string> words = split_words(line);
        if (words.size() >= 7) header.name = words[6];
        if (!skip_lines(file, header.line_count)) break;
    }
    std::fclose(file);
    return true;
}
