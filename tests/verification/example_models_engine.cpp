// The engine parts among the worked examples: piston rod, piston and motorcycle crank,
// solids of 20-node hexahedra. Each part is drawn as plane profiles of 8-node
// quadrilaterals (straight sides or arcs), stood up between two heights as 20-node
// superelements and divided by the mapped mesher.
#include "example_models.h"

#include "study.h"

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace verification {

namespace {

struct Point {
    double x, y;
};

Point middle(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
Point on_circle(Point c, double r, double angle) { return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)}; }

// A profile quadrilateral: four corners and the middles of the sides from corner k to
// corner k + 1.
struct Quad {
    Point corner[4];
    Point mid[4];
};

// The eight points of a square of half side `s` about `c`, counter-clockwise from
// its lower right corner, and their angles: 45 degrees apart.
Point square_point(Point c, double s, int k) {
    const double at[8][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};
    return {c.x + s * at[k % 8][0], c.y + s * at[k % 8][1]};
}
double square_angle(int k) { return -pi / 4 + k * pi / 4; }

// A closed outline by its points at eight angles 45 degrees apart, or by the middles
// of its eight sides.
using Outline = std::function<Point(int k)>;

// The superelements of a part, their nodes found again by position so that
// neighbouring blocks share them.
class Part {
public:
    // Stands `q` up between heights z0 < z1 as a 20-node superelement; the order of
    // the nodes as the structure file keeps it (upper corners, lower corners, their
    // middles, the middles of the upright edges), the profile turned counter-clockwise.
    void block(Quad q, double z0, double z1) {
        const double area = (q.corner[2].x - q.corner[0].x) * (q.corner[3].y - q.corner[1].y) -
            (q.corner[3].x - q.corner[1].x) * (q.corner[2].y - q.corner[0].y);
        if (area < 0)
            q = {{q.corner[0], q.corner[3], q.corner[2], q.corner[1]}, {q.mid[3], q.mid[2], q.mid[1], q.mid[0]}};
        std::vector<std::int32_t> n;
        for (double z : {z1, z0})
            for (const Point& p : q.corner) n.push_back(node(p, z));
        for (double z : {z1, z0})
            for (const Point& p : q.mid) n.push_back(node(p, z));
        for (const Point& p : q.corner) n.push_back(node(p, (z0 + z1) / 2));
        structure_.add_element(static_cast<std::int32_t>(structure_.element_total() + 1), 10, n.data(), 20);
    }

    // A block of straight sides.
    void straight(Point a, Point b, Point c, Point d, double z0, double z1) {
        block({{a, b, c, d}, {middle(a, b), middle(b, c), middle(c, d), middle(d, a)}}, z0, z1);
    }

    // Eight blocks between two closed outlines about `c`, each given by its point at
    // the k-th of eight angles 45 degrees apart and by the middle of its k-th side.
    void ring(const Outline& inner, const Outline& inner_mid, const Outline& outer, const Outline& outer_mid, double z0,
              double z1) {
        for (int k = 0; k < 8; ++k) {
            const Point a = inner(k), b = inner(k + 1), A = outer(k), B = outer(k + 1);
            block({{a, A, B, b}, {middle(a, A), outer_mid(k), middle(b, B), inner_mid(k)}}, z0, z1);
        }
    }

    // The square of half side `s` about `c` as four blocks.
    void square(Point c, double s, double z0, double z1) {
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const Point p = {c.x - s + i * s, c.y - s + j * s};
                straight(p, {p.x + s, p.y}, {p.x + s, p.y + s}, {p.x, p.y + s}, z0, z1);
            }
    }

    int count() const { return static_cast<int>(structure_.element_total()); }
    StructureFile finish() {
        finish_structure(structure_, 3, 3, 2);
        return structure_;
    }

private:
    std::int32_t node(Point p, double z) {
        // Rounded to a thousandth of a micrometre: the same point reached from two
        // blocks by different arithmetic is one node.
        const auto key = std::make_tuple(std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(z * 1e6));
        const auto found = nodes_.find(key);
        if (found != nodes_.end()) return found->second;
        const auto number = static_cast<std::int32_t>(structure_.node_total() + 1);
        structure_.add_node(number, 3, p.x, p.y, z);
        nodes_[key] = number;
        return number;
    }

    StructureFile structure_;
    std::map<std::tuple<long long, long long, long long>, std::int32_t> nodes_;
};

Outline circle(Point c, double r) {
    return [c, r](int k) { return on_circle(c, r, square_angle(k)); };
}
Outline arc_middle(Point c, double r) {
    return [c, r](int k) { return on_circle(c, r, square_angle(k) + pi / 8); };
}
Outline square_outline(Point c, double s) {
    return [c, s](int k) { return square_point(c, s, k); };
}
Outline square_middle(Point c, double s) {
    return [c, s](int k) { return middle(square_point(c, s, k), square_point(c, s, k + 1)); };
}

// An eye: a bore of radius `r` in a square of half side `s` about `c`.
void eye(Part& part, Point c, double r, double s, double z0, double z1) {
    part.ring(circle(c, r), arc_middle(c, r), square_outline(c, s), square_middle(c, s), z0, z1);
}

// Two eyes on the x axis joined by a shank: tapers from each eye's square to the
// shank's width and a straight run between them, each split along the axis into an
// upper and a lower block that meet the eye's two half sides. Superelements: the
// eyes' 16, then the two tapers' 4, then the straight run's 2.
struct TwoEyes {
    double big_bore, big_half, small_bore, small_half, centres, shank_half, straight_from, straight_to, thickness;
};

void two_eyes(Part& part, const TwoEyes& d) {
    const double z0 = -d.thickness / 2, z1 = d.thickness / 2;
    eye(part, {0, 0}, d.big_bore, d.big_half, z0, z1);
    eye(part, {d.centres, 0}, d.small_bore, d.small_half, z0, z1);
    // Each piece of the shank from x0 (half width h0) to x1 (half width h1).
    auto piece = [&](double x0, double h0, double x1, double h1) {
        part.straight({x0, -h0}, {x1, -h1}, {x1, 0}, {x0, 0}, z0, z1);
        part.straight({x0, 0}, {x1, 0}, {x1, h1}, {x0, h0}, z0, z1);
    };
    piece(d.big_half, d.big_half, d.straight_from, d.shank_half);
    piece(d.straight_to, d.shank_half, d.centres - d.small_half, d.small_half);
    piece(d.straight_from, d.shank_half, d.straight_to, d.shank_half);
}

// The mesh of two eyes: `across` divisions on each side that blocks share, `along`
// divisions of the straight run along the shank, `taper` of each taper.
bool mesh_two_eyes(const std::string& folder, Part& part, int across, int taper, int along, StructureFile& mesh,
                   std::string& why) {
    // A shank block's first local direction runs along the axis, its second across.
    const std::vector<MeshRange> ranges = {
        {1, 16, {across, across, 1}}, {17, 20, {taper, across, 1}}, {21, 22, {along, across, 1}}};
    return mapped_mesh(folder, part.finish(), 10, ranges, false, mesh, why);
}

Where bore(Point c, double r, double from_x, double to_x) {
    return [=](double x, double y, double) {
        return std::fabs(std::hypot(x - c.x, y - c.y) - r) < bore_tolerance && x >= from_x - 1e-6 && x <= to_x + 1e-6;
    };
}

// A load: the row of the condition panel, the nodes it goes on and its value.
struct Load {
    const char* row;
    Where where;
    double value;
};

// Two eyes meshed with two divisions on each side that blocks share, `taper` and
// `along` along the tapers and the straight run, held in all directions where `held`
// and carrying `load`, written as a project; with a `name`, the bare mesh also as the
// ABAQUS deck "<name>.inp" beside it, from which a user builds the example anew, and
// its surface as "<name>.stl" for the free mesher.
bool two_eyes_project(const std::string& folder, const TwoEyes& d, int taper, int along, const Where& held,
                      const Load& load, std::string& why, const std::string& name = "") {
    Part part;
    two_eyes(part, d);
    StructureFile mesh;
    if (!mesh_two_eyes(folder, part, 2, taper, along, mesh, why)) return false;
    if (!name.empty() &&
        (!write_mesh_deck(folder + "/" + name + ".inp", mesh, {}, why) ||
         !write_surface_stl(folder + "/" + name + ".stl", mesh, why)))
        return false;
    Study study(mesh);
    if (!study.apply("Constraint (all directions)", held, 0.0, why) ||
        !study.apply(load.row, load.where, load.value, why))
        return false;
    study.write_project(folder, 1, {});
    return true;
}

}  // namespace

bool build_piston_rod(const std::string& folder, std::string& why) {
    using namespace piston_rod;
    // The big end held on the half of its bore away from the shank, the pull on the
    // small end's bore half away from it: as the bearing shells would press.
    return two_eyes_project(
        folder,
        {big_bore, big_half, small_bore, small_half, centres, shank_width / 2, straight_from, straight_to, thickness},
        3, 7, bore({0, 0}, big_bore, -big_bore, 0),
        {"Force DOF 1 (x-direction)", bore({centres, 0}, small_bore, centres, centres + small_bore), pull}, why);
}

bool build_motorcycle_crank(const std::string& folder, std::string& why) {
    using namespace motorcycle_crank;
    // The journal pressed into its bore holds the arm there; the connecting rod's
    // force reaches the arm through the whole bore of the pin, across the arm.
    return two_eyes_project(
        folder,
        {journal_bore, journal_half, pin_bore, pin_half, throw_, arm_width / 2, straight_from, straight_to, thickness},
        2, 6, bore({0, 0}, journal_bore, -journal_bore, journal_bore),
        {"Force DOF 2 (y-direction)", bore({throw_, 0}, pin_bore, throw_ - pin_bore, throw_ + pin_bore), -force}, why,
        "motorcycle-crank");
}

bool write_piston(const std::string& folder, int fineness, std::string& why) {
    using namespace piston;
    Part part;
    const Point c = {0, 0};
    const double inner = radius - wall, crown_bottom = skirt, top = skirt + crown;
    // The crown: a square in the middle, a ring out to the skirt's inside, the ring of
    // the skirt's wall; below it the skirt.
    part.square(c, centre_half, crown_bottom, top);
    part.ring(square_outline(c, centre_half), square_middle(c, centre_half), circle(c, inner), arc_middle(c, inner),
              crown_bottom, top);
    part.ring(circle(c, inner), arc_middle(c, inner), circle(c, radius), arc_middle(c, radius), crown_bottom, top);
    const int crown_blocks = part.count();
    part.ring(circle(c, inner), arc_middle(c, inner), circle(c, radius), arc_middle(c, radius), 0, crown_bottom);
    const int n = fineness;
    const std::vector<MeshRange> ranges = {{1, crown_blocks, {n, n, n}},
                                           {crown_blocks + 1, part.count(), {n, n, 2 * n}}};
    StructureFile mesh;
    if (!mapped_mesh(folder, part.finish(), 10, ranges, false, mesh, why)) return false;
    Study study(mesh);
    // The skirt stands on its lower edge; the gas presses on the crown's top.
    const Where foot = [](double, double, double z) { return std::fabs(z) < 1e-6; };
    const Where crown_top = [top](double, double, double z) { return std::fabs(z - top) < 1e-6; };
    if (!study.apply("Constraint (all directions)", foot, 0.0, why) ||
        !study.apply("Pressure", crown_top, pressure, why))
        return false;
    study.write_project(folder, 1, {});
    return true;
}

bool build_piston(const std::string& folder, std::string& why) { return write_piston(folder, 2, why); }

}  // namespace verification
