#include "vykorvane/post/result_files.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/structure_file.h"
#include "formats/text_lines.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/surface_model.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

FILE* g_o2_file = nullptr;
FILE* g_o2_binary_file = nullptr;
FILE* g_o8_file = nullptr;
FILE* g_o5_file = nullptr;
FILE* g_o4_file = nullptr;

std::int32_t g_result_stress_criterion = 0;
std::int32_t g_corner_stress_count = 0;

ResultContext current_result_context() {
    ResultContext context;
    context.simulation_type = g_simulation_type;
    // While the surface view is drawn the model's own arrays are the alternates.
    const bool surface_drawn = g_surface_view_state == 1;
    context.model_element_count = surface_drawn ? g_alt_element_count : g_element_count;
    context.model_element_types = surface_drawn ? g_alt_element_types : g_element_types;
    context.model_connectivity_start = surface_drawn ? g_alt_connectivity_start : g_connectivity_start;
    context.project_dir = g_project_dir;
    return context;
}

ResultContext whole_model_context() {
    ResultContext context;
    context.model_element_count = g_element_count;
    context.model_element_types = g_element_types;
    context.model_connectivity_start = g_connectivity_start;
    return context;
}

namespace {

// The binary twin is read straight into the arrays: its doubles are little-endian.
static_assert(sizeof(double) == 8, "the binary twin holds 8-byte doubles");

// Passes over `count` lines; false when the file ends first.
bool skip_lines(FILE* file, long count) {
    std::string line;
    for (long i = 0; i < count; ++i)
        if (!read_text_line(file, line)) return false;
    return true;
}

// Nodes of the loaded structure, tested against the arrays' limit.
long checked_node_count() {
    const long n = g_node_count > 0 ? g_node_count : 0;
    if (!fits_limit(n, allocated_limits().MAXK)) report_memory_overflow(1);
    return n;
}

void clear_displacements(long n) {
    for (long i = 1; i <= n; ++i) g_disp_x[i] = g_disp_y[i] = g_disp_z[i] = g_disp_magnitude[i] = 0.0;
}

void set_magnitudes(long n) {
    for (long i = 1; i <= n; ++i)
        g_disp_magnitude[i] = std::sqrt(g_disp_x[i] * g_disp_x[i] + g_disp_y[i] * g_disp_y[i] + g_disp_z[i] * g_disp_z[i]);
}

int displacements_not_found(long n) {
    clear_displacements(n);
    user_interface().push_status_text(in_language("Keine Ergebnisse gefunden", "No results were found"));
    return result_case_missing;
}

// Searches the binary records for the chosen case and leaves its displacements in
// the arrays: true when found whole.
bool find_binary_record(FILE* file, long n, long wanted) {
    const std::size_t per_run = static_cast<std::size_t>(n);
    for (;;) {
        std::int32_t key = 0;
        if (std::fread(&key, sizeof key, 1, file) != 1) return false;
        if (key == wanted) {
            return std::fread(g_disp_x + 1, sizeof(double), per_run, file) == per_run &&
                   std::fread(g_disp_y + 1, sizeof(double), per_run, file) == per_run &&
                   std::fread(g_disp_z + 1, sizeof(double), per_run, file) == per_run;
        }
        if (std::fseek(file, static_cast<long>(3 * sizeof(double) * per_run), SEEK_CUR) != 0) return false;
    }
}

// Positions the text stream at the first node line of the chosen block: true when
// found. The stream ends every search.
bool find_text_block(FILE* file, const ResultContext& context, long n) {
    const int type = context.simulation_type;
    std::string line;
    if (type != 1 && type != 2 && type != 3) return skip_lines(file, 5);
    for (long position = 1;; ++position) {
        if (!skip_lines(file, 2) || !read_text_line(file, line)) return false;
        bool match = false;
        if (type == 1) {
            long key = 0;
            match = std::sscanf(line.c_str(), "%*s %ld", &key) == 1 && key == g_selected_loadcase;
        } else if (type == 2) {
            match = position == g_selected_loadcase;
        } else {
            // The list shows the frequency rounded: the block whose frequency lies
            // within 1 of the chosen entry's is the one.
            double frequency = 0.0;
            match = std::sscanf(line.c_str(), "%*s %lg", &frequency) == 1 &&
                    std::fabs(frequency - g_eigenfrequencies[g_selected_loadcase - 1]) < 1.0;
        }
        if (!skip_lines(file, 2)) return false;
        if (match) return true;
        if (!skip_lines(file, n)) return false;
    }
}

// Reads the n node lines of a found block; false when the block is cut short.
bool read_node_lines(FILE* file, long n) {
    const bool plate = g_force_3d_flag != 0;
    std::string line;
    for (long i = 1; i <= n; ++i) {
        if (!read_text_line(file, line)) return false;
        long node = 0;
        if (plate)
            std::sscanf(line.c_str(), "%ld %lf", &node, &g_disp_z[i]);
        else
            std::sscanf(line.c_str(), "%ld %lf %lf %lf", &node, &g_disp_x[i], &g_disp_y[i], &g_disp_z[i]);
    }
    if (plate) {
        // A plate deflects along z only; its magnitude keeps the sign of the deflection.
        for (long i = 1; i <= n; ++i) g_disp_magnitude[i] = g_disp_z[i];
    } else {
        set_magnitudes(n);
    }
    return true;
}

// true when the line's fourth word is no number: the header of a Gauss-point block.
bool is_gauss_block_header(const std::string& line) {
    const std::string word = word_at(line, 3);
    double value = 0.0;
    return !word.empty() && !parse_double(word, value);
}

bool is_blank_line(const std::string& line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

bool modification_time(const std::string& path, struct timespec& time) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    time = info.st_mtim;
    return true;
}

}  // namespace

FILE* open_displacement_binary_twin(const std::string& text_path, const std::string& binary_path,
                                    int simulation_type) {
    if (simulation_type != 1) return nullptr;
    struct timespec text_time {}, binary_time {};
    if (!modification_time(binary_path, binary_time)) return nullptr;
    if (modification_time(text_path, text_time)) {
        const bool older = binary_time.tv_sec < text_time.tv_sec ||
                           (binary_time.tv_sec == text_time.tv_sec && binary_time.tv_nsec < text_time.tv_nsec);
        if (older) return nullptr;
    }
    return std::fopen(binary_path.c_str(), "rb");
}

int read_displacements(int binary, const ResultContext& context) {
    log_message(0, 4150);
    const long n = checked_node_count();
    const int type = context.simulation_type;

    if (binary == 1) {
        if (type == 1) {
            if (g_selected_loadcase == 0) return result_read;
            if (!g_o2_binary_file || !find_binary_record(g_o2_binary_file, n, g_selected_loadcase))
                return displacements_not_found(n);
            set_magnitudes(n);
        }
        log_message(0, 4160);
        return result_read;
    }

    if ((type == 1 || type == 2 || type == 3) && g_selected_loadcase == 0) return result_read;
    if (type == 3 && !fits_limit(g_selected_loadcase - 1L, allocated_limits().MAXFREQ)) report_memory_overflow(15);
    if (!g_o2_file || g_selected_loadcase < 0 || !find_text_block(g_o2_file, context, n))
        return displacements_not_found(n);
    user_interface().push_status_text(in_language("Ergebnisse gefunden", "Results found"));
    // A short line gives 0 rather than the value of another case.
    clear_displacements(n);
    if (!read_node_lines(g_o2_file, n)) return displacements_not_found(n);
    log_message(0, 4160);
    return result_read;
}

int read_o8_stresses(const ResultContext& context) {
    log_message(0, 4170);
    FILE* file = g_o8_file;
    std::string header;
    if (context.simulation_type == 1) {
        if (g_selected_loadcase == 0) return result_read;
        for (;;) {
            if (!read_text_line(file, header)) return result_case_missing;
            long corners = 0, key = 0, elements = 0;
            if (std::sscanf(header.c_str(), "%ld %*d %*s %ld", &corners, &key) == 2 && key == g_selected_loadcase)
                break;
            std::string line;
            if (!skip_lines(file, corners) || !read_text_line(file, line)) return result_case_missing;
            std::sscanf(line.c_str(), "%ld", &elements);
            if (!skip_lines(file, elements)) return result_case_missing;
        }
    } else if (!read_text_line(file, header)) {
        return result_case_missing;
    }

    long corners = 0;
    long criterion = g_result_stress_criterion;
    std::sscanf(header.c_str(), "%ld %ld", &corners, &criterion);
    if (corners < 0) corners = 0;
    if (!fits_limit(corners, allocated_limits().MAXK)) report_memory_overflow(1);
    g_result_stress_criterion = static_cast<std::int32_t>(criterion);

    std::string line;
    for (long i = 1; i <= corners; ++i) {
        if (!read_text_line(file, line)) {
            g_corner_stress_count = static_cast<std::int32_t>(i - 1);
            return result_case_missing;
        }
        long node = 0, ignored = 0;
        std::sscanf(line.c_str(), "%ld %ld %lf", &node, &ignored, &g_node_stress[i]);
        g_corner_stress_nodes[i] = static_cast<std::int32_t>(node);
    }
    g_corner_stress_count = static_cast<std::int32_t>(corners);

    // The block's own element count says how many element lines it holds; a larger
    // count would run into the next block.
    long elements = 0;
    if (!read_text_line(file, line)) return result_case_missing;
    std::sscanf(line.c_str(), "%ld", &elements);
    if (elements < 0) elements = 0;
    if (!fits_limit(elements, allocated_limits().MAXE)) report_memory_overflow(2);
    for (long i = 1; i <= elements; ++i) {
        if (!read_text_line(file, line)) return result_case_missing;
        long element = 0;
        g_element_stress[i] = 0.0;
        std::sscanf(line.c_str(), "%ld %lf", &element, &g_element_stress[i]);
    }
    const long model_elements = std::min<long>(context.model_element_count, allocated_limits().MAXE - 3);
    for (long i = elements + 1; i <= model_elements; ++i) g_element_stress[i] = 0.0;
    log_message(0, 4190);
    return result_read;
}

int read_o5_stresses(const ResultContext& context, std::int32_t& point_count) {
    FILE* file = g_o5_file;
    const bool by_case = context.simulation_type == 1;
    if (by_case && g_selected_loadcase == 0) return result_read;

    // The block's header: the first line, or with load cases the header that names
    // the chosen case.
    std::string header;
    for (;;) {
        if (!read_text_line(file, header)) return result_case_missing;
        if (!by_case) break;
        long key = 0;
        if (is_gauss_block_header(header) &&
            std::sscanf(header.c_str(), "%*d %*d %*d %*s %ld", &key) == 1 && key == g_selected_loadcase)
            break;
    }
    long layout = 0, order = 0, criterion = g_result_stress_criterion;
    std::sscanf(header.c_str(), "%ld %ld %ld", &layout, &order, &criterion);
    g_result_stress_criterion = static_cast<std::int32_t>(criterion);
    if (order == 0) {
        log_message(0, 4185);
        return result_no_gauss_points;
    }

    const long limit = allocated_limits().MAXGP;
    long count = 0;
    std::string line;
    while (read_text_line(file, line)) {
        if (is_blank_line(line)) continue;
        if (is_gauss_block_header(line)) break;
        ++count;
        if (!fits_limit(count, limit)) report_memory_overflow(4);
        if (layout == 2)
            std::sscanf(line.c_str(), "%lf %lf %lf", &g_gauss_x[count], &g_gauss_y[count], &g_gauss_stress[count]);
        else
            std::sscanf(line.c_str(), "%lf %lf %lf %lf", &g_gauss_x[count], &g_gauss_y[count], &g_gauss_z[count],
                        &g_gauss_stress[count]);
    }
    point_count = static_cast<std::int32_t>(count);
    return result_read;
}

int read_nodal_forces() {
    FILE* file = g_o4_file;
    if (!file) return result_read;
    const long n = checked_node_count();
    std::string line;
    bool found = false;
    for (int dashed = 0; dashed < 2;) {
        if (!read_text_line(file, line)) break;
        if (contains(line, "-------") && ++dashed == 2) found = true;
    }
    for (long i = 1; i <= n; ++i)
        for (double& value : g_node_forces[i]) value = 0.0;
    if (!found || !skip_lines(file, 3)) return result_case_missing;
    for (long i = 1; i <= n; ++i) {
        if (!read_text_line(file, line)) {
            for (long k = 1; k <= n; ++k)
                for (double& value : g_node_forces[k]) value = 0.0;
            return result_case_missing;
        }
        double* force = g_node_forces[i];
        std::sscanf(line.c_str(), "%*d%lg%lg%lg", &force[0], &force[1], &force[2]);
        force[3] = std::sqrt(force[0] * force[0] + force[1] * force[1] + force[2] * force[2]);
    }
    return result_read;
}

int add_displacements_to_nodes() {
    const long n = checked_node_count();
    for (long i = 1; i <= n; ++i) {
        g_node_x[i] += g_disp_x[i];
        g_node_y[i] += g_disp_y[i];
        g_node_z[i] += g_disp_z[i];
    }
    return 0;
}
