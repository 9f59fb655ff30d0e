#include "vykorvane/model/model_arrays.h"

#include "platform/mapped_memory.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/user_interface.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

double *g_node_x, *g_node_y, *g_node_z;
double *g_disp_x, *g_disp_y, *g_disp_z, *g_disp_magnitude;
double *g_draw_x, *g_draw_y, *g_draw_z;
double* g_node_stress;
double *g_node_temperature, *g_node_thermal_value;
double *g_node_thermal_vector_x, *g_node_thermal_vector_y, *g_node_thermal_vector_z;
double (*g_node_forces)[4];
unsigned char* g_node_picked;
unsigned char* g_node_marks;
std::int32_t* g_corner_stress_nodes;
std::int32_t g_corner_stress_count = 0;
std::int32_t g_result_stress_criterion = 0;
std::int32_t* g_node_band;
std::int32_t* g_node_condition_index;
NodeConditionRecord* g_node_conditions;
NodeThermalRecord* g_node_thermal_conditions;

double* g_element_stress;
std::int32_t* g_element_types;
std::int32_t g_element_mix_state = element_mix_unknown;
std::int32_t* g_connectivity_start;
std::int32_t* g_element_band;
std::int32_t* g_alt_connectivity_start;
std::int32_t* g_element_condition_index;
ElementFaceLoadRecord* g_element_face_loads;
unsigned char* g_element_selected;

std::int32_t* g_connectivity;

double *g_gauss_x, *g_gauss_y, *g_gauss_z;
double *g_draw_gauss_x, *g_draw_gauss_y, *g_draw_gauss_z;
double* g_gauss_stress;
std::int32_t* g_gauss_band;
double* g_histogram_classes;
double* g_eigenfrequencies;

MaterialRecord* g_material_db;
std::int32_t *g_set_first_element, *g_set_last_element, *g_set_integration_order;
MaterialAssignmentRow* g_material_assignments;
Text256 (*g_temperature_pairs)[2];
XepmatRecord* g_xepmat_records;
double* g_material_parameters;

Text32 (*g_creation_node_rows)[4];
Text32 (*g_creation_element_rows)[4];
ElementParameterRow* g_element_parameter_rows;
std::int32_t *g_upgrade_range_first, *g_upgrade_range_last;
double* g_upgrade_section_values[7];
Text32 (*g_element_list_rows)[2];
MeshRule* g_mesh_rules;

LoadCombinationRecord* g_load_combinations;
std::int32_t* g_load_case_line_counts;
std::int32_t* g_combination_cases;

StlRecord* g_stl_vertices;
StlRecord* g_stl_spare;
StlRecord *g_stl_normals, *g_stl_apexes;

std::int32_t* g_prt_values;

double* g_material_blocks[3];
std::int32_t* g_material_block_flags;
Text32 (*g_section_rows)[13];
unsigned char* g_logo_pixel_bytes;
unsigned char* g_logo_header_bytes;

std::int32_t* g_face_queue;
std::int32_t* g_picked_face_elements;
std::int32_t* g_picked_face_nodes;
std::int32_t* g_picked_face_indices;
unsigned char* g_face_visited;
FaceWorkRecord* g_face_work_records;
NodeFaceEntry** g_node_face_lists;

double g_model_memory_bytes = 0;

namespace {

// Large arrays are mapped straight from the system: their pages cost nothing until a
// model uses them, and zeroing hands the pages back instead of writing every byte,
// so closing a project never makes the program hold all of its limits in memory.
constexpr std::size_t mapped_threshold = 1 << 20;

void* allocate_zeroed(std::size_t bytes) {
    if (bytes < mapped_threshold) return std::calloc(bytes ? bytes : 1, 1);
    return platform::map_memory(bytes);
}

void release(void* p, std::size_t bytes) {
    if (p == nullptr) return;
    if (bytes < mapped_threshold)
        std::free(p);
    else
        platform::unmap_memory(p, bytes);
}

void zero_in_place(void* p, std::size_t bytes) {
    if (bytes < mapped_threshold || !platform::drop_pages(p, bytes)) std::memset(p, 0, bytes);
}

DimensionLimits& limits_at_allocation() {
    static DimensionLimits limits;
    return limits;
}

// The arrays of one group: allocated together, zeroed together.
class ArrayGroup {
public:
    template <class T>
    void add(T*& array, long long count, bool zeroed_on_reset = true) {
        const std::size_t bytes = static_cast<std::size_t>(count > 0 ? count : 0) * sizeof(T);
        arrays_.push_back({[&array](void* p) { array = static_cast<T*>(p); }, [&array]() -> void* { return array; },
                           bytes, zeroed_on_reset});
    }

    int run(int mode, const std::function<void(ArrayGroup&)>& declare) {
        if (mode == 0) {
            // Allocating again (after the limits changed) gives back the arrays of
            // the allocation before: the group owns every array it handed out.
            for (const Array& a : arrays_) {
                release(a.get(), a.bytes);
                a.set(nullptr);
            }
            arrays_.clear();
            declare(*this);
            bool complete = true;
            for (const Array& a : arrays_) {
                void* p = allocate_zeroed(a.bytes);
                a.set(p);
                complete = complete && p;
            }
            if (!complete) return 1;
            for (const Array& a : arrays_) g_model_memory_bytes += static_cast<double>(a.bytes);
            return 0;
        }
        if (mode == 1) {
            for (const Array& a : arrays_)
                if (a.zeroed_on_reset && a.get()) zero_in_place(a.get(), a.bytes);
            return 0;
        }
        return 2;
    }

private:
    struct Array {
        std::function<void(void*)> set;
        std::function<void*()> get;
        std::size_t bytes;
        bool zeroed_on_reset;
    };
    std::vector<Array> arrays_;
};

long long plus_one(std::int32_t limit) { return static_cast<long long>(limit) + 1; }

}  // namespace

const DimensionLimits& allocated_limits() { return limits_at_allocation(); }

int alloc_maxk_arrays(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        const long long n = plus_one(allocated_limits().MAXK);
        for (double** a : {&g_node_x, &g_node_y, &g_node_z, &g_disp_x, &g_disp_y, &g_disp_z, &g_disp_magnitude,
                           &g_draw_x, &g_draw_y, &g_draw_z, &g_node_temperature, &g_node_thermal_value,
                           &g_node_thermal_vector_x, &g_node_thermal_vector_y, &g_node_thermal_vector_z})
            g.add(*a, n);
        g.add(g_node_forces, n);
        g.add(g_node_picked, n);
        g.add(g_node_marks, n);
        g.add(g_node_band, n);
        g.add(g_node_condition_index, n);
        g.add(g_node_conditions, n);
        g.add(g_node_thermal_conditions, n);
    });
}

int alloc_maxe_arrays(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        const long long n = plus_one(allocated_limits().MAXE);
        g.add(g_element_stress, n);
        g.add(g_element_types, n);
        g.add(g_connectivity_start, n);
        g.add(g_element_band, n);
        g.add(g_alt_connectivity_start, n);
        g.add(g_element_condition_index, n);
        g.add(g_element_face_loads, n);
        g.add(g_element_selected, n);
    });
}

int alloc_maxkoi_array(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        const long long n = plus_one(allocated_limits().MAXKOI);
        g.add(g_connectivity, n);
        // A value per element corner: as many as the connectivity holds, far more
        // than nodes in a solid model.
        g.add(g_node_stress, n);
        g.add(g_corner_stress_nodes, n);
    });
}

int alloc_maxgp_arrays(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        const DimensionLimits& l = allocated_limits();
        const long long n = plus_one(l.MAXGP);
        for (double** a :
             {&g_gauss_x, &g_gauss_y, &g_gauss_z, &g_draw_gauss_x, &g_draw_gauss_y, &g_draw_gauss_z, &g_gauss_stress})
            g.add(*a, n);
        g.add(g_gauss_band, n);
        g.add(g_histogram_classes, plus_one(l.MAXSTAT));
        g.add(g_eigenfrequencies, plus_one(l.MAXFREQ));
    });
}

int alloc_material_arrays(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        const DimensionLimits& l = allocated_limits();
        g.add(g_material_db, plus_one(l.MAXMAT));
        g.add(g_set_first_element, plus_one(l.MAXNEG));
        g.add(g_set_last_element, plus_one(l.MAXNEG));
        g.add(g_set_integration_order, plus_one(l.MAXNEG));
        g.add(g_material_assignments, plus_one(l.MAXNEG));
        g.add(g_temperature_pairs, plus_one(l.MAXXEPTHE));
        g.add(g_xepmat_records, plus_one(l.MAXXEPMAT));
        g.add(g_material_parameters, plus_one(l.MAXMAPAR));
    });
}

int alloc_maxstrugeoele_arrays(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        const DimensionLimits& l = allocated_limits();
        const long long n = plus_one(l.MAXSTRUGEOELE);
        g.add(g_creation_node_rows, n);
        g.add(g_creation_element_rows, n);
        g.add(g_element_parameter_rows, n);
        g.add(g_upgrade_range_first, n);
        g.add(g_upgrade_range_last, n);
        for (double*& values : g_upgrade_section_values) g.add(values, n);
        g.add(g_element_list_rows, plus_one(l.MAXMMREG));
        g.add(g_mesh_rules, plus_one(l.MAXMMREG));
    });
}

int alloc_maxlastf_arrays(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        const long long n = plus_one(allocated_limits().MAXLASTF);
        g.add(g_load_combinations, n);
        g.add(g_load_case_line_counts, n);
        g.add(g_combination_cases, n);
    });
}

int alloc_maxstlk_arrays(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        const long long n = plus_one(allocated_limits().MAXSTLK);
        g.add(g_stl_vertices, 3 * n);
        g.add(g_stl_spare, 3 * n);
        g.add(g_stl_normals, n);
        g.add(g_stl_apexes, n);
    });
}

int alloc_maxprt_array(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) { g.add(g_prt_values, plus_one(allocated_limits().MAXPRT)); });
}

int alloc_fixed_buffers(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        for (double*& block : g_material_blocks) g.add(block, 6);
        g.add(g_material_block_flags, 11);
        g.add(g_section_rows, 3);
        // The logo is loaded once at start; zeroing the model leaves it alone.
        g.add(g_logo_pixel_bytes, 250000, false);
        g.add(g_logo_header_bytes, 250000LL * 44, false);
    });
}

int alloc_maxote_arrays(int mode) {
    static ArrayGroup group;
    return group.run(mode, [](ArrayGroup& g) {
        const DimensionLimits& l = allocated_limits();
        const long long faces = l.MAXOTE;
        g.add(g_face_queue, 4 * faces);
        g.add(g_picked_face_elements, faces);
        g.add(g_picked_face_nodes, 4 * faces);
        g.add(g_picked_face_indices, faces, false);
        g.add(g_face_visited, faces);
        g.add(g_face_work_records, faces);
        g.add(g_node_face_lists, static_cast<long long>(l.MAXK));
    });
}

int alloc_model_memory(int mode, int (*more)(int mode)) {
    if (mode == 0) {
        g_model_memory_bytes = 0;
        limits_at_allocation() = g_dimension_limits;
    }
    using Group = int (*)(int);
    static const Group groups[] = {alloc_maxk_arrays,     alloc_maxe_arrays,     alloc_maxkoi_array,
                                   alloc_maxgp_arrays,    alloc_material_arrays, alloc_maxstrugeoele_arrays,
                                   alloc_maxlastf_arrays, alloc_maxstlk_arrays,  alloc_maxprt_array,
                                   alloc_fixed_buffers,   alloc_maxote_arrays};
    for (Group group : groups) {
        if (group(mode) != 0) return 3220;
    }
    if (more && more(mode) != 0) return 3220;
    g_model_memory_bytes = std::floor(g_model_memory_bytes / 1048576.0);
    return 0;
}

const char* memory_overflow_text(unsigned code) {
    static const char* const german[] = {
        "Speicherueberlauf! MAXK erhoehen!",      "Speicherueberlauf! MAXE erhoehen!",
        "Speicherueberlauf! MAXKOI erhoehen!",    "Speicherueberlauf! MAXGP erhoehen!",
        "Speicherueberlauf! MAXXEPTHE erhoehen!", "Speicherueberlauf! MAXXEPMAT erhoehen!",
        "Speicherueberlauf! MAXMAPAR erhoehen!",  "Speicherueberlauf! MAXMAT erhoehen!",
        "Speicherueberlauf! MAXNEG erhoehen!",    "Speicherueberlauf! MAXSTRUGEOELE erhoehen!",
        "Speicherueberlauf! MAXMMREG erhoehen!",  "Speicherueberlauf! MAXLASTF erhoehen!",
        "Speicherueberlauf! MAXSTLK erhoehen!",   "Speicherueberlauf! MAXSTAT erhoehen!",
        "Speicherueberlauf! MAXFREQ erhoehen!",   "Speicherueberlauf! MAXOTE erhoehen!",
        "Speicherueberlauf! MAXPRT erhoehen!"};
    static const char* const english[] = {
        "Memory overflow! Increase MAXK!",      "Memory overflow! Increase MAXE!",
        "Memory overflow! Increase MAXKOI!",    "Memory overflow! Increase MAXGP!",
        "Memory overflow! Increase MAXXEPTHE!", "Memory overflow! Increase MAXXEPMAT!",
        "Memory overflow! Increase MAXMAPAR!",  "Memory overflow! Increase MAXMAT!",
        "Memory overflow! Increase MAXNEG!",    "Memory overflow! Increase MAXSTRUGEOELE!",
        "Memory overflow! Increase MAXMMREG!",  "Memory overflow! Increase MAXLASTF!",
        "Memory overflow! Increase MAXSTLK!",   "Memory overflow! Increase MAXSTAT!",
        "Memory overflow! Increase MAXFREQ!",   "Memory overflow! Increase MAXOTE!",
        "Memory overflow! Increase MAXPRT!"};
    if (code >= 1 && code <= 17) return g_language == language_german ? german[code - 1] : english[code - 1];
    return in_language("Speicherueberlauf! DYN-Konstante unbekannt!", "Memory overflow! DYN-Konstante unknown!");
}

void report_memory_overflow(unsigned code) {
    const UserInterface& ui = user_interface();
    ui.destroy_main_notebook();
    show_warning_box(memory_overflow_text(code));
    ui.show_options_dialog(1);
    show_warning_box(in_language("Vyk Orvane wird beendet. Bitte starten Sie das Programm anschliessend neu.",
                                 "Vyk Orvane will be closed. Please restart the programm."));
    // The working directory is left as it is: the user restarts with raised limits.
    end_program(1);
}

void show_warning_box(const char* text) {
    const UserInterface& ui = user_interface();
    const bool main_view = ui.main_view_exists();
    if (main_view) ui.push_status_text(in_language("Warnung", "warning"));
    ui.show_message_box(MessageBoxKind::warning, in_language("Warnung", "warning"), text);
    if (main_view) {
        ui.show_main_window_again();
        ui.push_status_text(" ");
    }
}
