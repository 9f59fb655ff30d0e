#include "vykorvane/post/topology_view.h"

#include "formats/project_file_names.h"
#include "formats/text_lines.h"
#include "formats/thermal_results.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/model/display_state.h"

#include <filesystem>

std::int32_t g_topology_view = 0;
std::int32_t g_topology_state = 0;
std::int32_t g_topology_read_once = flag_off;
std::int32_t g_topology_step = 0;
std::int32_t g_topology_step_count = 0;
std::int32_t g_topology_plot_all = flag_off;
double g_topology_upper_limit = 0.97;
double g_topology_lower_limit = 0.03;
double g_topology_display_limit = 0.5;
std::int32_t g_topology_show_both = flag_off;

namespace {

bool g_unavailable_said = false;

const char* unavailable_text() {
    return in_language("Bisher noch keine Topologieoptimierung ! STOP !",
                       "Optimizing of topology not available! STOP !");
}

void say_unavailable() {
    if (g_unavailable_said) return;
    g_unavailable_said = true;
    user_interface().show_message_box(MessageBoxKind::error, "", unavailable_text());
}

void back_to_unoptimised() {
    g_topology_view = topology_unoptimised;
    g_display_mode = display_shaded;
}

}  // namespace

std::string topology_density_path(const std::string& project_dir, long step) {
    return project_dir + "/" + file_name::topology_densities_start + std::to_string(step) + ".txt";
}

int read_topology_densities() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(topology_density_path(g_project_dir, g_topology_step), error)) {
        user_interface().push_status_text(in_language("Keine Topologiedatei gefunden", "no topologyfile found"));
        return 0;
    }
    say_unavailable();
    back_to_unoptimised();
    return 0;
}

namespace {

bool optimised_topology_view() {
    return g_simulation_type == simulation_topology_optimisation && g_topology_view == topology_optimised;
}

bool densities_due() {
    return optimised_topology_view() && g_topology_state == topology_to_read && g_topology_read_once == flag_off;
}

bool diversion_due() { return optimised_topology_view() && g_display_mode == display_topology; }

}  // namespace

bool topology_view_due() { return densities_due() || diversion_due(); }

bool divert_topology_passes() {
    if (!diversion_due()) return false;
    say_unavailable();
    user_interface().push_status_text(unavailable_text());
    back_to_unoptimised();
    return true;
}

void prepare_topology_view() {
    if (!densities_due()) return;
    read_topology_densities();
    g_topology_state = topology_read;
    g_topology_read_once = flag_on;
}

bool read_topology_step_count() {
    const ReadResult<long> count = read_topology_step_count_file(g_project_paths[path_thermal_results]);
    if (!count) {
        user_interface().push_status_text(in_language("Keine Ergebnisse gefunden", "no results were found"));
        return false;
    }
    g_topology_step_count = static_cast<std::int32_t>(*count);
    return true;
}

TopologyLimit parse_topology_limit(const std::string& text, bool upper) {
    TopologyLimit limit;
    const std::string word = word_at(text, 0);
    if (word.empty() || word[0] < '0' || word[0] > '9') {
        limit.message = upper
            ? in_language("Bitte Zahl angeben bei \"obere Grenze\"", "please insert number at \"high border\"")
            : in_language("Bitte Zahl angeben bei \"untere Grenze\"", "please insert number at \"lower border\"");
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

TopologyLimits current_topology_limits() {
    TopologyLimits limits;
    limits.lower = g_topology_lower_limit;
    limits.upper = g_topology_upper_limit;
    limits.display = g_topology_display_limit;
    limits.outline_all = g_topology_plot_all == flag_on || g_topology_show_both == flag_on;
    return limits;
}

int topology_fill_band(double density, const TopologyLimits& limits) {
    if (!(density >= limits.lower) || !(density >= limits.display)) return 0;
    return density < limits.upper ? 6 : 1;
}

bool topology_outlined(double density, const TopologyLimits& limits) {
    return limits.outline_all || density >= limits.lower;
}
