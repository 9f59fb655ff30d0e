// Where the view draws the model. Models come in any unit and size; the view works in
// a fixed box of view units (the orthographic clipping values). Once per model the
// bounding box, its centre and a per-axis display scale are computed; on every redraw
// the drawn coordinates of the nodes (undeformed, or deformed with the magnified
// displacements) and of the Gauss points. Everything drawn or picked uses the drawn
// coordinates; the model coordinates never change.
#pragma once

#include "vykorvane/model/display_state.h"

#include <cstdint>

// The clipping box of the main view before the window's aspect ratio is applied
// (view units): left, right -100, 100; bottom and top base -100, 100 (times the
// display settings' factor at start); near and far -100, 100.
extern double g_ortho_left, g_ortho_right;
extern double g_ortho_bottom_base, g_ortho_top_base;
extern double g_ortho_near, g_ortho_far;

// x min, x max, y min, y max, z min, z max of the model.
extern double g_model_bounds[6];
// The largest absolute value of any bound: it maps to a quarter of the smallest
// clipping range.
extern double g_model_max_abs;
extern double g_model_centre[3];
// View units per model unit for x, y, z.
extern double g_display_scale[3];
// Magnification of the displacements per axis (100 each at start).
extern double g_magnification[3];
// The magnification at which a mode shape's largest displacement is drawn as
// mode_shape_fraction of the model's size, and that fraction.
constexpr double default_magnification = 100.0;
constexpr double mode_shape_fraction = 0.1;
// A factor on every displacement drawn: 1 for the displacements of a static run; for
// a mode shape, whose amplitude has no meaning of its own, the factor that makes its
// largest displacement mode_shape_fraction of the model's size at the default
// magnification.
extern double g_mode_shape_scale;
// 1 once compute_model_bounds ran.
extern std::int32_t g_bounds_computed;
// Gauss points held in g_gauss_x, g_gauss_y, g_gauss_z.
extern std::int32_t g_gauss_point_count;

// A signature of the node coordinates the last compute_undeformed_display_coordinates
// or compute_deformed_display_coordinates wrote (equal coordinates, equal signature),
// and the number of compute_model_extent calls (every structure load asks for one):
// the drawing keeps what it built from them until either changes.
extern std::uint64_t g_draw_coordinates_signature;
extern std::uint64_t g_model_extent_generation;
// The number of computations of the drawn node coordinates (undeformed or deformed)
// so far: a pass that keeps the coordinates of its last frame knows from it that no
// one else wrote them since.
extern std::uint64_t g_draw_coordinates_computed;

// Bounding box, largest absolute coordinate, centre and display scale of the loaded
// model; sets g_extent_state to 152. A plane model (dimension 2) is drawn in z = 0:
// its z bounds are 0 and its z scale 0. A model whose coordinates are all 0 gets the
// scale 1. Returns 0.
int compute_model_extent();

// g_draw_x/y/z of nodes 1 to g_node_count: (coordinate - centre) x scale. A model of
// one node is drawn with scale 1. Returns 0.
int compute_undeformed_display_coordinates();

// The same with each coordinate moved by magnification x displacement. Returns 0.
int compute_deformed_display_coordinates();

// The drawn Gauss points 1 to g_gauss_point_count. Returns 0.
int compute_gauss_display_coordinates();

// The bounding box alone; sets g_bounds_computed. Returns 0.
int compute_model_bounds();

// drawn_node_bounds (condition_symbol_rules.h) of g_draw_x/y/z over nodes 1 to
// g_node_count, as the two computations above last wrote them. The triad, the Gauss
// points and the thermal condition points are sized and placed by them on every
// frame; the nodes are walked only when the drawn coordinates changed since (their
// signature, the node count and the arrays: a load, a new mesh, a deformation or its
// magnification), not on each step of a turn. The two sets of coordinates met last
// are kept, so the deformed display over the undeformed one walks neither again.
void current_drawn_node_bounds(double bounds[6]);

// How often current_drawn_node_bounds walked the nodes since the program started.
long drawn_node_bound_walks();
