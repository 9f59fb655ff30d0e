#include "vykorvane/model/structure_loading.h"

#include "formats/element_types.h"
#include "formats/project_file_names.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/outside_runs.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"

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
int g_structure_loaded = flag_off;

StructureHeader current_structure_header() {
    return {g_dimension,       g_node_count, g_element_count, g_dof_count,        g_material_set_count,
            g_coordinate_flag, g_beam_flag,  g_force_3d_flag, g_surface_load_flag};
}

namespace {

FormatError g_structure_damage;

// Nothing of a damaged file stays in the model: the counts go back to 0, so no
// view or writer works on half a structure.
int reject_damaged_file(const FormatError& damage) {
    g_structure_damage = damage;
    log_message(damage.line, 4275);
    g_node_count = 0;
    g_element_count = 0;
    g_material_set_count = 0;
    return structure_file_damaged;
}

// Fills the model arrays straight from the file's records, with the limit tests in
// the order the program has always made them.
class ModelArraySink : public StructureSink {
public:
    explicit ModelArraySink(const DimensionLimits& limits) : limits_(limits) {}

    int result = 0;
    // The limit a model passes (the code of report_memory_overflow), 0 while none;
    // with the message and value to log when it is reported.
    unsigned overflow_code = 0;
    int overflow_message = 0;
    long overflow_value = 0;

    bool on_header(const StructureHeader& h, int fields, std::optional<std::int32_t>) override {
        // Header fields missing at the end of the line keep their previous values.
        const std::int32_t values[] = {h.dimension, h.node_count,         h.element_count,
                                       h.dof_count, h.material_set_count, h.coordinate_flag,
                                       h.beam_flag, h.force_3d_flag,      h.surface_load_flag};
        std::int32_t* globals[] = {&g_dimension, &g_node_count,         &g_element_count,
                                   &g_dof_count, &g_material_set_count, &g_coordinate_flag,
                                   &g_beam_flag, &g_force_3d_flag,      &g_surface_load_flag};
        for (int k = 0; k < fields; ++k) *globals[k] = values[k];
        if (g_node_count < 0 || g_element_count < 0 || g_material_set_count < 0) {
            result = reject_damaged_file({file_name::structure, 1, "the header holds a negative count"});
            return false;
        }

        if (g_node_count >= limits_.MAXK - 1) return overflow(1, 4250, limits_.MAXK);
        if (g_element_count >= limits_.MAXE - 1) return overflow(2, 4260, limits_.MAXE);
        if (g_dimension != plane_model && g_dimension != space_model) {
            log_message(0, 4270);
            result = 3100;
            return false;
        }
        if (!fits_limit(g_node_count, limits_.MAXK)) return overflow(1);
        space_ = g_dimension == space_model;
        return true;
    }

    bool on_node(std::int32_t index, std::int32_t, std::int32_t, double x, double y, double z) override {
        // The node number and its degrees of freedom are not kept: nodes are
        // numbered by their line.
        g_node_x[index + 1] = x;
        g_node_y[index + 1] = y;
        if (space_) g_node_z[index + 1] = z;
        step();
        return true;
    }

    bool on_nodes_end() override {
        if (g_coordinate_flag == flag_on) {
            for (int n = 1; n <= g_node_count; ++n) cylindrical_to_cartesian(g_node_x[n], g_node_y[n]);
        }
        if (g_force_3d_flag != flag_off) {
            g_dimension = space_model;
            for (int n = 1; n <= g_node_count; ++n) g_node_z[n] = 0.0;
        }
        if (!fits_limit(g_element_count, limits_.MAXE)) return overflow(2);
        return true;
    }

    bool on_element_type(std::int32_t index, std::int32_t, std::int32_t type) override {
        const int e = index + 1;
        g_element_types[e] = type;
        start_ = e == 1 ? 1 : start_ + previous_nodes_;
        previous_nodes_ = element_node_count(type);
        g_connectivity_start[e] = start_;
        if (static_cast<long>(start_) + previous_nodes_ >= static_cast<long>(limits_.MAXKOI) - 1) return overflow(3);
        return true;
    }

    bool on_element(std::int32_t, std::int32_t, std::int32_t, const std::int32_t* nodes, int count) override {
        std::int32_t* to = &g_connectivity[start_];
        for (int k = 0; k < count; ++k) to[k] = nodes[k];
        step();
        return true;
    }

    bool on_elements_end() override {
        if (!fits_limit(g_material_set_count, limits_.MAXNEG)) return overflow(9);
        return true;
    }

    bool on_material_set(std::int32_t index, const MaterialSetLine& line) override {
        // Lines behind the counted sets are not the program's; a file that holds
        // fewer lines than counted (as older converters wrote) still loads its mesh.
        if (index >= g_material_set_count) return true;
        const int s = index + 1;
        g_set_first_element[s] = line.first_element;
        if (line.has_last_element()) g_set_last_element[s] = line.last_element;
        // A line without an integration order leaves the set's order as it was.
        if (line.has_integration_order()) g_set_integration_order[s] = line.integration_order;
        return true;
    }

private:
    // Stops the read at a limit: whether the limit box is due is known only once the
    // rest of the file has been read through (a damaged file is named instead).
    bool overflow(unsigned code, int message = 0, long value = 0) {
        overflow_code = code;
        overflow_message = message;
        overflow_value = value;
        return false;
    }

    // A large mesh read behind a run box lets the window draw every so many records.
    void step() {
        if ((++records_ & (records_per_turn - 1)) == 0) keep_window_drawing();
    }
    static constexpr std::uint32_t records_per_turn = 16384;

    const DimensionLimits& limits_;
    std::uint32_t records_ = 0;
    bool space_ = true;
    std::int32_t start_ = 1;
    int previous_nodes_ = 0;
};

}  // namespace

namespace {

// Takes every record and keeps nothing: the read alone says whether the file is whole.
StructureSink& structure_check_sink() {
    struct CheckSink : StructureSink {
        bool on_header(const StructureHeader&, int, std::optional<std::int32_t>) override { return true; }
        bool on_node(std::int32_t, std::int32_t, std::int32_t, double, double, double) override { return true; }
        bool on_element(std::int32_t, std::int32_t, std::int32_t, const std::int32_t*, int) override { return true; }
        bool on_material_set(std::int32_t, const MaterialSetLine&) override { return true; }
    };
    static CheckSink sink;
    return sink;
}

}  // namespace

const FormatError& last_structure_damage() { return g_structure_damage; }

int read_structure_file() {
    g_coordinate_flag = flag_off;
    if (g_structure_loaded == flag_on) return 0;
    log_message(0, 4200);

    const long start = std::ftell(g_structure_file);
    ModelArraySink sink(allocated_limits());
    const StructureReadStatus status = read_structure_file(g_structure_file, file_name::structure, sink);
    if (status.fault == StructureFault::stopped && sink.overflow_code != 0) {
        // Only a whole model beyond a limit leads to the limit box, whose options
        // dialog writes the settings and ends the program: a damaged file whose
        // header counts more than the limits is named like any other damage.
        StructureSink& check = structure_check_sink();
        std::fseek(g_structure_file, start < 0 ? 0 : start, SEEK_SET);
        const StructureReadStatus whole = read_structure_file(g_structure_file, file_name::structure, check);
        if (!whole.ok()) return reject_damaged_file(whole.error);
        if (sink.overflow_message != 0) log_message(sink.overflow_value, sink.overflow_message);
        report_memory_overflow(sink.overflow_code);
    }
    if (status.fault == StructureFault::stopped) return sink.result;
    if (!status.ok()) return reject_damaged_file(status.error);

    g_structure_loaded = flag_on;
    log_message(0, 4210);
    return 0;
}
