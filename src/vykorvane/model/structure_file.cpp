#include "vykorvane/model/structure_file.h"

#include "formats/element_types.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "formats/text_lines.h"

#include <cmath>
#include <string_view>

std::int32_t g_dimension;
std::int32_t g_node_count;
std::int32_t g_element_count;
std::int32_t g_dof_count;
std::int32_t g_material_set_count;
std::int32_t g_coordinate_flag;
std::int32_t g_beam_flag;
std::int32_t g_force_3d_flag;
std::int32_t g_surface_load_flag;

FILE* g_structure_file = nullptr;
int g_structure_loaded = 0;

StructureHeader current_structure_header() {
    return {g_dimension,     g_node_count,    g_element_count, g_dof_count,       g_material_set_count,
            g_coordinate_flag, g_beam_flag, g_force_3d_flag, g_surface_load_flag};
}

namespace {

// Nothing of a damaged file stays in the model: the counts go back to 0, so no
// view or writer works on half a structure.
int reject_damaged_file(long line_number) {
    log_message(line_number, 4275);
    g_node_count = 0;
    g_element_count = 0;
    g_material_set_count = 0;
    return structure_file_damaged;
}

// Header fields missing at the end of the line keep their previous values; at least
// dimension and the two counts must be there.
bool read_header(std::string_view line) {
    FieldScanner scan(line);
    std::int32_t* fields[] = {&g_dimension,       &g_node_count, &g_element_count,
                              &g_dof_count,       &g_material_set_count, &g_coordinate_flag,
                              &g_beam_flag,       &g_force_3d_flag, &g_surface_load_flag};
    int read = 0;
    for (std::int32_t* field : fields) {
        int value = 0;
        if (!scan.next_int(value)) break;
        *field = value;
        ++read;
    }
    return read >= 3;
}

}  // namespace

int read_structure_file() {
    g_coordinate_flag = 0;
    if (g_structure_loaded == 1) return 0;
    log_message(0, 4200);

    const DimensionLimits& limits = allocated_limits();
    LineSource source(g_structure_file);
    std::string_view line;

    if (!source.next(line)) return reject_damaged_file(1);
    if (!read_header(line)) return reject_damaged_file(source.line_number());
    if (g_node_count < 0 || g_element_count < 0 || g_material_set_count < 0)
        return reject_damaged_file(source.line_number());

    if (g_node_count >= limits.MAXK - 1) {
        log_message(limits.MAXK, 4250);
        report_memory_overflow(1);
    }
    if (g_element_count >= limits.MAXE - 1) {
        log_message(limits.MAXE, 4260);
        report_memory_overflow(2);
    }
    if (g_dimension != 2 && g_dimension != 3) {
        log_message(0, 4270);
        return 3100;
    }
    if (!fits_limit(g_node_count, limits.MAXK)) report_memory_overflow(1);

    const bool space = g_dimension == 3;
    for (int n = 1; n <= g_node_count; ++n) {
        if (!source.next(line)) return reject_damaged_file(source.line_number() + 1);
        FieldScanner scan(line);
        long number = 0, dofs = 0;
        double x = 0, y = 0, z = 0;
        // The node number and its degrees of freedom are read but not kept: nodes are
        // numbered by their line.
        if (!scan.next_long(number) || !scan.next_long(dofs) || !scan.next_double(x) ||
            !scan.next_double(y) || (space && !scan.next_double(z)))
            return reject_damaged_file(source.line_number());
        g_node_x[n] = x;
        g_node_y[n] = y;
        if (space) g_node_z[n] = z;
    }

    if (g_coordinate_flag == 1) {
        for (int n = 1; n <= g_node_count; ++n) {
            const double r = g_node_x[n];
            const double phi = g_node_y[n] * structure_degrees_to_radians;
            g_node_x[n] = r * std::cos(phi);
            g_node_y[n] = r * std::sin(phi);
        }
    }
    if (g_force_3d_flag != 0) {
        g_dimension = 3;
        for (int n = 1; n <= g_node_count; ++n) g_node_z[n] = 0.0;
    }

    if (!fits_limit(g_element_count, limits.MAXE)) report_memory_overflow(2);
    for (int e = 1; e <= g_element_count; ++e) {
        if (!source.next(line)) return reject_damaged_file(source.line_number() + 1);
        FieldScanner head(line);
        long number = 0;
        int type = 0;
        if (!head.next_long(number) || !head.next_int(type)) return reject_damaged_file(source.line_number());
        const int nodes = element_node_count(type);
        if (nodes == 0) return reject_damaged_file(source.line_number());
        g_element_types[e] = type;
        const int start = e == 1 ? 1
                                 : g_connectivity_start[e - 1] + element_node_count(g_element_types[e - 1]);
        g_connectivity_start[e] = start;
        if (static_cast<long>(start) + nodes >= static_cast<long>(limits.MAXKOI) - 1) report_memory_overflow(3);

        if (!source.next(line)) return reject_damaged_file(source.line_number() + 1);
        FieldScanner scan(line);
        for (int k = 0; k < nodes; ++k) {
            int node = 0;
            // A node number outside the model would send every later reader past
            // the node arrays.
            if (!scan.next_int(node) || node < 1 || node > g_node_count)
                return reject_damaged_file(source.line_number());
            g_connectivity[start + k] = node;
        }
    }

    if (!fits_limit(g_material_set_count, limits.MAXNEG)) report_memory_overflow(9);
    for (int s = 1; s <= g_material_set_count; ++s) {
        // Materials live in the material assignment; a file whose header counts more
        // set lines than it holds (as older converters wrote) still loads its mesh.
        if (!source.next(line)) break;
        FieldScanner scan(line);
        int first = 0, last = 0, order = 0;
        double modulus = 0, poisson = 0;
        if (!scan.next_int(first)) return reject_damaged_file(source.line_number());
        g_set_first_element[s] = first;
        if (!scan.next_int(last)) continue;
        g_set_last_element[s] = last;
        // A line without an integration order leaves the set's order as it was.
        if (scan.next_double(modulus) && scan.next_double(poisson) && scan.next_int(order))
            g_set_integration_order[s] = order;
    }

    g_structure_loaded = 1;
    log_message(0, 4210);
    return 0;
}
