// What the condition symbols, the coordinate triad, the Gauss points and the pick
// targets of the main view are, as data: which class of constraint or load a node
// shows under the constraint filter, the captions of the condition legend, the sizes
// of the points, the line segments of the triad and the target nodes of each element
// type. The GL side (condition_drawing, picking) only draws what this gives, so the
// rules can be checked without a display.
#pragma once

#include "vykorvane/model/project_state.h"  // constraints_shown, constraints_hidden
#include "vykorvane/model/record_types.h"

#include <cstdint>
#include <vector>

// Which constraint classes are drawn: 240 all, otherwise exactly the one class of the
// filter code (218 U1 ... 238 forces Z, in steps of 2).
extern int g_constraint_filter;
constexpr int constraint_filter_all = 240;

// Sizes of the condition symbols, pick points and Gauss points; the View menu's
// "Zoom +" and "Zoom -" items multiply and divide them, without bounds.
extern double g_constraint_symbol_size;  // 8.0 at start
extern double g_pick_point_size;         // 8.0 at start
extern double g_gauss_point_size;        // 0.25 at start

// Colours of the X, Y and Z arrows of the triad: red, green and blue at start.
extern float g_triad_colors[3][3];

// The eleven classes of the condition legend, in the order a node is tested.
constexpr int constraint_class_count = 11;

// The filter code of class k (1 to 11): 218 + 2 (k - 1); 0 outside.
int constraint_filter_code(int constraint_class);

// The class (1 to 11) that the filter code stands for; 0 for 240 (all) and for any
// code that is no filter.
int constraint_filter_class(int filter);

// true when the node's record belongs to the class (table of the legend):
// 1..6 the degree of freedom prescribed to zero (|value| < 1e-7); 7 a translation
// prescribed and a translation value not zero (> 1e-7); 8 the pressure flag; 9..11
// a force in x, y or z.
bool node_in_constraint_class(const NodeConditionRecord& record, int constraint_class);

// The class whose colour the node is drawn in under `filter`: the first class in
// class order that the node belongs to and that the filter passes; 0 when the node
// is not drawn.
int node_constraint_class(const NodeConditionRecord& record, int filter);

// The legend caption of class k (1 to 11); language 1 German, otherwise English.
// nullptr outside 1 to 11.
const char* constraint_class_caption(int constraint_class, int language);

// x min, x max, y min, y max, z min, z max of the drawn coordinates of nodes 1 to
// node_count (minima start at 1e10, maxima at -1e10, so no node gives the start
// values).
void drawn_node_bounds(std::int32_t node_count, const double* x, const double* y, const double* z, double bounds[6]);

// The extent factor of the symbol and pick sizes: the sum of the three extents of the
// model bounds divided by 3 M, M the largest absolute model coordinate. A plane model
// (dimension 2) counts no z extent, whatever the z bounds of an earlier model hold. A
// model whose coordinates are all 0 has no extent: 0.
double symbol_extent_factor(const double model_bounds[6], double max_abs, int dimension);

// A point size that GL takes: sizes that are not positive or not finite become 1
// pixel, so a model without extent still shows its points and GL raises no error.
float usable_point_size(double size);

// The point size of the condition symbols: symbol size x zoom x extent factor.
double constraint_point_size(double symbol_size, double zoom, double extent_factor);

// The point size of the Gauss points: Gauss size x drawn x extent x FAZOO.
double gauss_point_size(double gauss_size, double drawn_x_extent, double fazoo);

// Gauss points are drawn no smaller than this many pixels: with the shipped settings
// the formula gives about one pixel for a model filling the view, and a point of one
// pixel cannot show its band colour.
constexpr float smallest_gauss_point = 4.0f;

// One line segment of the triad in the colour of axis 0 (X), 1 (Y) or 2 (Z).
struct TriadSegment {
    int axis;
    double from[3];
    double to[3];
};

// The triad at the lower corner O = (x min, y min, z min) of the drawn nodes, with
// arrows of length L = 0.1 (x max - x min), heads of a = 0.2 L and half width
// w = 0.05 L, and the letters X, Y, Z drawn as strokes beyond the tips; the bounds
// are those of drawn_node_bounds.
std::vector<TriadSegment> axis_triad_segments(const double drawn_bounds[6]);

// The element nodes (local numbers from 1) that are pick targets of an element of
// `type`, in ascending order: the corners, and with mid_side_nodes also the mid-side
// nodes. Returns their count (0 for a type without targets).
int pick_target_nodes(int type, bool mid_side_nodes, int nodes[20]);
