// The topology result view of topology-optimisation projects: the element densities
// an outside optimiser would write per step (file_name::topology_densities_start, the
// step and ".txt" in the project folder), their limits and the step chosen in the topology panel. This system has no
// topology optimisation: when a density file turns up, the view says so once and
// goes back to the unoptimised model; the program runs on.
#pragma once

#include <cstdint>
#include <string>

constexpr int topology_optimised = 491;    // g_topology_view: densities shown
constexpr int topology_unoptimised = 492;  // the model without densities
constexpr int topology_to_read = 493;      // g_topology_state
constexpr int topology_read = 494;

extern std::int32_t g_topology_view;
extern std::int32_t g_topology_state;
extern std::int32_t g_topology_read_once;
extern std::int32_t g_topology_step;
extern std::int32_t g_topology_step_count;
extern std::int32_t g_topology_plot_all;
extern double g_topology_upper_limit;    // 0.97
extern double g_topology_lower_limit;    // 0.03
extern double g_topology_display_limit;  // the panel's slider / 100, 0.5 at start
// 1 while the panel shows both models ("beides"): the whole original mesh outlined
// around the optimised elements; 0 at start and after "orginal" or "optimiert".
extern std::int32_t g_topology_show_both;

// The density file of a step in the project folder.
std::string topology_density_path(const std::string& project_dir, long step);

// Looks for the density file of g_topology_step. Missing: "Keine Topologiedatei
// gefunden" / "no topologyfile found" on the status bar. Present: the message that
// topology optimisation is not available (shown once per run), and the view goes
// back to the unoptimised model in the shaded display. Returns 0.
int read_topology_densities();

// What the main view's pass does before it draws: reads once for a topology project
// whose panel asked for densities, then marks them read.
void prepare_topology_view();

// The density passes of the main view (display mode 143 with the optimised view of a
// topology project): this system holds no densities, so instead of drawing it says
// that topology optimisation is not available (in a message box once per run, on the
// status bar every time) and returns to the unoptimised shaded model. True when it
// did.
bool divert_topology_passes();

// Whether prepare_topology_view or divert_topology_passes would act on the display as
// it stands: the frame draws no densities or diversion before they have.
bool topology_view_due();

// The number of optimisation steps from the first line of the project's result
// file file_name::temperatures: false, with "Keine Ergebnisse gefunden" / "no results were
// found" on the status bar, when it cannot be read.
bool read_topology_step_count();

// A limit entry of the topology panel: its first word must begin with a digit and
// hold no comma. On refusal `message` names the entry ("obere Grenze" / "high
// border" for the upper one).
struct TopologyLimit {
    bool accepted = false;
    double value = 0.0;
    std::string message;
};
TopologyLimit parse_topology_limit(const std::string& text, bool upper);

// What the density passes draw of an element by its density: filled when the density
// reaches both the lower limit and the display limit (the panel's slider), in band
// colour 1 from the upper limit on, else in band colour 6; outlined when it reaches
// the lower limit, or always when every element is plotted or both models are shown.
struct TopologyLimits {
    double lower = 0.03;
    double upper = 0.97;
    double display = 0.5;
    bool outline_all = false;
};
TopologyLimits current_topology_limits();

// The band colour an element of density d is filled in, 0 when it is not filled.
int topology_fill_band(double density, const TopologyLimits& limits);
bool topology_outlined(double density, const TopologyLimits& limits);
