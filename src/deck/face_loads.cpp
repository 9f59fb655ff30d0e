/*
 * Turns the surface loads of a model into nodal forces on its global degrees of freedom. For a
 * load row, the conversion at the end gathers the loaded nodes, picks the integrator for the
 * element type and adds the returned vector to dof_value. The integrators share one pattern: shape
 * functions and their derivatives at an integration point give the tangents, and the weighted
 * force is summed into a LoadVector that is cleared first. Prescribed displacements must already
 * be marked in dof_state, because forces skip them. Run the conversion once per model, since it
 * adds to the values it finds.
 */
#include "deck/face_loads.h"
#include "formats/element_types.h"

#include <algorithm>
#include <cmath>

namespace vykaexp {

namespace {

struct Vec3 {
    double x, y, z;
};

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 point(const FacePoint& p) { return {p.x, p.y, p.z}; }

// Gauss-Legendre points and weights of orders 1 to 4.
const double gauss_points[4][4] = {
    {0.0},
    {-0.5773502691896, 0.5773502691896},
    {-0.7745966692415, 0.0, 0.7745966692415},
    {-0.8611363115941, -0.3399810435849, 0.3399810435849, 0.8611363115941},
};
// Row order-1 belongs to the rule of that order; the unused places of a row are zero and are not
// read. Each row sums to 2, the length of the interval -1 to 1, so the weights of a square face
// sum to 4.
const double gauss_weights[4][4] = {
    {2.0},
    {1.0, 1.0},
    {0.5555555555556, 0.8888888888889, 0.5555555555556},
    {0.3478548451375, 0.6521451548625, 0.6521451548625, 0.3478548451375},
};

// Triangle rules in area coordinates; the weights sum to 1.
struct TrianglePoint {
    // r and s are the local coordinates that tri3_shape and tri6_shape take; the third area
    // coordinate is 1 - r - s.
    double r, s, w;
};
// Exact for polynomials up to degree 2, which covers the quadratic shape functions on a flat
// triangle with straight sides and centred mid-side nodes.
const TrianglePoint triangle3[3] = {
    {0.1666666666667, 0.1666666666667, 0.3333333333333},
    {0.6666666666667, 0.1666666666667, 0.3333333333333},
    {0.1666666666667, 0.6666666666667, 0.3333333333333},
};
// Exact up to degree 5, for curved faces where the area factor varies as well.
const TrianglePoint triangle7[7] = {
    {0.1012865073235, 0.1012865073235, 0.1259391805448}, {0.7974269853531, 0.1012865073235, 0.1259391805448},
    {0.1012865073235, 0.7974269853531, 0.1259391805448}, {0.4701420641051, 0.0597158717898, 0.1323941527885},
    {0.4701420641051, 0.4701420641051, 0.1323941527885}, {0.0597158717898, 0.4701420641051, 0.1323941527885},
    {0.3333333333333, 0.3333333333333, 0.225},
};

// Points into one of the static tables above, so a rule can be copied freely and owns nothing.
struct TriangleRule {
    const TrianglePoint* points;
    int count;
};

// Faces of tetrahedra: 1, 3 and 4 take the 3-point rule, 5 and 7 the 7-point rule;
// 2 takes the 3-point rule and every order above 5 the 7-point rule.
TriangleRule face_triangle_rule(int n) {
    if (n <= 4) {
        return {triangle3, 3};
    }
    return {triangle7, 7};
}

// The 6-node plate: 1 to 3 take the 3-point rule, 4 and above the 7-point rule.
TriangleRule plate_triangle_rule(int n) {
    // Order 4 is where the two selections part: a tetrahedron face still takes 3 points there,
    // this plate already takes 7.
    if (n <= 3) {
        return {triangle3, 3};
    }
    return {triangle7, 7};
}

// The tables end at order 4, so a higher order is computed with 4 points per direction. Callers
// return before this for n <= 0, which keeps the index order - 1 from going negative.
int gauss_order(int n) { return std::min(n, 4); }

// Shape function values and derivatives of a face at one point.
struct Shape {
    // Sized for the 16-node plate. A shape function fills only as many entries as its face has
    // nodes and leaves the rest undefined, so loops must stop at the node count.
    double n[16];
    double d1[16];  // d/dxi (or d/dr)
    double d2[16];  // d/deta (or d/ds)
};

// Local coordinates of the 8-node face: corners around it, then the mid-sides.
const double quad8_xi[8] = {1, -1, -1, 1, 0, -1, 0, 1};
// Read together with quad8_xi: node 4 at (0, 1) lies between corners 0 and 1, node 5 at (-1, 0)
// between corners 1 and 2, and so on round the face. The first four entries also serve the 4-node
// face.
const double quad8_eta[8] = {1, 1, -1, -1, 1, 0, -1, 0};

// Each function is 1 at its own corner and 0 at the other three. The corners turn counterclockwise
// in the xi-eta plane, which fixes the side a positive pressure pushes to.
void quad4_shape(double xi, double eta, Shape& s) {
    for (int k = 0; k < 4; ++k) {
        const double a = quad8_xi[k], b = quad8_eta[k];
        s.n[k] = (1 + a * xi) * (1 + b * eta) / 4;
        s.d1[k] = a * (1 + b * eta) / 4;
        s.d2[k] = b * (1 + a * xi) / 4;
    }
}

void quad8_shape(double xi, double eta, Shape& s) {
    for (int k = 0; k < 4; ++k) {
        const double a = quad8_xi[k], b = quad8_eta[k];
        // The last factor makes the corner function vanish at the mid-side nodes too: for corner 0
        // at (0, 1) it is 0 + 1 - 1 = 0.
        s.n[k] = (1 + a * xi) * (1 + b * eta) * (a * xi + b * eta - 1) / 4;
        s.d1[k] = a * (1 + b * eta) * (2 * a * xi + b * eta) / 4;
        s.d2[k] = b * (1 + a * xi) * (a * xi + 2 * b * eta) / 4;
    }
    for (int k = 4; k < 8; ++k) {
        const double a = quad8_xi[k], b = quad8_eta[k];
        // Nodes 4 and 6 have xi = 0 and take the quadratic term in xi; nodes 5 and 7 take it in
        // eta. The table holds exactly 0 or plus or minus 1, so the exact comparison is sound.
        if (a == 0) {
            s.n[k] = (1 - xi * xi) * (1 + b * eta) / 2;
            s.d1[k] = -xi * (1 + b * eta);
            s.d2[k] = b * (1 - xi * xi) / 2;
        } else {
            s.n[k] = (1 + a * xi) * (1 - eta * eta) / 2;
            s.d1[k] = a * (1 - eta * eta) / 2;
            s.d2[k] = -eta * (1 + a * xi);
        }
    }
}

// Corners sit at l = 1, r = 1 and s = 1, in that order; nodes 3, 4 and 5 are the middles of sides
// 0-1, 1-2 and 2-0. Because l depends on r and s, the derivatives of functions with l carry its -1
// by the chain rule.
void tri6_shape(double r, double s, Shape& sh) {
    const double l = 1 - r - s;
    sh.n[0] = l * (2 * l - 1);
    sh.n[1] = r * (2 * r - 1);
    sh.n[2] = s * (2 * s - 1);
    sh.n[3] = 4 * r * l;
    sh.n[4] = 4 * r * s;
    sh.n[5] = 4 * s * l;
    sh.d1[0] = -(4 * l - 1);
    sh.d1[1] = 4 * r - 1;
    sh.d1[2] = 0;
    sh.d1[3] = 4 * (l - r);
    sh.d1[4] = 4 * s;
    sh.d1[5] = -4 * s;
    sh.d2[0] = -(4 * l - 1);
    sh.d2[1] = 0;
    sh.d2[2] = 4 * s - 1;
    sh.d2[3] = -4 * r;
    sh.d2[4] = 4 * r;
    sh.d2[5] = 4 * (l - s);
}

// Cubic Lagrange polynomial through -1, -1/3, 1/3, 1 that is 1 at point a, and its
// derivative.
const double cubic_points[4] = {-1.0, -1.0 / 3.0, 1.0 / 3.0, 1.0};

// Builds the product factor by factor and its derivative by the product rule. For a = 3 and t = 1
// every factor is 1, so the value is 1 and the derivative is 1/2 + 3/4 + 3/2 = 2.75.
void cubic_lagrange(int a, double t, double& value, double& derivative) {
    value = 1.0;
    derivative = 0.0;
    for (int b = 0; b < 4; ++b) {
        if (b == a) {
            continue;
        }
        const double denominator = cubic_points[a] - cubic_points[b];
        const double factor = (t - cubic_points[b]) / denominator;
        // Must come before value is updated: the product rule needs the product of the earlier
        // factors only.
        derivative = derivative * factor + value / denominator;
        value *= factor;
    }
}

void plate16_shape(double xi, double eta, Shape& s) {
    for (int k = 0; k < 16; ++k) {
        double lx, dlx, ly, dly;
        // Nodes are numbered with eta running fastest: node 1 is at (-1, -1/3), node 4 at (-1/3,
        // -1). Swapping the division and the remainder would mirror the element and turn the sign
        // of its determinant.
        cubic_lagrange(k / 4, xi, lx, dlx);
        cubic_lagrange(k % 4, eta, ly, dly);
        s.n[k] = lx * ly;
        s.d1[k] = dlx * ly;
        s.d2[k] = lx * dly;
    }
}

// The derivative of the position along one local direction. Its length is the stretch from local
// to real length, so the cross product of two tangents carries the area factor.
Vec3 tangent(const FacePoint* nodes, const double* d, int count) {
    Vec3 a{0, 0, 0};
    for (int k = 0; k < count; ++k) {
        a.x += d[k] * nodes[k].x;
        a.y += d[k] * nodes[k].y;
        a.z += d[k] * nodes[k].z;
    }
    return a;
}

// Unit vector, or zero for a zero-length tangent: there the face has no area, so
// a tangential load adds nothing instead of an undefined number.
Vec3 unit(const Vec3& a) {
    // Only an exact zero is caught; any other length is divided by as it is.
    const double l = length(a);
    if (l == 0.0) {
        return {0, 0, 0};
    }
    return {a.x / l, a.y / l, a.z / l};
}

using ShapeFunction = void (*)(double, double, Shape&);

// Serves the 4-node and 8-node faces. Pressure acts along m, and t1 and t2 act against the
// directions of growing xi and eta, as forces per area. The load vector needs 3 * count entries,
// ordered x, y, z per node.
int integrate_quad_face(const FacePoint* nodes, int count, ShapeFunction shape, double p, double t1, double t2, int n,
                        LoadVector& load) {
    // Cleared before the early return, so an order of 0 or less yields a zero load with an ok code
    // and not leftovers of an earlier call.
    load.fill(0.0);
    if (n <= 0) {
        return face_load_ok;
    }
    const int order = gauss_order(n);
    for (int i = 0; i < order; ++i) {
        for (int j = 0; j < order; ++j) {
            const double w = gauss_weights[order - 1][i] * gauss_weights[order - 1][j];
            Shape s;
            shape(gauss_points[order - 1][i], gauss_points[order - 1][j], s);
            const Vec3 a_xi = tangent(nodes, s.d1, count);
            const Vec3 a_eta = tangent(nodes, s.d2, count);
            // Eta before xi, so m points against the right-hand normal of the corner turn. For a 2
            // by 2 face in the x-y plane with x = xi and y = eta, m is (0, 0, -1), and p = 1 gives
            // each node of a 4-node face -1 in z, -4 in total.
            const Vec3 m = cross(a_eta, a_xi);
            const double jacobian = length(m);
            const Vec3 e_xi = unit(a_xi);
            const Vec3 e_eta = unit(a_eta);
            for (int k = 0; k < count; ++k) {
                const double nk = s.n[k];
                // m already contains the area factor, so pressure must not be multiplied by the
                // jacobian again. The unit tangents have lost their length, so the tangential part
                // needs it.
                load[3 * k + 0] += w * (p * nk * m.x - jacobian * nk * (t1 * e_xi.x + t2 * e_eta.x));
                load[3 * k + 1] += w * (p * nk * m.y - jacobian * nk * (t1 * e_xi.y + t2 * e_eta.y));
                load[3 * k + 2] += w * (p * nk * m.z - jacobian * nk * (t1 * e_xi.z + t2 * e_eta.z));
            }
        }
    }
    return face_load_ok;
}

void tri3_shape(double r, double s, Shape& sh) {
    sh.n[0] = 1 - r - s;
    sh.n[1] = r;
    sh.n[2] = s;
    sh.d1[0] = -1;
    sh.d1[1] = 1;
    sh.d1[2] = 0;
    sh.d2[0] = -1;
    sh.d2[1] = 0;
    sh.d2[2] = 1;
}

// The triangle counterpart of integrate_quad_face, for pressure alone.
int integrate_triangle_face(const FacePoint* nodes, int count, ShapeFunction shape, double p, int n, LoadVector& load) {
    load.fill(0.0);
    if (n <= 0) {
        return face_load_ok;
    }
    const TriangleRule rule = face_triangle_rule(n);
    for (int i = 0; i < rule.count; ++i) {
        Shape s;
        shape(rule.points[i].r, rule.points[i].s, s);
        // The derivative by s comes first for the same reason as eta in the quadrilateral:
        // positive pressure pushes against the right-hand normal.
        const Vec3 m = cross(tangent(nodes, s.d2, count), tangent(nodes, s.d1, count));
        // The rule's weights sum to 1 but the local triangle has area 1/2. For corners (0,0),
        // (1,0), (0,1) and p = 1, each of three nodes gets 0.5 * 1/3 = 1/6 in size, together the
        // area 1/2.
        const double w = 0.5 * rule.points[i].w;
        for (int k = 0; k < count; ++k) {
            load[3 * k + 0] += w * p * s.n[k] * m.x;
            load[3 * k + 1] += w * p * s.n[k] * m.y;
            load[3 * k + 2] += w * p * s.n[k] * m.z;
        }
    }
    return face_load_ok;
}

using EdgeShape = void (*)(double, double*, double*);

// Node 0 is the end at xi = 1, node 1 the end at xi = -1 and node 2 the middle. The local
// direction therefore runs from node 1 to node 0.
void edge3_shape(double xi, double* n, double* d) {
    n[0] = xi * (1 + xi) / 2;
    n[1] = xi * (xi - 1) / 2;
    n[2] = 1 - xi * xi;
    d[0] = (1 + 2 * xi) / 2;
    d[1] = (2 * xi - 1) / 2;
    d[2] = -2 * xi;
}

// The ends come first, at xi = 1 and -1, then the inner nodes at 1/3 and -1/3, so node 2 is the
// neighbour of node 0. At xi = 1/3, n[2] is (-1 - 1 + 9 + 9) / 16 = 1.
void edge4_shape(double xi, double* n, double* d) {
    const double x2 = xi * xi, x3 = x2 * xi;
    n[0] = (9 * x3 + 9 * x2 - xi - 1) / 16;
    n[1] = (-9 * x3 + 9 * x2 + xi - 1) / 16;
    n[2] = (-27 * x3 - 9 * x2 + 27 * xi + 9) / 16;
    n[3] = (27 * x3 - 9 * x2 - 27 * xi + 9) / 16;
    d[0] = (27 * x2 + 18 * xi - 1) / 16;
    d[1] = (-27 * x2 + 18 * xi + 1) / 16;
    d[2] = (-81 * x2 - 18 * xi + 27) / 16;
    d[3] = (81 * x2 - 18 * xi - 27) / 16;
}

// Works in the x-y plane with two load entries per node; z is not read. The caller must therefore
// step through the vector by 2 and not by 3.
int integrate_edge(const FacePoint* nodes, int count, EdgeShape shape, double p, double t1, int n, LoadVector& load) {
    load.fill(0.0);
    if (n <= 0) {
        return face_load_ok;
    }
    const int order = gauss_order(n);
    for (int i = 0; i < order; ++i) {
        double nk[4], dk[4];
        shape(gauss_points[order - 1][i], nk, dk);
        double ax = 0, ay = 0;
        for (int k = 0; k < count; ++k) {
            ax += dk[k] * nodes[k].x;
            ay += dk[k] * nodes[k].y;
        }
        // The tangent turned a quarter clockwise, with its length kept as the line factor. An edge
        // from node 1 at (0, 0) to node 0 at (2, 0) has tangent (1, 0), so p = 1 pushes along -y
        // with a total of 2.
        const double mx = ay, my = -ax;
        const double w = gauss_weights[order - 1][i];
        for (int k = 0; k < count; ++k) {
            // The tangential part uses the tangent unnormalised, since its length is the line
            // factor; a positive t1 acts from node 0 towards node 1.
            load[2 * k + 0] += w * (p * nk[k] * mx - t1 * nk[k] * ax);
            load[2 * k + 1] += w * (p * nk[k] * my - t1 * nk[k] * ay);
        }
    }
    return face_load_ok;
}

// Plates carry the pressure on their first DOF (the deflection) over the whole
// element area; a clockwise or degenerate element is refused.
int integrate_plate_quad(const FacePoint* nodes, int count, ShapeFunction shape, double p, int n, LoadVector& load) {
    load.fill(0.0);
    if (n <= 0) {
        return face_load_ok;
    }
    const int order = gauss_order(n);
    for (int i = 0; i < order; ++i) {
        for (int j = 0; j < order; ++j) {
            Shape s;
            shape(gauss_points[order - 1][i], gauss_points[order - 1][j], s);
            const Vec3 a_xi = tangent(nodes, s.d1, count);
            const Vec3 a_eta = tangent(nodes, s.d2, count);
            // Only x and y enter: the plate is measured in its plane. The value is positive when
            // xi to eta turns counterclockwise and shrinks to 0 as the element collapses.
            const double det = a_xi.x * a_eta.y - a_eta.x * a_xi.y;
            if (det < 1e-88) {
                // Load keeps the sums of the points already visited, so on this code the caller
                // must discard it.
                return plate_quad_inverted;
            }
            const double w = gauss_weights[order - 1][i] * gauss_weights[order - 1][j];
            for (int k = 0; k < count; ++k) {
                // Entries 3k + 1 and 3k + 2 stay zero. On a 2 by 2 plate with 8 nodes and p = 1,
                // order 2 gives each corner -1/3 and each mid-side node 4/3, together 4; the
                // negative corner values are correct.
                load[3 * k] += w * det * p * s.n[k];
            }
        }
    }
    return face_load_ok;
}

}  // namespace

int integrate_quad4_face_load(const FacePoint* nodes, double p, double t1, double t2, int n, LoadVector& load) {
    return integrate_quad_face(nodes, 4, quad4_shape, p, t1, t2, n, load);
}

int integrate_quad8_face_load(const FacePoint* nodes, double p, double t1, double t2, int n, LoadVector& load) {
    return integrate_quad_face(nodes, 8, quad8_shape, p, t1, t2, n, load);
}

int integrate_tri3_face_load(const FacePoint* nodes, double p, int n, LoadVector& load) {
    return integrate_triangle_face(nodes, 3, tri3_shape, p, n, load);
}

int integrate_tri6_face_load(const FacePoint* nodes, double p, int n, LoadVector& load) {
    return integrate_triangle_face(nodes, 6, tri6_shape, p, n, load);
}

int integrate_edge3_load(const FacePoint* nodes, double p, double t1, int n, LoadVector& load) {
    return integrate_edge(nodes, 3, edge3_shape, p, t1, n, load);
}

int integrate_edge4_load(const FacePoint* nodes, double p, double t1, int n, LoadVector& load) {
    return integrate_edge(nodes, 4, edge4_shape, p, t1, n, load);
}

// Shares quad8_shape with the hexahedron face, but positive p here gives a positive total on the
// first DOF, whatever side of the plate is meant; no sign correction follows.
int integrate_plate8_pressure(const FacePoint* nodes, double p, int n, LoadVector& load) {
    return integrate_plate_quad(nodes, 8, quad8_shape, p, n, load);
}

int integrate_plate16_pressure(const FacePoint* nodes, double p, int n, LoadVector& load) {
    return integrate_plate_quad(nodes, 16, plate16_shape, p, n, load);
}

// Written out apart from integrate_triangle_face because it needs the signed determinant, the
// plate's own choice of rule and the load on one DOF per node.
int integrate_plate6_pressure(const FacePoint* nodes, double p, int n, LoadVector& load) {
    load.fill(0.0);
    if (n <= 0) {
        return face_load_ok;
    }
    const TriangleRule rule = plate_triangle_rule(n);
    for (int i = 0; i < rule.count; ++i) {
        Shape s;
        tri6_shape(rule.points[i].r, rule.points[i].s, s);
        const Vec3 a_r = tangent(nodes, s.d1, 6);
        const Vec3 a_s = tangent(nodes, s.d2, 6);
        const double det = a_r.x * a_s.y - a_s.x * a_r.y;
        if (det < 1e-88) {
            return plate_tri_inverted;
        }
        for (int k = 0; k < 6; ++k) {
            // The 0.5 is the area of the local triangle again. For a straight-sided plate of area
            // 1/2, det is 1, and p = 1 gives 0 at the corners and 1/6 at each mid-side node.
            load[3 * k] += 0.5 * rule.points[i].w * det * p * s.n[k];
        }
    }
    return face_load_ok;
}

namespace {

// The integration order of the load's element: the INTORD of the last material set
// whose range holds it.
int load_order(const ExportModel& model, int32_t element) {
    int order = 0;
    for (int32_t s = 1; s <= model.header.material_set_count; ++s) {
        if (model.set_first[s] <= element && element <= model.set_last[s]) {
            // No break here: a later set that also holds the element overrides an earlier one,
            // even with an order of 0, which then leads to the default.
            order = model.intord[s];
        }
    }
    // Without a usable order the pressure would silently vanish from the deck.
    return order > 0 ? order : default_face_load_order;
}

// +1 when a positive pressure on the face, as the integrators apply it, pushes into
// the element; -1 when it would pull. The integrators push against the right-hand
// normal of the face's corner turn, and the face rows of the element types do not
// all turn the same way, so the side is taken from the element's centre.
double into_element_sign(const ExportModel& model, int32_t element, const FacePoint* face, int corners) {
    // The plain mean of all element nodes, mid-side nodes included. It only has to lie on the
    // inner side of the face, so an exact centroid is not needed.
    Vec3 centre{0, 0, 0};
    const int count = element_node_count(model.element_type[element]);
    for (int k = 1; k <= count; ++k) {
        const int32_t node = model.element_node(element, k);
        centre.x += model.x[node] / count;
        centre.y += model.y[node] / count;
        centre.z += model.z[node] / count;
    }
    Vec3 face_centre{0, 0, 0};
    for (int k = 0; k < corners; ++k) {
        face_centre.x += face[k].x / corners;
        face_centre.y += face[k].y / corners;
        face_centre.z += face[k].z / corners;
    }
    // For four corners the cross product of the diagonals gives a normal even when the face is
    // warped. The face list must start with the corners in turn, as only these are read.
    const Vec3 normal = corners == 4 ? cross(point(face[2]) - point(face[0]), point(face[3]) - point(face[1]))
                                     : cross(point(face[1]) - point(face[0]), point(face[2]) - point(face[0]));
    // The right-hand normal points into the element: the integrator would push out.
    return dot(normal, centre - face_centre) > 0.0 ? -1.0 : 1.0;
}

}  // namespace

// Returns at the first failure, with the forces of earlier loads already in the model; after a
// code other than face_load_ok the force table is incomplete.
int convert_surface_loads_to_nodal_forces(ExportModel& model) {
    for (int32_t i = 1; i <= model.load_count; ++i) {
        const int32_t element = model.load_element[i];
        const int32_t type = model.element_type[element];
        const int n = load_order(model, element);
        double p = model.pressure[i];
        const double t1 = model.tangential1[i];
        const double t2 = model.tangential2[i];

        // The nodes that receive the load: the face nodes of the row, or the whole
        // element for plates.
        int32_t nodes[16];
        // At most 16, the size of nodes and face, reached by the 16-node plate.
        int count = 0;
        if (surface_row_layout(type).element_nodes) {
            count = element_node_count(type);
            for (int k = 0; k < count; ++k) {
                nodes[k] = model.element_node(element, k + 1);
            }
        } else {
            count = surface_row_layout(type).node_count;
            for (int k = 0; k < count; ++k) {
                // The face nodes of all loads lie in one array, and face_node_start gives where
                // this row's begin; node_count of them belong to it.
                nodes[k] = model.face_nodes[model.face_node_start[i] + k];
            }
        }
        if (count == 0) {
            continue;  // no integrator: the element-type check refuses the model
        }
        FacePoint face[16];
        for (int k = 0; k < count; ++k) {
            face[k] = {model.x[nodes[k]], model.y[nodes[k]], model.z[nodes[k]]};
        }

        // Not initialised here; the integrator clears it. A path that calls none must leave the
        // loop pass before the vector is read.
        LoadVector load;
        int result = face_load_ok;
        int components = 3;
        switch (static_cast<element_type::Number>(type)) {
        case hexahedron8:
            // Only the pressure changes sign. The tangential loads follow the face's own local
            // directions, which do not depend on the side the element lies on.
            p *= into_element_sign(model, element, face, 4);
            result = integrate_quad4_face_load(face, p, t1, t2, n, load);
            break;
        case hexahedron20:
            p *= into_element_sign(model, element, face, 4);
            result = integrate_quad8_face_load(face, p, t1, t2, n, load);
            break;
        case tetrahedron4:
            p *= into_element_sign(model, element, face, 3);
            result = integrate_tri3_face_load(face, p, n, load);
            break;
        case tetrahedron10:
            p *= into_element_sign(model, element, face, 3);
            result = integrate_tri6_face_load(face, p, n, load);
            break;
        case element_type::plane_stress8:
        case element_type::torus8:
        case element_type::plane_stress_triangle6:
        case element_type::torus_triangle6:
            // The edge integrators pack two values per node, so this count must agree with them or
            // the sums below read the wrong entries.
            components = 2;
            result = integrate_edge3_load(face, p, t1, n, load);
            break;
        case element_type::plane_stress12:
        case element_type::torus12:
            components = 2;
            result = integrate_edge4_load(face, p, t1, n, load);
            break;
        case element_type::plate6: result = integrate_plate6_pressure(face, p, n, load); break;
        case element_type::plate16: result = integrate_plate16_pressure(face, p, n, load); break;
        case element_type::plate8: result = integrate_plate8_pressure(face, p, n, load); break;
        case element_type::beam_space:
        case element_type::plane_triangle6:
        case element_type::truss_space:
        case element_type::shaft:
        case element_type::plane_triangle3:
        case element_type::truss_plane:
        case element_type::beam_plane:
        case element_type::shell16:
        case element_type::wedge12:
        case element_type::shell8:
        case element_type::shell6: continue;  // no integrator
        }
        // Such a number matches no case above, so load was never filled and result still says ok.
        if (!is_element_type(type)) continue;  // a number that is no type has none either
        if (result != face_load_ok) {
            return result;
        }

        for (int k = 0; k < count; ++k) {
            // A component without a DOF of its own would be added to the next node's.
            if (model.dof_count[nodes[k]] < components) {
                return load_on_missing_dof;
            }
            for (int c = 1; c <= components; ++c) {
                // DOFs of a node are consecutive: with first_dof 7, components 1 to 3 go to 7, 8
                // and 9. In the load vector, node k = 2 with three components takes entries 6 to
                // 8.
                const int32_t g = model.first_dof[nodes[k]] + c - 1;
                // Compared as a whole value, not as a bit: dof_force is 3 and contains the bit of
                // dof_displacement, so a bit test would drop the second load on a shared node.
                if (model.dof_state[g] == dof_displacement) {
                    continue;  // a prescribed displacement keeps its value
                }
                model.dof_state[g] = dof_force;
                // Added, not assigned, because neighbouring faces share nodes and a nodal force
                // may already stand there.
                model.dof_value[g] += load[k * components + c - 1];
            }
        }
    }
    return face_load_ok;
}

}  // namespace vykaexp
