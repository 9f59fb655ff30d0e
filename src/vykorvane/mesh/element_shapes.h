// The element shape test: an element the solver cannot integrate has a mapping from
// its local coordinates to the model that is inverted or degenerate somewhere. The
// determinant of that mapping's Jacobian is evaluated at the sample points of the
// integration rule the element's material-set line asks for; an element is bad at
// the first point where it falls below a small absolute bound.
#pragma once

#include <cstdint>

// The bound below which a determinant counts as degenerate: 1e-9 for the 10-node
// tetrahedron, 1e-8 for every other family. Absolute, not scaled by the element.
constexpr double shape_bound_tet10 = 1e-9;
constexpr double shape_bound = 1e-8;

// The integration order a test works with. It starts at 0 for every run, so the
// marks of one run never depend on the runs before it; within a run an element that
// no material-set line holds takes the order of the element before it, and a
// triangle order that was replaced (1 and 2 by 3, 4 by 7) stays replaced.
struct ShapeTestOrder {
    std::int32_t current = 0;
};

// 1 when the element of `type` with the given node coordinates (node k at
// x[k], y[k], z[k], in the order of its node line) is bad at the order in `order`,
// else 0. Types without a shape test are never bad. Orders past the sample-point
// tables use their largest rule (4 Gauss points, the 5-point tetrahedron rule, the
// 13-point triangle rule); an order of 0 or less has no sample point.
int test_element_shape(int type, const double* x, const double* y, const double* z, ShapeTestOrder& order);

// The determinant of the element's Jacobian at local point (xi, eta, zeta); for the
// plane families only x and y count and zeta is not used. 0 for types without a
// shape test.
double shape_jacobian_determinant(int type, const double* x, const double* y, const double* z, double xi, double eta,
                                  double zeta);

// Runs the test over elements 1 to g_element_count of the loaded model and writes
// each element's mark (1 bad, 0 not bad) into g_element_selected, rewriting marks
// that other commands had set. Counts past their limits end the program through
// report_memory_overflow (2 elements, 3 connectivity, 9 material sets) before any
// mark changes. Returns 0.
int check_element_shapes();

// The number of marked elements among 1 to g_element_count.
std::int32_t count_marked_elements();
