// The postprocessor's commands as the panels, pages and the picture series give them:
// each takes what its widgets hold as plain values, stores what the views and the
// other panels read of it (the display mode, the structure view, the topology step
// and limits, the histogram's kind and classes, the temperature unit and result kind,
// the picture index) and calls the result readers and the histogram, topology and
// thermal rules with parameters. The widgets, the redraws and the status lines stay
// with the handlers.
#pragma once

#include "formats/thermal_conditions_file.h"
#include "vykorvane/post/aux_view_camera.h"
#include "vykorvane/post/histogram.h"
#include "vykorvane/post/node_results.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The postprocessor panel opens: the next redraw reads the displacements and stresses
// afresh, the display turns shaded, the structure undeformed and the condition symbols
// hidden.
void post_open_results_display();

// The magnification slider: `factor` on all three axes.
void post_set_magnification(double factor);

// A row of the view list named `structure_view_mode` (view_mode_for_text; 0 for a text
// it does not know, which changes nothing): the structure view and the Deflected item
// and its flag as the row says. False, with nothing changed, while the Gauss-point
// stresses are shown (always on the undeformed structure).
bool post_choose_view(int structure_view_mode);

// What choosing row `row` of the result list (-1 none) did.
enum class ResultRowChoice {
    none,      // no row: only a view put aside by the Gauss-point display came back
    refused,   // stresses of a free-vibration project: said on the status bar, the display stays
    shown,     // the row's display mode is set and the result items of the menu follow it
    stresses,  // as shown, for one of the three stress displays (the statistics page follows)
};
ResultRowChoice post_choose_result_row(int row);

// Case `number` of the results' load-case list becomes the chosen case (stale data
// marked to be read again) and the histogram reads its stresses before its next
// frame. True for a linear strength project, whose histogram shows the case.
bool post_choose_result_loadcase(std::int32_t number);

// The "Range of Results" item checked (`on`) or unchecked by a command, without its
// handler acting, and the item state that follows.
void post_set_range_item(bool on);
// The automatic colour range again; the values typed stay.
void post_clear_user_range();
// The colour-scale popup takes the pointer: a drag under way ends.
void post_colour_scale_popup_shown();

// What the topology panel's limit widgets hold.
struct TopologyLimitTexts {
    bool plot_all = false;
    std::string upper;
    std::string lower;
};

// The outcome of a topology choice: whether the view shows it, and the status text of
// a refused limit (then the view stays as it was drawn; a refused lower limit keeps
// the new upper one).
struct TopologyChoice {
    bool show = false;
    std::string refusal;
};

// The rows of the topology panel's display list.
enum class TopologyDisplay { original, optimised, both, other };
TopologyChoice post_choose_topology_display(TopologyDisplay display, const TopologyLimitTexts& limits);

// A row of the topology panel's step list: topology_original_row for "orginal", the
// step of "Schritt <n>", or topology_step_kept (no row chosen) for the step shown.
constexpr int topology_original_row = 0;
constexpr int topology_step_kept = -1;
TopologyChoice post_choose_topology_step(int step, const TopologyLimitTexts& limits);

// The switch button: between the optimised and the unoptimised view.
void post_switch_topology_view();
// The display-limit slider at `percent`.
void post_set_topology_display_limit(double percent);

// The statistics page is built: the free-vibration word, relative frequency, and the
// stresses of the main view's stress display read while stale and counted.
void post_open_statistics();
// The load-case list of a strength project's statistics page starts at case 1.
void post_choose_first_statistics_loadcase();
// The apply button: the frequency kind (when the page has its combo box) is taken in
// any case; the class count of `count_text` when parse_class_count accepts it, and
// then the classes are counted again. The entry says whether and why not.
ClassCountEntry post_apply_statistics(std::optional<int> frequency_kind, const std::string& count_text);
// The reading step before the histogram's next frame: the stresses of a load case
// chosen since (then `reapply_settings`, the apply button's work, runs), and stale
// stresses of its display. True when it read anything.
bool post_read_histogram_stresses(const std::function<void()>& reapply_settings);
// Whether the frame may draw the histogram from what the arrays hold, reading nothing.
bool post_histogram_ready();
// The classes of the stresses the histogram shows, from what the arrays hold.
void post_compute_shown_classes();
// The stress display whose histogram the page shows (0 before any was chosen).
int post_histogram_display_mode();

// The temperature page is built: no result kind, Celsius, and the second view's own
// display mode shaded.
void post_open_temperature_display();
// The page's result list: the unit of its combo box (when there is one) and, when a
// row is chosen, the result kind its text names by its first letter (Temperatur,
// Dehnung, X, Y, Z res. Kraft; anything else none) with the second view's display mode.
void post_choose_temperature_result(std::optional<int> unit, const std::optional<std::string>& row);
// With the condition symbols on, a condition panel that asked for its conditions to be
// read (g_bc_pick_mode 801) has them read again for the page (then 802).
void post_refresh_temperature_conditions();
// Reads the thermal conditions of the project's "vykti1.txt" (its path from the
// project path table) for the page: conditions on nodes outside the model are
// skipped with a log line. 0, or 1 (and no conditions) when there is no file or it
// cannot be read; a file that cannot be read is named with its line in an error box.
int read_thermal_conditions();
// The conditions the page read last (none once the page is gone).
const std::vector<ThermalConditionLine>& temperature_page_conditions();
// The page is gone: its conditions with it.
void post_forget_temperature_conditions();

// The node results panel is built: the chosen case's displacements read unless loaded
// (false when there are none), and on `opening` the selection cleared.
bool post_open_node_results(bool opening);
// The panel stands: the main view shows the picking display.
void post_show_node_picking();
// The node entry's text: an accepted node joins the selection; the entry says so.
NodeEntry post_select_entry_node(const std::string& text);

// The second view's page is gone.
void post_second_view_closed();

// The camera of the auxiliary views as the program holds it (the zoom shared with the
// main view, their shift and angles), and back after a drag step moved it; the pointer
// positions of a drag stay with the views' handlers.
AuxViewCamera post_aux_camera();
void post_set_aux_camera(const AuxViewCamera& camera);

// The picture series: the index of the picture being made (1, 2; the count plus 1
// after the series) and the count.
extern int g_picture_index;
extern int g_picture_count;
// What making one picture gave.
enum class PictureOutcome { no_window, written, not_written };
// Runs the series: the chosen case's displacements read unless a view read them, then
// `make_picture` for pictures 1 to picture_series_length (the magnification growing by
// 500 after each) until one finds no window. Returns the pictures written.
constexpr int picture_series_length = 2;
int post_run_picture_series(const std::function<PictureOutcome(int)>& make_picture);
// All three magnifications become 500 x the picture index.
int set_series_magnification();
