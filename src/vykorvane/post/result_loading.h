// The result files that the solver leaves in the project folder, as the view reads
// them: the displacements (file_name::displacements) and their binary twin, the
// corner-node and element-mean stresses (file_name::stresses), the Gauss-point
// stresses (file_name::gauss_stresses) and the nodal forces (file_name::nodal_forces).
// Each reader works on a stream that the caller has opened and rewound and closes
// afterwards, and fills the shared model arrays.
//
// The layouts are those of formats/result_files.h (n = nodes of the loaded
// structure). A file cut short or with a line that breaks its layout holds no
// results: the reader then answers as for a case that is not in the file.
#pragma once

#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/result_context.h"
#include "platform/input_file.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The streams the caller opens before a reader runs and closes after it.
extern FILE* g_o2_file;
extern FILE* g_o2_binary_file;
extern FILE* g_o8_file;
extern FILE* g_o5_file;
extern FILE* g_o4_file;

// The corner count (g_corner_stress_count) and the reduced-stress criterion
// (g_result_stress_criterion) of the last stress file read stand with the arrays they
// describe, in model/model_arrays.h: the view draws them too.

// Results of the readers.
constexpr int result_read = 0;
constexpr int result_case_missing = 11;       // the chosen case is not in the file (or it is cut short)
constexpr int result_no_gauss_points = 3045;  // the solver ran with integration order 0

// The largest result file of project path slot `slot` (path_displacements,
// path_displacements_binary, path_nodal_forces, path_gauss_stresses, path_stresses)
// the loaded structure can need: its nodes and elements, a block per load case,
// combination or eigenmode of the allocated limits. A stepped run's steps have no
// limit of their own, and other slots have no bound: the process limit holds there.
platform::InputBound result_input_bound(int slot);

// Opens the binary twin of the displacements for reading, or gives nullptr: it is
// taken only for simulation type 1 and only when it is not older than the text
// file, so a stale twin never hides newer text results.
FILE* open_displacement_binary_twin(const std::string& text_path, const std::string& binary_path, int simulation_type);

// Displacements of the chosen case into g_disp_x, g_disp_y, g_disp_z and
// g_disp_magnitude (nodes 1 to g_node_count), from g_o2_binary_file when `binary` is
// 1, else from g_o2_file. 0 read (or nothing to read: no case chosen, or a binary
// file with a simulation type other than 1); 11 the case is not in the file or its
// block is cut short: then every displacement is 0 and the status bar says so.
int read_displacements(int binary, const ResultContext& context);

// The mode shape of the chosen eigenmode (its number is the chosen entry of the list)
// from the mode-shape file `path` into the displacement arrays. 0 read (or no entry
// chosen); 11 the mode is not in the file or the file is cut short: then every
// displacement is 0 and the status bar says so.
int read_mode_shape(const std::string& path);

// Whether the displacement arrays hold a case a reader found (not the zeros a
// missing case leaves).
bool displacements_hold_results();

// "Eine Eigenschwingungsanalyse hat keine Spannungen" / "A free vibration analysis has
// no stresses" on the status bar: what the stress displays and the statistics say for
// a free-vibration project.
void say_no_vibration_stresses();

// Corner-node stresses (g_node_stress, g_corner_stress_nodes, g_corner_stress_count),
// element-mean stresses (g_element_stress) and g_result_stress_criterion of the
// chosen case from g_o8_file. The element lines taken are the block's own count;
// elements beyond it up to the model's element count get 0. 0 read (or no case
// chosen with type 1), 11 the case is not in the file, its block is cut short or
// holds more corners than the connectivity limit allows (the arrays are kept).
int read_o8_stresses(const ResultContext& context);

// Gauss points of the chosen case from g_o5_file into g_gauss_x, g_gauss_y,
// g_gauss_z (not for layout 2) and g_gauss_stress, and their number into
// `point_count`. 0 read (or no case chosen with type 1), 11 the case is not in the
// file or the file is damaged (named in a box: also a block with fewer points than
// the solver gives the model's elements), 3045 the file holds no Gauss points
// (integration order 0). The view passes g_gauss_point_count.
int read_o5_stresses(const ResultContext& context, std::int32_t& point_count);

// Nodal forces per node from g_o4_file into g_node_forces (x, y, z, magnitude).
// 0 read (also without a stream), 11 the file ends before its node lines are all
// there: then every force is 0.
int read_nodal_forces();

// Adds the displacements to the node coordinates in place. Returns 0.
int add_displacements_to_nodes();

// One place owns what the view holds of results: the project folder and the structure
// (g_structure_generation) they were read for. Before anything draws or reads the held
// results, results of another project or structure are forgotten: every data set is
// marked not loaded, so the next read takes the open project's files. Returns true
// when something was forgotten.
bool forget_results_of_other_structures();

// Whether the held results belong to another project or structure than the open one,
// which forget_results_of_other_structures would forget; reads and changes nothing.
bool results_held_elsewhere();

// Marks every result and condition data set as not loaded and the summed forces of a
// selection as gone; the owner becomes the open project and structure.
void forget_loaded_results();

// Records the open project and structure as the owner of what is marked loaded,
// without reading: for arrays filled by other means than the readers.
void claim_loaded_results();

// Makes ready what the main view's display needs before it is drawn: reads every
// result and condition file that is stale for the display mode and structure view,
// the topology densities when they are due, and hides the constraint symbols under
// results drawn as bands. A stress file that holds no stresses, or a nodal-force file
// cut short, sets the shaded display and says so on the status bar. False when a file
// the display cannot do without is missing (the displacements and the stresses also
// raise their error box): the view then shows only its background. Runs where the
// display or its files change (the reading step before the next frame), never in the
// frame; the outcome is kept for displayed_results_ready.
bool prepare_displayed_results();

// prepare_displayed_results, and whether it changed what the frame draws: a data set
// read, a display mode given up, the outcome turned. A frame that came too early asks
// for this and is drawn again only when it is true, so a file that stays missing does
// not make the view redraw itself for ever.
bool refresh_displayed_results();

// Whether the frame may draw what the arrays hold, reading nothing: the last
// preparation found what it needed, and nothing the display shows has become stale
// since (results or condition symbols held for another project or structure, a data
// set marked stale, results asked for without a model, a topology view due,
// constraint symbols over bands).
bool displayed_results_ready();

// A result display chosen by a command: reads the result `mode` shows for the chosen
// case (the first case when none is chosen) of the open project before the mode is
// set. False when the result cannot be read: the reason is said (status bar or error
// box; without a loaded structure "no results") and the display mode stays as it was.
bool load_result_for_display(int mode);

// The displacements of the chosen case (the first when none is chosen), read unless
// they are loaded. False when there are none: no result file, or the case is not in it.
bool load_chosen_displacements();
