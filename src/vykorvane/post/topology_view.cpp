#include "vykorvane/post/topology_view.h"

#include "formats/text_lines.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/display_state.h"

#include <cstdio>
#include <filesystem>

std::int32_t g_topology_view = 0;
std::int32_t g_topology_state = 0;
std::int32_t g_topology_read_once = 0;
std::int32_t g_topology_step = 0;
std::int32_t g_topology_step_count = 0;
std::int32_t g_topology_plot_all = 0;
double g_topology_upper_limit = 0.97;
double g_topology_lower_limit = 0.03;

namespace {

bool g_unavailable_said = false;

}  // namespace

std::string topology_density_path(const std::string& project_dir, long step) {
    return project_dir + "/vyktoo1_" + std::to_string(step) + ".txt";
}

int read_topology_densities() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(topology_density_path(g_project_dir, g_topology_step), error)) {
        user_interface().push_status_text(in_language("Keine Topologiedatei gefunden", "no topologyfile found"));
        return 0;
    }
    if (!g_unavailable_said) {
        g_unavailable_said = true;
        user_interface().show_message_box(MessageBoxKind::error, "",
                                          in_language("Bisher noch keine Topologieoptimierung ! STOP !",
                                                      "Optimizing of topology not available! STOP !"));
    }
    g_topology_view = topology_unoptimised;
    g_display_mode = display_shaded;
    return 0;
}

void prepare_topology_view() {
    if (g_simulation_type != 5 || g_topology_view != topology_optimised || g_topology_state != topology_to_read ||
        g_topology_read_once != 0)
        return;
    read_topology_densities();
    g_topology_state = topology_read;
    g_topology_read_once = 1;
}

bool read_topology_step_count() {
    FILE* file = std::fopen(g_project_paths[path_thermal_results].c_str(), "r");
    std::string line;
    const bool read = file && read_text_line(file, line);
    if (file) std::fclose(file);
    if (!read) {
        user_interface().push_status_text(in_language("Keine Ergebnisse gefunden", "no results were found"));
        return false;
    }
    FieldScanner scan(line);
    long count = 0;
    g_topology_step_count = scan.next_long(count) && count >= 0 && count < 100000 ? static_cast<std::int32_t>(count) : 0;
    return true;
}

TopologyLimit parse_topology_limit(const std::string& text, bool upper) {
    TopologyLimit limit;
    const std::string word = word_at(text, 0);
    if (word.empty() || word[0] < '0' || word[0] > '9') {
        limit.message = upper ? in_language("Bitte Zahl angeben bei \"obere Grenze\"",
                                            "please insert number at \"high border\"")
                              : in_language("Bitte Zahl angeben bei \"untere Grenze\"",
                                            "please insert number at \"lower border\"");
        return limit;
    }
    // The number ends where the word stops looking like one, as "%lg" reads it.
    const std::string number = word.substr(0, word.find_first_not_of("0123456789.eE+-"));
    double value = 0.0;
    if (word.find(',') != std::string::npos || !parse_double(number, value)) {
        limit.message = upper ? in_language("Bitte Gleitkommerzahl mit . angeben bei \"obere Grenze\"",
                                            "please insert float with . at \"high border\"")
                              : in_language("Bitte Gleitkommerzahl mit . angeben bei \"untere Grenze\"",
                                            "please insert float with . at \"lower border\"");
        return limit;
    }
    limit.accepted = true;
    limit.value = value;
    return limit;
}
