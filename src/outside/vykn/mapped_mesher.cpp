#include "vykn/mapped_mesher.h"

#include "formats/dimension_file.h"
#include "formats/element_types.h"
#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <unordered_map>

namespace vykn {

namespace {

// --- Shape functions of the superelements (values), in their local node order ---

// The element's own coordinate (-1 to 1) of a node's place on its grid; 0 across a
// direction the grid does not span.
double own_coordinate(int place, int steps) {
    return steps == 0 ? 0.0 : static_cast<double>(2 * place - steps) / steps;
}

struct OwnCoordinates {
    double a, b, c;
};
OwnCoordinates own_coordinates(const NodeGrid& grid, int node) {
    const std::array<int, 3>& p = grid.places[static_cast<std::size_t>(node)];
    return {own_coordinate(p[0], grid.steps[0]), own_coordinate(p[1], grid.steps[1]),
            own_coordinate(p[2], grid.steps[2])};
}

// The 8-node quadrilateral's eight values from the first eight nodes of `grid`.
void quadrilateral8_values(const NodeGrid& grid, double xi, double eta, double* n) {
    for (int k = 0; k < 4; ++k) {
        const OwnCoordinates o = own_coordinates(grid, k);
        n[k] = (1 + xi * o.a) * (1 + eta * o.b) * (xi * o.a + eta * o.b - 1) / 4;
    }
    for (int k = 4; k < 8; ++k) {
        const OwnCoordinates o = own_coordinates(grid, k);
        n[k] = o.a == 0 ? (1 - xi * xi) * (1 + eta * o.b) / 2 : (1 + xi * o.a) * (1 - eta * eta) / 2;
    }
}

// The shape values of a superelement at (xi, eta, zeta), one per node; their count,
// 0 for a type that is no superelement.
int shape_values(int super_type, double xi, double eta, double zeta, double* n) {
    if (!is_superelement(super_type)) return 0;
    const NodeGrid& grid = element_type_facts(super_type).node_grid;
    const int count = static_cast<int>(grid.places.size());
    const ElementShape shape = element_shape(super_type);
    if (shape == ElementShape::hexahedron8) {
        for (int k = 0; k < 8; ++k) {
            const OwnCoordinates o = own_coordinates(grid, k);
            n[k] = (1 + xi * o.a) * (1 + eta * o.b) * (1 + zeta * o.c) / 8;
        }
    } else if (shape == ElementShape::hexahedron20) {
        const double p[3] = {xi, eta, zeta};
        for (int k = 0; k < 8; ++k) {
            const OwnCoordinates o = own_coordinates(grid, k);
            n[k] = (1 + xi * o.a) * (1 + eta * o.b) * (1 + zeta * o.c) * (xi * o.a + eta * o.b + zeta * o.c - 2) / 8;
        }
        for (int k = 8; k < 20; ++k) {
            const OwnCoordinates o = own_coordinates(grid, k);
            const double edge[3] = {o.a, o.b, o.c};
            double v = 1;
            for (int r = 0; r < 3; ++r) v *= edge[r] == 0 ? 1 - p[r] * p[r] : 1 + p[r] * edge[r];
            n[k] = v / 4;
        }
    } else if (shape == ElementShape::quadrilateral8) {
        quadrilateral8_values(grid, xi, eta, n);
    } else if (shape == ElementShape::shell16) {
        // Two 8-node quadrilaterals, nodes 1 to 8 on the side zeta = +1 and 9 to 16
        // on zeta = -1, joined linearly through the thickness.
        double face[8];
        quadrilateral8_values(grid, xi, eta, face);
        for (int k = 0; k < 8; ++k) {
            n[k] = face[k] * (1 + zeta) / 2;
            n[8 + k] = face[k] * (1 - zeta) / 2;
        }
    } else if (shape == ElementShape::quadrilateral12) {
        for (int k = 0; k < 4; ++k) {
            const OwnCoordinates o = own_coordinates(grid, k);
            n[k] = (1 + xi * o.a) * (1 + eta * o.b) * (9 * (xi * xi + eta * eta) - 10) / 32;
        }
        for (int k = 4; k < 12; ++k) {
            const OwnCoordinates o = own_coordinates(grid, k);
            n[k] = (o.b == 1 || o.b == -1) ? 9 * (1 + eta * o.b) * (1 - xi * xi) * (1 + 9 * xi * o.a) / 32
                                           : 9 * (1 + xi * o.a) * (1 - eta * eta) * (1 + 9 * eta * o.b) / 32;
        }
    } else {
        return 0;
    }
    return count;
}

// The grid of a target type: the fine steps one element spans in each local
// direction, and where its nodes lie in its cell. A target that spans a third
// direction is a solid or a shell, which keeps one layer through its thickness.
const NodeGrid& target_grid(int target) { return element_type_facts(target).node_grid; }
bool is_layered_target(int target) { return target_grid(target).steps[2] > 0; }

// Points closer than a tolerance are one: a hash of quantised positions, searched in
// the neighbouring cells too.
class PointIndex {
public:
    explicit PointIndex(double tolerance) : tol_(tolerance > 0 ? tolerance : 1e-300) {}

    // The number (from 0) of the point within the tolerance of (x, y, z), or -1.
    std::int32_t find(double x, double y, double z) const {
        const std::int64_t cx = cell(x), cy = cell(y), cz = cell(z);
        for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
            for (std::int64_t j = cy - 1; j <= cy + 1; ++j)
                for (std::int64_t k = cz - 1; k <= cz + 1; ++k) {
                    auto range = map_.equal_range(key(i, j, k));
                    for (auto it = range.first; it != range.second; ++it) {
                        const std::int32_t n = it->second;
                        if (std::fabs(x_[n] - x) <= tol_ && std::fabs(y_[n] - y) <= tol_ &&
                            std::fabs(z_[n] - z) <= tol_)
                            return n;
                    }
                }
        return -1;
    }

    // Adds the point without a search; its number.
    std::int32_t add(double x, double y, double z) {
        const std::int32_t n = static_cast<std::int32_t>(x_.size());
        x_.push_back(x);
        y_.push_back(y);
        z_.push_back(z);
        map_.emplace(key(cell(x), cell(y), cell(z)), n);
        return n;
    }

    std::int32_t find_or_add(double x, double y, double z) {
        const std::int32_t n = find(x, y, z);
        return n >= 0 ? n : add(x, y, z);
    }

    std::size_t size() const { return x_.size(); }

private:
    // Coordinates far outside the model (or not numbers at all) share the outermost cells: the
    // search still compares them exactly, and no cell index leaves the range of its type.
    std::int64_t cell(double v) const {
        const double c = std::floor(v / tol_);
        if (!(c > -4.0e18)) return -4000000000000000000;
        if (!(c < 4.0e18)) return 4000000000000000000;
        return static_cast<std::int64_t>(c);
    }
    static std::uint64_t key(std::int64_t i, std::int64_t j, std::int64_t k) {
        return static_cast<std::uint64_t>(i) * 73856093u ^ static_cast<std::uint64_t>(j) * 19349663u ^
            static_cast<std::uint64_t>(k) * 83492791u;
    }

    double tol_;
    std::vector<double> x_, y_, z_;
    std::unordered_multimap<std::uint64_t, std::int32_t> map_;
};

// Merges nodes closer than a tolerance into one node of `out`.
class NodeMerger {
public:
    NodeMerger(StructureFile& out, double tolerance) : out_(out), index_(tolerance) {}

    std::int32_t find_or_add(double x, double y, double z, std::int32_t dofs) {
        const std::int32_t found = index_.find(x, y, z);
        if (found >= 0) return merged_[static_cast<std::size_t>(found)];
        index_.add(x, y, z);
        merged_.push_back(add_inner(x, y, z, dofs));
        return merged_.back();
    }

    // A node known to be new (inside a superelement): kept out of the search.
    std::int32_t add_inner(double x, double y, double z, std::int32_t dofs) {
        out_.add_node(static_cast<std::int32_t>(out_.x.size() + 1), dofs, x, y, z);
        return static_cast<std::int32_t>(out_.x.size());
    }

private:
    StructureFile& out_;
    PointIndex index_;
    std::vector<std::int32_t> merged_;  // the node (from 1) of each point of the index
};

double model_extent(const StructureFile& in) {
    if (in.x.empty()) return 1;
    double lo[3] = {in.x[0], in.y[0], in.z[0]}, hi[3] = {in.x[0], in.y[0], in.z[0]};
    for (std::size_t i = 0; i < in.x.size(); ++i) {
        const double p[3] = {in.x[i], in.y[i], in.z[i]};
        for (int d = 0; d < 3; ++d) lo[d] = std::min(lo[d], p[d]), hi[d] = std::max(hi[d], p[d]);
    }
    // hypot does not overflow where the squares would; a span beyond the largest double
    // is taken as the largest, so that the merge tolerance stays a finite part of it.
    const double extent = std::hypot(std::hypot(hi[0] - lo[0], hi[1] - lo[1]), hi[2] - lo[2]);
    if (!(extent > 0)) return 1;
    return std::min(extent, std::numeric_limits<double>::max());
}

// Whether the grid a rule makes of one superelement (its cells and fine-grid
// points, as mesh_superelement lays them out) stays within what a structure numbers
// (a 32-bit int); `cells` gets its element count. The counts of a rule may be any
// int: they are multiplied here in 64 bits, each step checked, before any grid is
// made for them.
bool grid_fits(const MeshRuleLine& rule, std::uint64_t& cells) {
    const int target = rule.target_type;
    const bool solid = is_solid_type(target);
    const int dims = is_layered_target(target) ? 3 : 2;
    constexpr std::uint64_t most = INT32_MAX;
    std::uint64_t points = 1;
    cells = 1;
    for (int d = 0; d < dims; ++d) {
        const std::uint64_t count = d == 2 && !solid ? 1 : static_cast<std::uint64_t>(rule.count[d]);
        cells *= count;
        points *= count * static_cast<std::uint64_t>(target_grid(target).steps[d]) + 1;
        if (cells > most || points > most) return false;
    }
    return true;
}

// The grid a rule lays over one superelement, in the superelement's own coordinates:
// per direction the cells, the fine steps one target element spans and the fine-grid
// positions; which fine-grid points the target elements use.
struct RuleGrid {
    int target = 0;
    bool solid = false;
    bool layered = false;  // a grid through the third direction too
    int dims = 2;
    int cells[3] = {1, 1, 1};
    int f[3] = {1, 1, 1};
    int fine[3] = {1, 1, 1};
    std::vector<double> local[3];
    std::vector<char> used;

    std::size_t at(int fi, int fj, int fk) const {
        return (static_cast<std::size_t>(fk) * fine[1] + fj) * fine[0] + fi;
    }
    // The directions whose ends are sides a neighbour may share: a shell's two surfaces
    // are none.
    int side_dims() const { return solid ? 3 : 2; }
};

// The grid of `rule`; which points its elements use only `with_used`.
RuleGrid rule_grid(const MeshRuleLine& rule, bool with_used = true) {
    RuleGrid g;
    g.target = rule.target_type;
    g.solid = is_solid_type(g.target);
    g.layered = is_layered_target(g.target);
    const bool shell = g.layered && !g.solid;
    g.dims = g.layered ? 3 : 2;
    // A shell keeps one layer whatever count its rule gives the thickness.
    const int cells[3] = {rule.count[0], rule.count[1], g.solid ? rule.count[2] : 1};
    for (int d = 0; d < 3; ++d) {
        g.cells[d] = cells[d];
        if (d >= g.dims) {
            g.local[d] = {0};
            continue;
        }
        g.f[d] = target_grid(g.target).steps[d];
        const std::vector<double> coarse = division_points(cells[d], shell && d == 2 ? 'E' : rule.division[d]);
        for (int i = 0; i < cells[d]; ++i)
            for (int o = 0; o < g.f[d]; ++o) g.local[d].push_back(coarse[i] + (coarse[i + 1] - coarse[i]) * o / g.f[d]);
        g.local[d].push_back(coarse[cells[d]]);
        g.fine[d] = static_cast<int>(g.local[d].size());
    }
    if (!with_used) return g;
    const std::vector<std::array<int, 3>>& offsets = target_grid(g.target).places;
    g.used.assign(static_cast<std::size_t>(g.fine[0]) * g.fine[1] * g.fine[2], 0);
    for (int k = 0; k < g.cells[2]; ++k)
        for (int j = 0; j < g.cells[1]; ++j)
            for (int i = 0; i < g.cells[0]; ++i)
                for (const auto& o : offsets)
                    g.used[g.at(i * g.f[0] + o[0], j * g.f[1] + o[1], g.layered ? k * g.f[2] + o[2] : 0)] = 1;
    return g;
}

struct Point {
    double x, y, z;
};

// Where the point (xi, eta, zeta) of superelement `e` lies in the model: its own shape
// functions over its nodes.
Point map_point(const StructureFile& in, std::size_t e, double xi, double eta, double zeta) {
    const std::int32_t* super_nodes = &in.connectivity[in.element_start[e]];
    double shape[20];
    static_assert(sizeof shape / sizeof shape[0] >= 16, "room for the shell's 16 shape values");
    const int count = shape_values(in.element_type[e], xi, eta, zeta, shape);
    Point p{0, 0, 0};
    for (int n = 0; n < count; ++n) {
        const std::int32_t node = super_nodes[n] - 1;
        p.x += shape[n] * in.x[node];
        p.y += shape[n] * in.y[node];
        p.z += shape[n] * in.z[node];
    }
    return p;
}

// Meshes one superelement by its rule; elements are appended to `out`.
void mesh_superelement(const StructureFile& in, std::size_t e, const MeshRuleLine& rule, NodeMerger& nodes,
                       StructureFile& out) {
    const RuleGrid g = rule_grid(rule);
    const std::int32_t dofs = in.node_dofs[in.connectivity[in.element_start[e]] - 1];
    // Number every fine-grid point the target uses: boundary points through the
    // merger, inner ones directly.
    std::vector<std::int32_t> id(g.used.size(), 0);
    for (int fk = 0; fk < g.fine[2]; ++fk)
        for (int fj = 0; fj < g.fine[1]; ++fj)
            for (int fi = 0; fi < g.fine[0]; ++fi) {
                const std::size_t at = g.at(fi, fj, fk);
                if (!g.used[at]) continue;
                const Point p = map_point(in, e, g.local[0][fi], g.local[1][fj], g.local[2][fk]);
                // Every node of a plane or a one-layer shell lies on a side it may share.
                const bool boundary = fi == 0 || fi == g.fine[0] - 1 || fj == 0 || fj == g.fine[1] - 1 ||
                    (g.solid && (fk == 0 || fk == g.fine[2] - 1)) || !g.solid;
                id[at] = boundary ? nodes.find_or_add(p.x, p.y, p.z, dofs) : nodes.add_inner(p.x, p.y, p.z, dofs);
            }
    const std::vector<std::array<int, 3>>& offsets = target_grid(g.target).places;
    std::int32_t element_nodes[20];
    for (int k = 0; k < g.cells[2]; ++k)
        for (int j = 0; j < g.cells[1]; ++j)
            for (int i = 0; i < g.cells[0]; ++i) {
                int c = 0;
                for (const auto& o : offsets)
                    element_nodes[c++] =
                        id[g.at(i * g.f[0] + o[0], j * g.f[1] + o[1], g.layered ? k * g.f[2] + o[2] : 0)];
                out.add_element(static_cast<std::int32_t>(out.element_total() + 1), g.target, element_nodes, c);
            }
}

// --- Sides that neighbouring superelements share ---

// One end of one direction of a meshed superelement: a face of a solid, an edge of a
// plane, plate or shell.
struct Side {
    std::size_t element;
    int direction;
    bool upper;  // the end at +1
};

// The local coordinates of a side's corners, in order around it.
std::vector<std::array<double, 3>> side_corners(const RuleGrid& g, const Side& s) {
    int across[2] = {-1, -1};
    int n = 0;
    for (int d = 0; d < g.dims; ++d)
        if (d != s.direction) across[n++] = d;
    std::vector<std::array<double, 3>> corners;
    const double around[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < (n == 2 ? 4 : 2); ++c) {
        std::array<double, 3> p = {0, 0, 0};
        p[static_cast<std::size_t>(s.direction)] = s.upper ? 1 : -1;
        for (int k = 0; k < n; ++k) p[static_cast<std::size_t>(across[k])] = around[c][k];
        corners.push_back(p);
    }
    return corners;
}

// The positions of the nodes the rule's elements put on a side.
std::vector<Point> side_nodes(const StructureFile& in, const RuleGrid& g, const Side& s) {
    std::vector<Point> points;
    const int end = s.upper ? g.fine[s.direction] - 1 : 0;
    for (int fk = 0; fk < g.fine[2]; ++fk)
        for (int fj = 0; fj < g.fine[1]; ++fj)
            for (int fi = 0; fi < g.fine[0]; ++fi) {
                const int place[3] = {fi, fj, fk};
                if (place[s.direction] != end || !g.used[g.at(fi, fj, fk)]) continue;
                points.push_back(map_point(in, s.element, g.local[0][fi], g.local[1][fj], g.local[2][fk]));
            }
    return points;
}

// true when both sides carry the same nodes, each within `tolerance` of one of the other.
bool same_nodes(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance) {
    PointIndex index(tolerance);
    for (const Point& p : a) index.find_or_add(p.x, p.y, p.z);
    std::vector<char> met(index.size(), 0);
    std::size_t found = 0;
    for (const Point& p : b) {
        const std::int32_t n = index.find(p.x, p.y, p.z);
        if (n < 0) return false;
        if (!met[static_cast<std::size_t>(n)]) met[static_cast<std::size_t>(n)] = 1, ++found;
    }
    return found == met.size();
}

// The structure's nodes at a side's corners, as the message names the side.
std::string corner_node_names(const StructureFile& in, const RuleGrid& g, const Side& s) {
    const int type = in.element_type[s.element];
    const NodeGrid& grid = element_type_facts(type).node_grid;
    const std::int32_t* super_nodes = &in.connectivity[in.element_start[s.element]];
    std::string names;
    for (const std::array<double, 3>& c : side_corners(g, s))
        for (std::size_t k = 0; k < grid.places.size(); ++k) {
            const OwnCoordinates o = own_coordinates(grid, static_cast<int>(k));
            // A plane superelement's nodes have no third coordinate; its sides are edges.
            if (o.a == c[0] && o.b == c[1] && (grid.steps[2] == 0 || o.c == c[2])) {
                names += (names.empty() ? "" : " ") + std::to_string(super_nodes[k]);
                break;
            }
        }
    return names;
}

// How a rule divides a side: each direction along it with its count and spacing
// ("x 2 E, z 1 E"), the shell's thickness left out.
std::string side_divisions(const MeshRuleLine& rule, const RuleGrid& g, const Side& s) {
    std::string text;
    for (int d = 0; d < g.side_dims(); ++d) {
        if (d == s.direction || d >= g.dims) continue;
        text += (text.empty() ? "" : ", ") + std::string(1, "xyz"[d]) + " " + std::to_string(rule.count[d]) + " " +
            rule.division[d];
    }
    return text;
}

// The first pair of superelements whose shared side their rules divide differently,
// as the refusal says it; "" when every shared side meets node for node. A side is
// shared when its corners are the corners of a side of another meshed superelement.
std::string unequal_shared_side(const MappedMesherInput& input, const std::vector<int>& rule_of, double tolerance,
                                bool german) {
    const StructureFile& in = input.structure;
    PointIndex corners(tolerance);
    std::map<std::vector<std::int32_t>, Side> first_with;
    for (std::size_t e = 0; e < rule_of.size(); ++e) {
        if (rule_of[e] < 0) continue;
        const MeshRuleLine& rule = input.rules[static_cast<std::size_t>(rule_of[e])];
        // The corners of its sides first: the nodes only of a side another one shares.
        const RuleGrid g = rule_grid(rule, false);
        for (int d = 0; d < g.side_dims(); ++d)
            for (const bool upper : {false, true}) {
                const Side side{e, d, upper};
                std::vector<std::int32_t> key;
                for (const std::array<double, 3>& c : side_corners(g, side)) {
                    const Point p = map_point(in, e, c[0], c[1], c[2]);
                    key.push_back(corners.find_or_add(p.x, p.y, p.z));
                }
                std::sort(key.begin(), key.end());
                const auto met = first_with.emplace(key, side);
                const Side other = met.first->second;
                if (met.second || other.element == e) continue;
                const MeshRuleLine& other_rule = input.rules[static_cast<std::size_t>(rule_of[other.element])];
                const RuleGrid other_grid = rule_grid(other_rule);
                if (same_nodes(side_nodes(in, other_grid, other), side_nodes(in, rule_grid(rule), side), tolerance))
                    continue;
                const bool face = g.solid;
                std::string first = side_divisions(other_rule, other_grid, other),
                            second = side_divisions(rule, g, side);
                if (other_rule.target_type != rule.target_type) {
                    const std::string type = german ? "Typ " : "type ";
                    first = type + std::to_string(other_rule.target_type) + ": " + first;
                    second = type + std::to_string(rule.target_type) + ": " + second;
                }
                const std::string a = std::to_string(other.element + 1), b = std::to_string(e + 1),
                                  nodes = corner_node_names(in, other_grid, other);
                return german ? "Superelemente " + a + " und " + b + " teilen ihre gemeinsame " +
                        (face ? "Flaeche" : "Kante") + " (Knoten " + nodes + ") verschieden: " + first + " gegen " +
                        second + "; die Elemente haetten dort keine gemeinsamen Knoten"
                              : "superelements " + a + " and " + b + " divide their shared " +
                        (face ? "face" : "edge") + " (nodes " + nodes + ") differently: " + first + " against " +
                        second + "; the elements would not share their nodes there";
            }
    }
    return "";
}

}  // namespace

std::vector<double> division_points(int count, char kind) {
    std::vector<double> t(static_cast<std::size_t>(count) + 1);
    if (count <= 1 || kind == 'E') {
        for (int i = 0; i <= count; ++i) t[i] = -1 + 2.0 * i / count;
        return t;
    }
    const double r = std::pow(4.0, 1.0 / (count - 1));
    const double first = 2 * (r - 1) / (std::pow(r, count) - 1);
    std::vector<double> steps(count);
    for (int i = 0; i < count; ++i) steps[i] = first * std::pow(r, i);
    if (kind == 'l') std::reverse(steps.begin(), steps.end());
    t[0] = -1;
    for (int i = 0; i < count; ++i) t[i + 1] = t[i] + steps[i];
    t[count] = 1;
    return t;
}

bool rule_fits(int super_type, int target_type) { return meshes_into(super_type, target_type); }

bool mesh(const MappedMesherInput& input, StructureFile& out, std::string& why, bool german) {
    const StructureFile& in = input.structure;
    const std::size_t elements = in.element_total();
    // The first rule of an element wins.
    std::vector<int> rule_of(elements, -1);
    for (std::size_t r = 0; r < input.rules.size(); ++r) {
        const std::size_t e = static_cast<std::size_t>(input.rules[r].element - 1);
        if (rule_of[e] < 0) rule_of[e] = static_cast<int>(r);
    }
    for (std::size_t e = 0; e < elements; ++e) {
        if (rule_of[e] < 0) continue;
        const MeshRuleLine& rule = input.rules[rule_of[e]];
        if (!rule_fits(in.element_type[e], rule.target_type)) {
            why = unfit_rule_text(static_cast<long>(e + 1), in.element_type[e], rule.target_type, german);
            return false;
        }
    }
    std::uint64_t new_elements = elements;
    for (std::size_t e = 0; e < elements; ++e) {
        std::uint64_t cells = 0;
        if (rule_of[e] < 0) continue;
        if (!grid_fits(input.rules[rule_of[e]], cells) || (new_elements += cells) > INT32_MAX) {
            const std::string n = std::to_string(e + 1);
            why = german ? "Die Teilungen der Regel von Element " + n +
                    " ergeben mehr Elemente oder Knoten, als eine Struktur zaehlen kann"
                         : "the divisions of the rule of element " + n +
                    " make more elements or nodes than a structure can number";
            return false;
        }
    }
    // Nodes that meet on shared sides are merged within this part of the model's size.
    const double tolerance = 1e-9 * model_extent(in);
    // A side divided one way on one superelement and another way on its neighbour would
    // leave nodes of one side free of the other's elements: a crack in the model.
    why = unequal_shared_side(input, rule_of, tolerance, german);
    if (!why.empty()) return false;
    out = StructureFile{};
    out.header = in.header;
    out.ihflag = in.ihflag;
    NodeMerger nodes(out, tolerance);
    std::vector<std::int32_t> first_new(elements), last_new(elements);
    std::int32_t copied[max_element_nodes];
    for (std::size_t e = 0; e < elements; ++e) {
        first_new[e] = static_cast<std::int32_t>(out.element_total() + 1);
        if (rule_of[e] >= 0) {
            mesh_superelement(in, e, input.rules[rule_of[e]], nodes, out);
        } else {
            const std::size_t start = in.element_start[e];
            const std::size_t end = e + 1 < elements ? in.element_start[e + 1] : in.connectivity.size();
            int c = 0;
            for (std::size_t k = start; k < end && c < max_element_nodes; ++k) {
                const std::int32_t n = in.connectivity[k] - 1;
                copied[c++] = nodes.find_or_add(in.x[n], in.y[n], in.z[n], in.node_dofs[n]);
            }
            out.add_element(static_cast<std::int32_t>(out.element_total() + 1), in.element_type[e], copied, c);
        }
        last_new[e] = static_cast<std::int32_t>(out.element_total());
    }
    // The material sets follow their elements.
    for (MaterialSetLine set : in.material_sets) {
        const auto renumber = [&](std::int32_t old, bool last) {
            if (old < 1 || old > static_cast<std::int32_t>(elements)) return old;
            return last ? last_new[old - 1] : first_new[old - 1];
        };
        set.first_element = renumber(set.first_element, false);
        if (set.has_last_element()) set.last_element = renumber(set.last_element, true);
        out.material_sets.push_back(set);
    }
    out.count_from_arrays();
    std::int64_t dofs = 0;
    for (std::int32_t d : out.node_dofs) dofs += d;
    out.header.dof_count = static_cast<std::int32_t>(dofs);
    out.header.material_set_count = static_cast<std::int32_t>(out.material_sets.size());
    return true;
}

int run(const std::string& folder) {
    const std::string target = folder + "/" + file_name::structure;
    std::string log;
    // The log speaks the language of "vyk.dyn" in the folder.
    const bool german = dimension_file_language(folder + "/" + file_name::dimensions) == language_german;
    const auto unwritable = [&](const char* name, int error) {
        return std::string(name) + (german ? " kann nicht geschrieben werden: " : " cannot be written: ") +
            error_reason(error);
    };
    const auto finish = [&](int code) {
        if (write_file_atomically(folder + "/" + file_name::vykn_log, log)) return code;
        // Standard output is the one place left for what the log would have said.
        const std::string why = unwritable(file_name::vykn_log, errno);
        std::fputs(log.c_str(), stdout);
        std::printf("### vykn: %s\n", why.c_str());
        return 1;
    };
    const auto failure = [&](const std::string& message) {
        // No mesh of an earlier run may pass for this one's.
        platform::delete_file(target);
        log += "### vykn: " + message + "\n";
        return finish(1);
    };
    const std::string input_path = folder + "/" + file_name::mapped_mesher_input;
    ReadResult<MappedMesherInput> input = read_mapped_mesher_input(input_path);
    if (!input) {
        // A FIFO or a device under the name is said to be one.
        const std::string refused = platform::input_present(input_path)
            ? platform::input_refusal_line(input_path, file_name::mapped_mesher_input, german)
            : std::string();
        if (refused.empty()) return failure(input.error().text());
        // An input that is there but cannot be read meshes nothing new: the mesh of the
        // last run stays.
        log += "### vykn: " + refused + "\n";
        return finish(1);
    }
    if (input->rules.empty())
        return failure(german ? "vykni.txt enthaelt keine Netzregel" : "vykni.txt holds no mesh rule");
    StructureFile out;
    std::string why;
    if (!mesh(*input, out, why, german)) return failure(why);
    if (!write_structure_file(target, out)) {
        // The mesh that stood there stays as it was: the disk may not take it again.
        log += "### vykn: " + unwritable(file_name::structure, errno) + "\n";
        return finish(1);
    }
    const std::string in = std::to_string(input->structure.element_total()),
                      elements = std::to_string(out.element_total()), nodes = std::to_string(out.node_total());
    log += german
        ? "vykn: " + in + " Elemente gelesen, " + elements + " Elemente und " + nodes +
            " Knoten in vyki1.txt geschrieben\n"
        : "vykn: " + in + " elements in, " + elements + " elements and " + nodes + " nodes written to vyki1.txt\n";
    return finish(0);
}

}  // namespace vykn
