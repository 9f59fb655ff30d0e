// The result files that the solver leaves in the project folder, as the view reads
// them: displacements "vyko2.txt" and their binary twin "vyko2.bny", corner-node
// and element-mean stresses "vyko8.txt", Gauss-point stresses "vyko5.txt" and
// nodal forces "vyko4.txt". Each reader works on a stream that the caller has opened
// and rewound and closes afterwards, and fills the shared model arrays.
//
// Layouts (n = nodes of the loaded structure; "word" is one blank-free word):
//
// "vyko2.txt": blocks of five header lines and n node lines, one block per load case
//   (simulation type 1), per load step (2, the block's position is its key) or per
//   eigenmode (3); other types have one block. Header line 3 is "word case" (type 1)
//   or "word frequency" (type 3); lines 1, 2, 4 and 5 are free text. A node line is
//   "node x y z", or "node w" (the deflection, taken as z) for plate models.
// "vyko2.bny": records without header or padding, little-endian: the load-case
//   number as int32, then n doubles x, n doubles y, n doubles z (node 1 first).
// "vyko8.txt": blocks "c criterion [word case]", c lines "node integer stress", a
//   line "e", e lines "element stress"; one block per load case (type 1), else one.
// "vyko5.txt": blocks "layout order criterion word case", then one line per Gauss
//   point, "x y stress" for layout 2 and "x y z stress" otherwise, up to the next
//   block header or the end of the file; one block per load case (type 1).
// "vyko4.txt": free lines, a line holding "-------", free lines, a second line
//   holding "-------", three free lines, then n lines "node fx fy fz".
#pragma once

#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/post/result_context.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The streams the caller opens before a reader runs and closes after it.
extern FILE* g_o2_file;
extern FILE* g_o2_binary_file;
extern FILE* g_o8_file;
extern FILE* g_o5_file;
extern FILE* g_o4_file;

// Reduced-stress criterion of the last stress file read: 0 none, 1 von Mises,
// 2 principal stress, 3 Tresca.
extern std::int32_t g_result_stress_criterion;

// Corner values held in g_node_stress and g_corner_stress_nodes.
extern std::int32_t g_corner_stress_count;

// Results of the readers.
constexpr int result_read = 0;
constexpr int result_case_missing = 11;        // the chosen case is not in the file (or it is cut short)
constexpr int result_no_gauss_points = 3045;   // the solver ran with integration order 0

// Opens the binary twin of the displacements for reading, or gives nullptr: it is
// taken only for simulation type 1 and only when it is not older than the text
// file, so a stale twin never hides newer text results.
FILE* open_displacement_binary_twin(const std::string& text_path, const std::string& binary_path,
                                    int simulation_type);

// Displacements of the chosen case into g_disp_x, g_disp_y, g_disp_z and
// g_disp_magnitude (nodes 1 to g_node_count), from g_o2_binary_file when `binary` is
// 1, else from g_o2_file. 0 read (or nothing to read: no case chosen, or a binary
// file with a simulation type other than 1); 11 the case is not in the file or its
// block is cut short: then every displacement is 0 and the status bar says so.
int read_displacements(int binary, const ResultContext& context);

// Corner-node stresses (g_node_stress, g_corner_stress_nodes, g_corner_stress_count),
// element-mean stresses (g_element_stress) and g_result_stress_criterion of the
// chosen case from g_o8_file. The element lines taken are the block's own count;
// elements beyond it up to the model's element count get 0. 0 read (or no case
// chosen with type 1), 11 the case is not in the file or its block is cut short.
int read_o8_stresses(const ResultContext& context);

// Gauss points of the chosen case from g_o5_file into g_gauss_x, g_gauss_y,
// g_gauss_z (not for layout 2) and g_gauss_stress, and their number into
// `point_count`. 0 read (or no case chosen with type 1), 11 the case is not in the
// file, 3045 the file holds no Gauss points (integration order 0). The scene pass
// passes g_gauss_point_count.
int read_o5_stresses(const ResultContext& context, std::int32_t& point_count);

// Nodal forces per node from g_o4_file into g_node_forces (x, y, z, magnitude).
// 0 read (also without a stream), 11 the file ends before its node lines are all
// there: then every force is 0.
int read_nodal_forces();

// Adds the displacements to the node coordinates in place. Returns 0.
int add_displacements_to_nodes();
