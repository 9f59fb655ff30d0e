/*
 * Finds badly shaped elements by computing the Jacobian determinant of the local-to-global mapping
 * at the integration points. The check over the model gathers each element's node coordinates and
 * the order of its material set, then calls test_element_shape, which sorts the type into a family
 * and compares the determinant at each sample point with a bound. One function per family supplies
 * the shape function derivatives that the determinant needs. The order passes from element to
 * element in a ShapeTestOrder, and the marks end up in g_element_selected.
 */
#include "vykorvane/mesh/element_shapes.h"

#include "formats/element_types.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/structure_loading.h"

#include <algorithm>
#include <array>

namespace {

// Derivatives of the shape functions with respect to the local coordinates: row r
// (xi, eta, zeta), column k (node k from 0).
struct Derivatives {
    // Starts at zero because a family fills only the columns of its own nodes, and plane families
    // leave the zeta row alone.
    double d[3][max_element_nodes] = {};
};

// --- Sample points ---

const double gauss_abscissae[4][4] = {
    {0.0},
    {-0.5773502691896, 0.5773502691896},
    {-0.7745966692415, 0.0, 0.7745966692415},
    {-0.8611363115941, -0.3399810435849, 0.3399810435849, 0.8611363115941},
};

// A sample point in local coordinates (xi, eta, zeta); plane rules leave c at 0.
struct Point3 {
    double a, b, c;
};

// The tetrahedron rules by order. Orders 2 and 3 have no rule of their own: their
// points lie at the local origin.
const Point3 tet_rule_1[] = {{0.25, 0.25, 0.25}};
// Each point has one volume coordinate of 0.5854102 and three of 0.1381966. In the last row the
// large one is L1 = 1 - 3 * 0.1381966.
const Point3 tet_rule_4[] = {{0.5854102, 0.1381966, 0.1381966},
                             {0.1381966, 0.5854102, 0.1381966},
                             {0.1381966, 0.1381966, 0.5854102},
                             {0.1381966, 0.1381966, 0.1381966}};
// The centroid, then four points with one volume coordinate of 1/2 and the others 1/6.
const Point3 tet_rule_5[] = {{0.25, 0.25, 0.25},
                             {0.5, 0.16666667, 0.16666667},
                             {0.16666667, 0.5, 0.16666667},
                             {0.16666667, 0.16666667, 0.5},
                             {0.16666667, 0.16666667, 0.16666667}};
// The local origin is the first corner, where L1 = 1. The repeated points give the same
// determinant, so orders 2 and 3 test only that corner.
const Point3 tet_origin[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

const Point3 tri_rule_3[] = {{0.1666666666667, 0.1666666666667, 0},
                             {0.6666666666667, 0.1666666666667, 0},
                             {0.1666666666667, 0.6666666666667, 0}};
const Point3 tri_rule_7[] = {{0.1012865073235, 0.1012865073235, 0}, {0.7974269853531, 0.1012865073235, 0},
                             {0.1012865073235, 0.7974269853531, 0}, {0.4701420641051, 0.0597158717898, 0},
                             {0.4701420641051, 0.4701420641051, 0}, {0.0597158717898, 0.4701420641051, 0},
                             {0.3333333333333, 0.3333333333333, 0}};
const Point3 tri_rule_13[] = {
    {0.0651301029022, 0.0651301029022, 0}, {0.8697397941956, 0.0651301029022, 0}, {0.0651301029022, 0.8697397941956, 0},
    {0.3128654960049, 0.0486903154253, 0}, {0.6384441885698, 0.3128654960049, 0}, {0.0486903154253, 0.6384441885698, 0},
    {0.6384441885698, 0.0486903154253, 0}, {0.3128654960049, 0.6384441885698, 0}, {0.0486903154253, 0.3128654960049, 0},
    {0.260345966079, 0.260345966079, 0},   {0.4793080678419, 0.260345966079, 0},  {0.260345966079, 0.4793080678419, 0},
    {0.3333333333333, 0.3333333333333, 0}};

// Points into one of the constant tables and owns nothing; a count of 0 means no sample points.
struct Rule {
    const Point3* points = nullptr;
    int count = 0;
};

// Orders above 5 use the five-point rule as well.
Rule tetrahedron_rule(int n) {
    if (n <= 0) return {};
    switch (n) {
    case 1: return {tet_rule_1, 1};
    case 2: return {tet_origin, 2};
    case 3: return {tet_origin, 3};
    case 4: return {tet_rule_4, 4};
    default: return {tet_rule_5, 5};
    }
}

// The number is a point count, not a degree. Any positive value other than 3 or 7 gets 13 points,
// which is why test_element_shape first raises 1 and 2 to 3, and 4 to 7.
Rule triangle_rule(int n) {
    if (n <= 0) return {};
    switch (n) {
    case 3: return {tri_rule_3, 3};
    case 7: return {tri_rule_7, 7};
    default: return {tri_rule_13, 13};
    }
}

// --- Shape function derivatives of each family ---

const int hex_corner[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                              {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
// The mid-edge nodes 8 to 19 in column order: four at zeta = 1, four at zeta = -1, then the four
// edges along zeta. Each row holds exactly one 0, which ends the search loop in hex20.
const int hex_edge[12][3] = {{0, 1, 1},   {-1, 0, 1}, {0, -1, 1}, {1, 0, 1},  {0, 1, -1},  {-1, 0, -1},
                             {0, -1, -1}, {1, 0, -1}, {1, 1, 0},  {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};

// Differentiates N = (1 + xi a)(1 + eta b)(1 + zeta c) / 8, where (a, b, c) is the node's corner.
// At the centre every entry is +1/8 or -1/8.
void hex8(double xi, double eta, double zeta, Derivatives& dn) {
    for (int k = 0; k < 8; ++k) {
        const double a = hex_corner[k][0], b = hex_corner[k][1], c = hex_corner[k][2];
        dn.d[0][k] = a * (1 + eta * b) * (1 + zeta * c) / 8;
        dn.d[1][k] = b * (1 + xi * a) * (1 + zeta * c) / 8;
        dn.d[2][k] = c * (1 + xi * a) * (1 + eta * b) / 8;
    }
}

void hex20(double xi, double eta, double zeta, Derivatives& dn) {
    const double p[3] = {xi, eta, zeta};
    for (int k = 0; k < 8; ++k) {
        const double a = hex_corner[k][0], b = hex_corner[k][1], c = hex_corner[k][2];
        const double fa = 1 + xi * a, fb = 1 + eta * b, fc = 1 + zeta * c;
        // The corner function is fa * fb * fc * s / 8, and the product rule gives the sums s + fa,
        // s + fb and s + fc. At node 0's own corner s = 1 and fa = 2, so its xi derivative is 2 *
        // 2 * 3 / 8 = 1.5.
        const double s = xi * a + eta * b + zeta * c - 2;
        dn.d[0][k] = a * fb * fc * (s + fa) / 8;
        dn.d[1][k] = b * fa * fc * (s + fb) / 8;
        dn.d[2][k] = c * fa * fb * (s + fc) / 8;
    }
    for (int e = 0; e < 12; ++e) {
        const int* at = hex_edge[e];
        // The direction along the edge is the one whose local coordinate is 0.
        int along = 0;
        while (at[along] != 0) ++along;
        double f[3], df[3];
        for (int r = 0; r < 3; ++r) {
            if (r == along) {
                // Quadratic along the edge, so the function vanishes at both end corners; linear
                // in the two directions across it.
                f[r] = 1 - p[r] * p[r];
                df[r] = -2 * p[r];
            } else {
                f[r] = 1 + p[r] * at[r];
                df[r] = at[r];
            }
        }
        dn.d[0][8 + e] = df[0] * f[1] * f[2] / 4;
        dn.d[1][8 + e] = f[0] * df[1] * f[2] / 4;
        dn.d[2][8 + e] = f[0] * f[1] * df[2] / 4;
    }
}

// Derivatives of the area or volume coordinates L1 = 1 - sum, L2, L3 (, L4).
const double simplex_dl[4][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The derivatives do not depend on the position, so the determinant is the same at every sample
// point.
void tet4(Derivatives& dn) {
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 3; ++r) dn.d[r][k] = simplex_dl[k][r];
}

// Mid-edge nodes of the quadratic simplexes, as pairs of corners from 0.
const int tet10_edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {2, 3}, {0, 3}};
// The same as the first three tetrahedron edges; entry e belongs to node 3 + e.
const int tri6_edges[3][2] = {{0, 1}, {1, 2}, {2, 0}};

// Corners use N = L (2L - 1) and mid-edge nodes N = 4 La Lb, differentiated through the constant
// slopes of L. With dims = 2 only the first two columns of simplex_dl are read, which suits L1 = 1
// - xi - eta. A corner's factor 4L - 1 is 3 at the corner itself and 0 where L = 0.25.
void quadratic_simplex(const double* l, int corners, const int (*edges)[2], int edge_count, int dims, Derivatives& dn) {
    for (int k = 0; k < corners; ++k)
        for (int r = 0; r < dims; ++r) dn.d[r][k] = (4 * l[k] - 1) * simplex_dl[k][r];
    for (int e = 0; e < edge_count; ++e) {
        const int a = edges[e][0], b = edges[e][1];
        for (int r = 0; r < dims; ++r) dn.d[r][corners + e] = 4 * (l[b] * simplex_dl[a][r] + l[a] * simplex_dl[b][r]);
    }
}

void tet10(double xi, double eta, double zeta, Derivatives& dn) {
    const double l[4] = {1 - xi - eta - zeta, xi, eta, zeta};
    quadratic_simplex(l, 4, tet10_edges, 6, 3, dn);
}

void tri6(double xi, double eta, Derivatives& dn) {
    const double l[3] = {1 - xi - eta, xi, eta};
    quadratic_simplex(l, 3, tri6_edges, 3, 2, dn);
}

// Counter-clockwise from (1, 1); the row number is the node's column, so the order must match the
// element's node order.
const int quad_corner[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

void quad8(double xi, double eta, Derivatives& dn) {
    for (int k = 0; k < 4; ++k) {
        const double a = quad_corner[k][0], b = quad_corner[k][1];
        // From N = (1 + xi a)(1 + eta b)(xi a + eta b - 1) / 4; the factor 2 falls on the
        // direction being differentiated.
        dn.d[0][k] = a * (1 + eta * b) * (2 * xi * a + eta * b) / 4;
        dn.d[1][k] = b * (1 + xi * a) * (xi * a + 2 * eta * b) / 4;
    }
    const int mid[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        const double a = mid[k][0], b = mid[k][1];
        // A node with a = 0 lies on a side eta = +-1 and has N = (1 - xi^2)(1 + eta b) / 2; the
        // others swap the roles of xi and eta.
        if (a == 0) {
            dn.d[0][4 + k] = -xi * (1 + eta * b);
            dn.d[1][4 + k] = (1 - xi * xi) * b / 2;
        } else {
            dn.d[0][4 + k] = a * (1 - eta * eta) / 2;
            dn.d[1][4 + k] = -eta * (1 + xi * a);
        }
    }
}

void quad12(double xi, double eta, Derivatives& dn) {
    // The corner function is fa * fb * q / 32. At its own corner q = 18 - 10 = 8, so N = 2 * 2 * 8
    // / 32 = 1.
    const double q = 9 * (xi * xi + eta * eta) - 10;
    for (int k = 0; k < 4; ++k) {
        const double a = quad_corner[k][0], b = quad_corner[k][1];
        const double fa = 1 + xi * a, fb = 1 + eta * b;
        dn.d[0][k] = (a * fb * q + fa * fb * 18 * xi) / 32;
        dn.d[1][k] = (b * fa * q + fa * fb * 18 * eta) / 32;
    }
    const double third = 1.0 / 3.0;
    // Side nodes 5 to 12: (xi_k, eta_k).
    const double side[8][2] = {{third, 1},   {-third, 1}, {-1, third}, {-1, -third},
                               {-third, -1}, {third, -1}, {1, -third}, {1, third}};
    for (int k = 0; k < 8; ++k) {
        const double a = side[k][0], b = side[k][1];
        // The exact comparison works because the table holds a literal 1 or -1 here, against +-1/3
        // on the other sides. Node (1/3, 1) checks the formula below: 9 * 2 * (8/9) * 2 / 32 = 1.
        if (b == 1 || b == -1) {
            // On eta = +-1: 9 (1 + eta b)(1 - xi^2)(1 + 9 xi a) / 32.
            dn.d[0][4 + k] = 9 * (1 + eta * b) * (-2 * xi * (1 + 9 * xi * a) + (1 - xi * xi) * 9 * a) / 32;
            dn.d[1][4 + k] = 9 * b * (1 - xi * xi) * (1 + 9 * xi * a) / 32;
        } else {
            dn.d[0][4 + k] = 9 * a * (1 - eta * eta) * (1 + 9 * eta * b) / 32;
            dn.d[1][4 + k] = 9 * (1 + xi * a) * (-2 * eta * (1 + 9 * eta * b) + (1 - eta * eta) * 9 * b) / 32;
        }
    }
}

// The cubic Lagrange polynomial through -1, -1/3, 1/3, 1 that is 1 at point a, and its derivative.
const double cubic_points[4] = {-1, -1.0 / 3.0, 1.0 / 3.0, 1};

// Multiplies one factor per other point into the value and carries the derivative along by the
// product rule.
void cubic_lagrange(int a, double t, double& value, double& slope) {
    value = 1;
    slope = 0;
    for (int m = 0; m < 4; ++m) {
        if (m == a) continue;
        const double denominator = cubic_points[a] - cubic_points[m];
        // Must come before the value is updated, since the product rule needs the product of the
        // earlier factors only.
        slope = slope * (t - cubic_points[m]) / denominator + value / denominator;
        value *= (t - cubic_points[m]) / denominator;
    }
}

void quad16(double xi, double eta, Derivatives& dn) {
    for (int a = 0; a < 4; ++a) {
        double la, dla;
        cubic_lagrange(a, xi, la, dla);
        for (int b = 0; b < 4; ++b) {
            double lb, dlb;
            cubic_lagrange(b, eta, lb, dlb);
            // Nodes run with eta fastest, not corners first as in the other quadrilaterals: column
            // 1 is (-1, -1/3) and column 5 is (-1/3, -1/3).
            dn.d[0][4 * a + b] = dla * lb;
            dn.d[1][4 * a + b] = la * dlb;
        }
    }
}

// Elements with the same node layout and shape functions share a family. Types in none are not
// tested, and corner_triangle is judged by its corners without derivatives.
enum class Family { none, hex8, hex20, tet4, tet10, quad8, quad12, quad16, tri6, corner_triangle };

Family family_of(int type) {
    switch (static_cast<element_type::Number>(type)) {
    case element_type::hexahedron8: return Family::hex8;
    case element_type::hexahedron20: return Family::hex20;
    case element_type::tetrahedron4: return Family::tet4;
    case element_type::tetrahedron10: return Family::tet10;
    case element_type::plane_stress8:
    case element_type::torus8:
    case element_type::plate8: return Family::quad8;
    case element_type::plane_stress12:
    case element_type::torus12: return Family::quad12;
    case element_type::plate16: return Family::quad16;
    case element_type::plane_stress_triangle6:
    case element_type::torus_triangle6:
    case element_type::plate6: return Family::tri6;
    case element_type::plane_triangle6: return Family::corner_triangle;
    case element_type::beam_space:
    case element_type::truss_space:
    case element_type::shaft:
    case element_type::plane_triangle3:
    case element_type::truss_plane:
    case element_type::beam_plane:
    case element_type::shell16:
    case element_type::wedge12:
    case element_type::shell8:
    case element_type::shell6: return Family::none;
    }
    // A number that is no type.
    return Family::none;
}

// The number of derivative columns that determinant sums over; 0 for the two families without
// derivatives.
int family_nodes(Family f) {
    switch (f) {
    case Family::hex8: return 8;
    case Family::hex20: return 20;
    case Family::tet4: return 4;
    case Family::tet10: return 10;
    case Family::quad8: return 8;
    case Family::quad12: return 12;
    case Family::quad16: return 16;
    case Family::tri6: return 6;
    default: return 0;
    }
}

bool is_solid(Family f) { return f == Family::hex8 || f == Family::hex20 || f == Family::tet4 || f == Family::tet10; }

void derivatives(Family f, double xi, double eta, double zeta, Derivatives& dn) {
    switch (f) {
    case Family::hex8: hex8(xi, eta, zeta, dn); break;
    case Family::hex20: hex20(xi, eta, zeta, dn); break;
    case Family::tet4: tet4(dn); break;
    case Family::tet10: tet10(xi, eta, zeta, dn); break;
    case Family::quad8: quad8(xi, eta, dn); break;
    case Family::quad12: quad12(xi, eta, dn); break;
    case Family::quad16: quad16(xi, eta, dn); break;
    case Family::tri6: tri6(xi, eta, dn); break;
    default: break;
    }
}

// Row r of the Jacobian is the local direction and column c the global axis, each entry a sum of
// derivative times node coordinate. A hex8 cube with edges of length 2 along the axes, numbered as
// in hex_corner, gives the unit matrix and 1; edges of 0.2 give 0.1^3 = 0.001. The value thus
// depends on size as well as shape.
double determinant(Family f, const double* x, const double* y, const double* z, double xi, double eta, double zeta) {
    Derivatives dn;
    derivatives(f, xi, eta, zeta, dn);
    const int nodes = family_nodes(f);
    const double* coords[3] = {x, y, z};
    if (is_solid(f)) {
        double j[3][3] = {};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < nodes; ++k) j[r][c] += dn.d[r][k] * coords[c][k];
        return j[0][0] * j[1][1] * j[2][2] - j[0][0] * j[1][2] * j[2][1] + j[0][1] * j[1][2] * j[2][0] -
            j[0][1] * j[1][0] * j[2][2] + j[0][2] * j[1][0] * j[2][1] - j[0][2] * j[1][1] * j[2][0];
    }
    // Plane families use x and y only, so z has no influence on their result.
    double j[2][2] = {};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < nodes; ++k) j[r][c] += dn.d[r][k] * coords[c][k];
    return j[0][0] * j[1][1] - j[1][0] * j[0][1];
}

// The sample points of a family at order n, as one list.
void sample_points(Family f, int n, std::array<Point3, 64>& points, int& count) {
    count = 0;
    // Without a positive order there are no points, and the element then counts as good.
    if (n <= 0) return;
    switch (f) {
    case Family::hex8:
    case Family::hex20: {
        // The cap keeps the row inside the Gauss table and the list inside its 64 = 4^3 places.
        // Order 2 gives 8 points, and any order from 4 up gives 64.
        const int g = std::min(n, 4);
        for (int a = 0; a < g; ++a)
            for (int b = 0; b < g; ++b)
                for (int c = 0; c < g; ++c)
                    points[count++] = {gauss_abscissae[g - 1][a], gauss_abscissae[g - 1][b], gauss_abscissae[g - 1][c]};
        return;
    }
    case Family::quad8:
    case Family::quad12:
    case Family::quad16: {
        const int g = std::min(n, 4);
        for (int a = 0; a < g; ++a)
            for (int b = 0; b < g; ++b) points[count++] = {gauss_abscissae[g - 1][a], gauss_abscissae[g - 1][b], 0};
        return;
    }
    case Family::tet4:
    case Family::tet10: {
        const Rule rule = tetrahedron_rule(n);
        for (int i = 0; i < rule.count; ++i) points[count++] = rule.points[i];
        return;
    }
    case Family::tri6: {
        const Rule rule = triangle_rule(n);
        for (int i = 0; i < rule.count; ++i) points[count++] = rule.points[i];
        return;
    }
    default: return;
    }
}

}  // namespace

double shape_jacobian_determinant(int type, const double* x, const double* y, const double* z, double xi, double eta,
                                  double zeta) {
    const Family f = family_of(type);
    // Here 0.0 means that no mapping exists for the type, though a collapsed element can give the
    // same value.
    if (f == Family::none || f == Family::corner_triangle) return 0.0;
    return determinant(f, x, y, z, xi, eta, zeta);
}

// Returns 1 for a bad element, and 0 for a good one or a type that is not tested. The order may be
// changed for the caller.
int test_element_shape(int type, const double* x, const double* y, const double* z, ShapeTestOrder& order) {
    const Family f = family_of(type);
    if (f == Family::none) return 0;
    if (f == Family::corner_triangle) {
        // Only the corners count: collinear or clockwise is bad.
        const double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        // Twice the signed area: corners (0,0), (1,0), (0,1) give 1 and pass, while swapping the
        // last two gives -1.
        return area2 <= 0 ? 1 : 0;
    }
    if (f == Family::tri6) {
        // The raised order is written back through the reference, so it stays in force for later
        // elements that no material set covers.
        if (order.current == 1 || order.current == 2)
            order.current = 3;
        else if (order.current == 4)
            order.current = 7;
    }
    std::array<Point3, 64> points;
    // Only the first count places of the array are filled; the rest are uninitialised and must not
    // be read.
    int count = 0;
    sample_points(f, order.current, points, count);
    const double bound = f == Family::tet10 ? shape_bound_tet10 : shape_bound;
    // The first point below the bound settles it; tet10 has a bound of its own.
    for (int i = 0; i < count; ++i)
        if (determinant(f, x, y, z, points[i].a, points[i].b, points[i].c) < bound) return 1;
    return 0;
}

int check_element_shapes() {
    const DimensionLimits& limits = allocated_limits();
    // The sizes are compared with the allocated limits before the loops read the arrays.
    if (!fits_limit(g_element_count, limits.MAXE)) report_memory_overflow(2);
    if (g_element_count > 0 && !fits_limit(g_connectivity_start[g_element_count], limits.MAXKOI))
        report_memory_overflow(3);
    if (!fits_limit(g_material_set_count, limits.MAXNEG)) report_memory_overflow(9);

    // Lives outside the loop, so an element in no material set is tested with the order left by
    // the element before it.
    ShapeTestOrder order;
    double x[max_element_nodes], y[max_element_nodes], z[max_element_nodes];
    for (std::int32_t i = 1; i <= g_element_count; ++i) {
        // Both ends of a set's range are included, and the last matching set wins: with set 1 on 1
        // to 10 at order 2 and set 2 on 5 to 8 at order 3, element 6 gets 3.
        for (std::int32_t j = 1; j <= g_material_set_count; ++j)
            if (g_set_first_element[j] <= i && g_set_last_element[j] >= i) order.current = g_set_integration_order[j];
        const int type = g_element_types[i];
        // Capped so that an element with more nodes cannot overrun x, y and z.
        const int nodes = std::min(element_node_count(type), max_element_nodes);
        const std::int32_t* connectivity = &g_connectivity[g_connectivity_start[i]];
        for (int k = 0; k < nodes; ++k) {
            const std::int32_t node = connectivity[k];
            x[k] = g_node_x[node];
            y[k] = g_node_y[node];
            z[k] = g_node_z[node];
        }
        // Elements count from 1 but the marks from 0. Each earlier mark is overwritten, also with
        // 0 for a good element.
        g_element_selected[i - 1] = test_element_shape(type, x, y, z, order) == 1 ? 1 : 0;
    }
    // Returned whatever was found; the outcome is in the marks.
    return 0;
}

// Counts the marks as they stand at the call, so the result is the number of bad elements only
// while the marks of check_element_shapes are unchanged.
std::int32_t count_marked_elements() {
    std::int32_t marked = 0;
    for (std::int32_t i = 1; i <= g_element_count; ++i)
        if (g_element_selected[i - 1] == 1) ++marked;
    return marked;
}
