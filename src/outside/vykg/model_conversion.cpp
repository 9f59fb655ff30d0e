#include "vykg/model_conversion.h"

#include <cerrno>

#include "formats/element_orders.h"
#include "formats/element_types.h"
#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "platform/ordered_work.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace vykg {

namespace {

struct KindText {
    const char* option;
    const char* word_de;
    const char* word_en;
    const char* name_en;
};

const KindText& kind_text(Kind kind) {
    static const KindText texts[] = {
        {"-tetra", "Tetraeder", "tetrahed.", "solid elements"},
        {"-schei", "Scheiben", "plane stress", "plane stress elements"},
        {"-plate", "Platten", "plate", "plate elements"},
        {"-torus", "Torus", "torus", "torus elements"},
        {"-shell", "Schalen", "shell", "shell elements"},
    };
    return texts[static_cast<int>(kind)];
}

bool accepts(Kind kind, Shape s, bool quads_may_be_plane) {
    switch (kind) {
    case Kind::tetra: return s == Shape::tetra || s == Shape::hexa || s == Shape::penta;
    case Kind::plane_stress:
        return ((s == Shape::quad || s == Shape::tria) && quads_may_be_plane) || s == Shape::plane_quad ||
            s == Shape::plane_tria;
    case Kind::plate:
    case Kind::shell: return s == Shape::quad || s == Shape::tria;
    case Kind::torus: return s == Shape::quadx || s == Shape::triax || s == Shape::plane_quad || s == Shape::plane_tria;
    }
    return false;
}

bool is_quad(Shape s) { return s == Shape::quad || s == Shape::quadx || s == Shape::plane_quad; }

int plane_type(Kind kind, bool quad) {
    switch (kind) {
    case Kind::plane_stress: return quad ? element_type::plane_stress8 : element_type::plane_stress_triangle6;
    case Kind::plate: return quad ? element_type::plate8 : element_type::plate6;
    case Kind::shell: return quad ? element_type::shell8 : element_type::shell6;
    case Kind::torus: return quad ? element_type::torus8 : element_type::torus_triangle6;
    default: return 0;
    }
}

int integration_order(int type) {
    switch (type) {
    case element_type::tetrahedron4: return 1;
    case element_type::tetrahedron10: return 4;
    case element_type::hexahedron8: return 2;
    default: return 3;
    }
}

bool has_thickness(int type) {
    return type == element_type::plane_stress8 || type == element_type::plane_stress_triangle6 ||
        type == element_type::plate6 || type == element_type::plate8 || type == element_type::shell8 ||
        type == element_type::shell6;
}

// Position of the mid-side node between corners a and b (from 0) in an element of
// `type`, as the element's edges define it; -1 for no such edge.
int mid_position(int type, int a, int b) {
    for (const ElementFace& f : element_faces(type)) {
        if (f.edge && f.nodes.size() == 3 &&
            ((f.nodes[0] == a && f.nodes[1] == b) || (f.nodes[0] == b && f.nodes[1] == a)))
            return f.nodes[2];
    }
    return -1;
}

struct Point {
    double x, y, z;
};

class Converter {
public:
    Converter(const ForeignModel& m, Kind kind, const std::string& format) : m_(m), kind_(kind), format_(format) {}

    Conversion run();

private:
    void say(const std::string& line) { out_.log += line + "\n"; }
    bool fail(const std::string& line) {
        out_.log += "### " + line + " ###\n";
        return false;
    }
    long foreign_index(long id) const;
    Point point_of(std::int32_t number) const;
    std::int32_t extra_node(std::uint64_t key, const Point& p);
    std::int32_t edge_node(std::int32_t a, std::int32_t b);
    bool build_nodes();
    // The foreign elements taken, in output order: all of them in file order, or a list.
    std::size_t selected_count() const { return all_selected_ ? m_.element_total() : selected_.size(); }
    std::size_t selected_at(std::size_t i) const { return all_selected_ ? i : selected_[i]; }
    // Where each foreign element went: kept in arrays unless every element is taken
    // in file order and gives one output element, whose number is then its index + 1.
    std::int32_t first_output(std::size_t source) const {
        return one_to_one_ ? static_cast<std::int32_t>(source + 1) : first_output_[source];
    }
    int output_count(std::size_t source) const { return one_to_one_ ? 1 : output_count_[source]; }
    std::size_t source_of(std::size_t output) const {
        return one_to_one_ ? output : static_cast<std::size_t>(source_of_[output]);
    }
    void emit(std::size_t source, int type, const std::int32_t* nodes, int count);
    void emit_element(std::size_t source);
    // The output element of a tetrahedron or hexahedron: its type, its nodes into
    // `out` (as many as the foreign element has). Reads shared state only.
    int solid_output(std::size_t source, std::int32_t* out) const;
    void orient_solid(int type, std::int32_t* n) const;
    // One output element per foreign tetrahedron and hexahedron, made side by side.
    void emit_solids_side_by_side();
    void emit_penta(std::size_t source, const std::int32_t* n, bool quadratic);
    void material_sets();
    void constraints();
    void pressures();

    const ForeignModel& m_;
    Kind kind_;
    std::string format_;
    Conversion out_;

    // Foreign node index by id, dense or hashed.
    std::vector<std::int32_t> dense_;
    std::unordered_map<long, std::int32_t> hashed_;
    std::vector<std::int32_t> number_;      // output number of foreign node i, 0 when unused
    std::vector<std::int32_t> used_nodes_;  // foreign index of output node k - 1
    std::vector<Point> extra_;
    std::unordered_map<std::uint64_t, std::int32_t> extra_by_key_;
    std::map<std::array<std::int32_t, 4>, std::int32_t> face_centre_;
    bool all_selected_ = false;
    bool one_to_one_ = false;
    std::vector<std::size_t> selected_;
    std::vector<std::int32_t> source_of_;     // per output element, its foreign element index
    std::vector<std::int32_t> first_output_;  // per foreign element, its first output element (0: none)
    std::vector<std::uint8_t> output_count_;
};

long Converter::foreign_index(long id) const {
    if (!dense_.empty() || hashed_.empty()) {
        return id >= 0 && static_cast<std::size_t>(id) < dense_.size() ? dense_[id] : -1;
    }
    const auto it = hashed_.find(id);
    return it == hashed_.end() ? -1 : it->second;
}

Point Converter::point_of(std::int32_t number) const {
    const std::size_t used = used_nodes_.size();
    if (static_cast<std::size_t>(number) <= used) {
        const std::int32_t f = used_nodes_[number - 1];
        return {m_.x[f], m_.y[f], m_.z[f]};
    }
    return extra_[number - used - 1];
}

std::int32_t Converter::extra_node(std::uint64_t key, const Point& p) {
    const auto it = extra_by_key_.find(key);
    if (it != extra_by_key_.end()) return it->second;
    extra_.push_back(p);
    const std::int32_t number = static_cast<std::int32_t>(used_nodes_.size() + extra_.size());
    extra_by_key_.emplace(key, number);
    return number;
}

// The node at the middle of the straight edge between two output nodes, shared by
// every element that has that edge.
std::int32_t Converter::edge_node(std::int32_t a, std::int32_t b) {
    if (a > b) std::swap(a, b);
    const Point p = point_of(a), q = point_of(b);
    const std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
    return extra_node(key, {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2});
}

bool Converter::build_nodes() {
    const std::size_t count = m_.node_id.size();
    long max_id = 0;
    for (long id : m_.node_id) max_id = std::max(max_id, id);
    if (static_cast<std::size_t>(max_id) <= 4 * count + 1000000) {
        dense_.assign(static_cast<std::size_t>(max_id) + 1, -1);
        for (std::size_t i = 0; i < count; ++i) dense_[m_.node_id[i]] = static_cast<std::int32_t>(i);
    } else {
        for (std::size_t i = 0; i < count; ++i) hashed_[m_.node_id[i]] = static_cast<std::int32_t>(i);
    }
    number_.assign(count, 0);
    for (std::size_t i = 0; i < selected_count(); ++i) {
        const std::size_t e = selected_at(i);
        for (std::uint32_t k = m_.element_start[e]; k < m_.element_start[e + 1]; ++k) {
            const long f = foreign_index(m_.element_nodes[k]);
            if (f < 0) {
                return fail("Element " + std::to_string(m_.element_id[e]) + ": Knoten / node " +
                            std::to_string(m_.element_nodes[k]) + " fehlt / is not defined");
            }
            number_[f] = 1;
        }
    }
    // Output numbers follow the foreign numbers.
    std::vector<std::int32_t> order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (number_[i]) order.push_back(static_cast<std::int32_t>(i));
    }
    if (!std::is_sorted(order.begin(), order.end(),
                        [&](std::int32_t a, std::int32_t b) { return m_.node_id[a] < m_.node_id[b]; })) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::int32_t a, std::int32_t b) { return m_.node_id[a] < m_.node_id[b]; });
    }
    for (std::size_t k = 0; k < order.size(); ++k) number_[order[k]] = static_cast<std::int32_t>(k + 1);
    used_nodes_ = std::move(order);
    return true;
}

void Converter::emit(std::size_t source, int type, const std::int32_t* nodes, int count) {
    StructureFile& s = out_.structure;
    const std::int32_t number = static_cast<std::int32_t>(s.element_type.size() + 1);
    s.element_number.push_back(number);
    s.element_type.push_back(type);
    s.element_start.push_back(static_cast<std::int32_t>(s.connectivity.size()));
    for (int k = 0; k < count; ++k) s.connectivity.push_back(nodes[k]);
    if (one_to_one_) return;
    source_of_.push_back(static_cast<std::int32_t>(source));
    if (first_output_[source] == 0) first_output_[source] = number;
    ++output_count_[source];
}

Point difference(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

double determinant(const Point& u, const Point& v, const Point& w) {
    return (u.y * v.z - u.z * v.y) * w.x + (u.z * v.x - u.x * v.z) * w.y + (u.x * v.y - u.y * v.x) * w.z;
}

// A solid whose corners turn the wrong way is renumbered to turn the other way, its
// mid-side nodes with its corners. The sign is the Jacobian's at the first corner.
void Converter::orient_solid(int type, std::int32_t* n) const {
    const Point c = point_of(n[0]);
    double turn = 0;
    if (element_family(type) == ElementFamily::tetrahedron) {
        turn = determinant(difference(point_of(n[1]), c), difference(point_of(n[2]), c), difference(point_of(n[3]), c));
    } else {
        // The hexahedron's first corner has its neighbours 2, 4 and 5 along the
        // local axes, which point from them to it.
        turn = determinant(difference(c, point_of(n[1])), difference(c, point_of(n[3])), difference(c, point_of(n[4])));
    }
    if (turn >= 0.0) return;
    std::int32_t turned[20];
    reorder_nodes(mirrored_order(type), n, turned);
    std::copy(turned, turned + element_node_count(type), n);
}

void Converter::emit_penta(std::size_t source, const std::int32_t* n, bool quadratic) {
    // The wedge becomes three tetrahedra whose quadrilateral faces are cut by the
    // diagonal through their lowest node number, so that neighbours cut a shared
    // face alike and the mesh stays conforming.
    static const int rotate[6][6] = {{0, 1, 2, 3, 4, 5}, {1, 2, 0, 4, 5, 3}, {2, 0, 1, 5, 3, 4},
                                     {3, 5, 4, 0, 2, 1}, {4, 3, 5, 1, 0, 2}, {5, 4, 3, 2, 1, 0}};
    const int lowest = static_cast<int>(std::min_element(n, n + 6) - n);
    const int* r = rotate[lowest];
    int tets[3][4];
    if (std::min(n[r[1]], n[r[5]]) < std::min(n[r[2]], n[r[4]])) {
        const int t[3][4] = {{0, 1, 2, 5}, {0, 1, 5, 4}, {0, 4, 5, 3}};
        std::copy(&t[0][0], &t[0][0] + 12, &tets[0][0]);
    } else {
        const int t[3][4] = {{0, 1, 2, 4}, {0, 4, 2, 5}, {0, 4, 5, 3}};
        std::copy(&t[0][0], &t[0][0] + 12, &tets[0][0]);
    }
    // Mid-side nodes of the wedge's edges (positions in its 15-node list) and its
    // quadrilateral faces in corner order.
    static const int edge_mid[6][6] = {{-1, 6, 8, 9, -1, -1},   {6, -1, 7, -1, 10, -1},   {8, 7, -1, -1, -1, 11},
                                       {9, -1, -1, -1, 12, 14}, {-1, 10, -1, 12, -1, 13}, {-1, -1, 11, 14, 13, -1}};
    static const int quad_faces[3][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
    for (const auto& t : tets) {
        int local[4];
        for (int k = 0; k < 4; ++k) local[k] = r[t[k]];
        std::int32_t out[10];
        for (int k = 0; k < 4; ++k) out[k] = n[local[k]];
        if (quadratic) {
            static const int pairs[6][2] = {{0, 1}, {1, 2}, {0, 2}, {0, 3}, {1, 3}, {2, 3}};
            for (const auto& pr : pairs) {
                const int a = local[pr[0]], b = local[pr[1]];
                std::int32_t node = 0;
                if (edge_mid[a][b] >= 0) {
                    node = n[edge_mid[a][b]];
                } else {
                    // A diagonal of a quadrilateral face: its node sits at the face centre.
                    for (const auto& f : quad_faces) {
                        if (std::count(f, f + 4, a) && std::count(f, f + 4, b)) {
                            std::int32_t c[4];
                            for (int k = 0; k < 4; ++k) c[k] = n[f[k]];
                            std::array<std::int32_t, 4> key{c[0], c[1], c[2], c[3]};
                            std::sort(key.begin(), key.end());
                            Point centre{0, 0, 0};
                            for (int k = 0; k < 4; ++k) {
                                const Point corner = point_of(c[k]);
                                const Point mid = point_of(n[edge_mid[f[k]][f[(k + 1) % 4]]]);
                                centre.x += -0.25 * corner.x + 0.5 * mid.x;
                                centre.y += -0.25 * corner.y + 0.5 * mid.y;
                                centre.z += -0.25 * corner.z + 0.5 * mid.z;
                            }
                            const auto known = face_centre_.find(key);
                            if (known != face_centre_.end()) {
                                node = known->second;
                            } else {
                                extra_.push_back(centre);
                                node = static_cast<std::int32_t>(used_nodes_.size() + extra_.size());
                                face_centre_.emplace(key, node);
                            }
                            break;
                        }
                    }
                }
                out[mid_position(element_type::tetrahedron10, pr[0], pr[1])] = node;
            }
        }
        orient_solid(quadratic ? element_type::tetrahedron10 : element_type::tetrahedron4, out);
        emit(source, quadratic ? element_type::tetrahedron10 : element_type::tetrahedron4, out, quadratic ? 10 : 4);
    }
}

int Converter::solid_output(std::size_t source, std::int32_t* out) const {
    const int count = m_.node_count_of(source);
    std::int32_t n[20];
    for (int k = 0; k < count; ++k) n[k] = number_[foreign_index(m_.element_nodes[m_.element_start[source] + k])];
    const bool tetra = m_.element_shape[source] == Shape::tetra;
    const int type = tetra ? (count == 10 ? element_type::tetrahedron10 : element_type::tetrahedron4)
                           : (count == 20 ? element_type::hexahedron20 : element_type::hexahedron8);
    // COSMOS gives no hexahedra; its tetrahedra read as NASTRAN's.
    reorder_nodes(
        structure_from_foreign(format_ == "COSMOS" && tetra ? ForeignOrder::cosmos : ForeignOrder::nastran, type), n,
        out);
    orient_solid(type, out);
    return type;
}

void Converter::emit_solids_side_by_side() {
    // Every foreign element gives one output element with as many nodes, in the
    // same order: the output arrays are the foreign ones' shape, filled in runs.
    StructureFile& s = out_.structure;
    const std::size_t total = m_.element_total();
    s.element_number.resize(total);
    s.element_type.resize(total);
    s.element_start.resize(total);
    s.connectivity.resize(m_.element_nodes.size());
    const std::size_t threads = static_cast<std::size_t>(worker_threads(4));
    auto run = [&](std::size_t k) {
        const std::size_t last = total * (k + 1) / threads;
        for (std::size_t e = total * k / threads; e < last; ++e) {
            s.element_start[e] = static_cast<std::int32_t>(m_.element_start[e]);
            s.element_number[e] = static_cast<std::int32_t>(e + 1);
            s.element_type[e] = solid_output(e, s.connectivity.data() + s.element_start[e]);
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < threads; ++k) helpers.emplace_back(run, k);
    run(0);
    for (std::thread& t : helpers) t.join();
}

void Converter::emit_element(std::size_t source) {
    const Shape shape = m_.element_shape[source];
    const int count = m_.node_count_of(source);
    if (shape == Shape::tetra || shape == Shape::hexa) {
        std::int32_t out[20];
        const int type = solid_output(source, out);
        emit(source, type, out, count);
        return;
    }
    std::int32_t n[20];
    for (int k = 0; k < count; ++k) n[k] = number_[foreign_index(m_.element_nodes[m_.element_start[source] + k])];
    switch (shape) {
    case Shape::penta: emit_penta(source, n, count == 15); return;
    default: break;
    }
    const bool quad = is_quad(shape);
    const int corners = quad ? 4 : 3;
    const int type = plane_type(kind_, quad);
    std::int32_t o[8];
    std::copy(n, n + count, o);
    if (count == corners) {
        for (int k = 0; k < corners; ++k) o[corners + k] = edge_node(o[k], o[(k + 1) % corners]);
    }
    if (kind_ == Kind::plane_stress || kind_ == Kind::torus) {
        // Plane and ring elements run counter-clockwise in the x-y plane.
        double area = 0;
        for (int k = 0; k < corners; ++k) {
            const Point a = point_of(o[k]), b = point_of(o[(k + 1) % corners]);
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0) {
            if (quad) {
                const std::int32_t r[8] = {o[0], o[3], o[2], o[1], o[7], o[6], o[5], o[4]};
                std::copy(r, r + 8, o);
            } else {
                const std::int32_t r[6] = {o[0], o[2], o[1], o[5], o[4], o[3]};
                std::copy(r, r + 6, o);
            }
        }
    }
    emit(source, type, o, 2 * corners);
}

void Converter::material_sets() {
    long missing = 0;
    const std::size_t total = out_.structure.element_total();
    MaterialSetLine current;
    bool open = false;
    // Neighbouring elements mostly share their property: the last one is kept.
    long cached_pid = 0;
    bool cached = false, cached_missing = false;
    double young = 210000.0, poisson = 0.3, thickness = 1.0;
    for (std::size_t e = 0; e < total; ++e) {
        const std::size_t s = source_of(e);
        const long pid = m_.element_property[s];
        if (!cached || pid != cached_pid) {
            young = 210000.0, poisson = 0.3, thickness = 1.0;
            long mid = pid < 0 ? -pid : 0;
            if (pid >= 0) {
                const auto p = m_.properties.find(pid);
                if (p != m_.properties.end()) {
                    mid = p->second.material;
                    if (p->second.thickness > 0) thickness = p->second.thickness;
                }
            }
            const auto mat = m_.materials.find(mid);
            cached_missing = mat == m_.materials.end();
            if (!cached_missing) {
                young = mat->second.young;
                poisson = mat->second.poisson;
            }
            cached = true;
            cached_pid = pid;
        }
        if (cached_missing) ++missing;
        const int type = out_.structure.element_type[e];
        const bool thick = has_thickness(type);
        const int order = integration_order(type);
        if (open && current.young == young && current.poisson == poisson && current.integration_order == order &&
            current.more.size() == (thick ? 1u : 0u) && (!thick || current.more[0] == thickness)) {
            current.last_element = static_cast<std::int32_t>(e + 1);
            continue;
        }
        if (open) out_.structure.material_sets.push_back(current);
        current = MaterialSetLine{};
        current.first_element = current.last_element = static_cast<std::int32_t>(e + 1);
        current.young = young;
        current.poisson = poisson;
        current.integration_order = order;
        current.fields = thick ? 6 : 5;
        if (thick) current.more.push_back(thickness);
        open = true;
    }
    if (open) out_.structure.material_sets.push_back(current);
    if (missing > 0) {
        say(std::to_string(missing) +
            " Elemente ohne Material: E 210000, nu 0.3 angenommen / elements without material: E 210000, nu 0.3 taken");
    }
}

void Converter::constraints() {
    // Foreign DOF to the program's: plates carry the deflection and two rotations,
    // solids, plane and ring elements no rotations.
    const auto map_dof = [&](int d) {
        switch (kind_) {
        case Kind::tetra: return d <= 3 ? d : 0;
        case Kind::plane_stress:
        case Kind::torus: return d <= 2 ? d : 0;
        case Kind::plate: return d >= 3 && d <= 5 ? d - 2 : 0;
        case Kind::shell: return d;
        }
        return 0;
    };
    std::map<std::tuple<long, int, int>, double> lines;
    long dropped = 0;
    for (const ForeignLoad& l : m_.loads) {
        const long f = foreign_index(l.node);
        const int dof = map_dof(l.dof);
        if (f < 0 || number_[f] == 0 || dof == 0) {
            if (!(l.from_range && f < 0)) ++dropped;
            continue;
        }
        const auto key = std::make_tuple(static_cast<long>(number_[f]), dof, l.kind);
        if (l.kind == 1) {
            lines[key] += l.value;  // forces on one DOF add up
        } else {
            lines[key] = l.value;
        }
    }
    ConstraintBlock block;
    block.has_header = false;
    block.lines.reserve(lines.size());
    for (const auto& [key, value] : lines) {
        block.lines.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), value});
    }
    // A held DOF stays held whatever force acts on it: the support carries the
    // force, as the NASTRAN and COSMOS solvers take it. The log names each.
    DofConditions conditions = dof_conditions(block);
    for (const ConstraintLine& load : conditions.held_loads) {
        const std::string node = std::to_string(m_.node_id[used_nodes_[static_cast<std::size_t>(load.node - 1)]]);
        const std::string dof = std::to_string(load.dof);
        say("Knoten " + node + ", Freiheitsgrad " + dof +
            ": gehalten und belastet, das Lager nimmt die Last auf / node " + node + ", degree of freedom " + dof +
            ": held and loaded, the support takes the load");
    }
    block.lines = std::move(conditions.lines);
    say(std::to_string(block.lines.size()) + " Randbedingungen / constraints and forces");
    out_.constraints.blocks.push_back(std::move(block));
    if (dropped > 0) {
        say(std::to_string(dropped) +
            " Randbedingungen an fremden Knoten oder Freiheitsgraden uebergangen / constraints on other nodes or DOF passed over");
    }
}

void Converter::pressures() {
    SurfaceLoadBlock block;
    long dropped = 0;
    // Only the loaded elements are looked up: a map of every element would cost more
    // than the whole conversion of a large model.
    std::unordered_map<long, std::size_t> by_id;
    for (const ForeignPressure& p : m_.pressures) by_id.emplace(p.element, static_cast<std::size_t>(-1));
    if (!by_id.empty() && all_selected_) {
        // Every element taken, in the order of their numbers: the first of a number
        // is found by halving.
        for (auto& [id, source] : by_id) {
            std::size_t low = 0, high = m_.element_total();
            while (low < high) {
                const std::size_t middle = low + (high - low) / 2;
                if (m_.element_id[middle] < id) {
                    low = middle + 1;
                } else {
                    high = middle;
                }
            }
            if (low < m_.element_total() && m_.element_id[low] == id) source = low;
        }
    } else if (!by_id.empty()) {
        for (std::size_t e = 0; e < m_.element_total(); ++e) {
            if (first_output(e) == 0) continue;
            const auto it = by_id.find(m_.element_id[e]);
            if (it != by_id.end() && it->second == static_cast<std::size_t>(-1)) it->second = e;
        }
    }
    const auto& structure = out_.structure;
    const auto node_at = [&](std::int32_t element, int k) {
        return structure.connectivity[structure.element_start[element - 1] + k];
    };
    for (const ForeignPressure& p : m_.pressures) {
        const auto it = by_id.find(p.element);
        if (it == by_id.end() || it->second == static_cast<std::size_t>(-1)) {
            ++dropped;
            continue;
        }
        const std::size_t s = it->second;
        const std::int32_t first = first_output(s);
        const int type = structure.element_type[first - 1];
        const SurfaceRowLayout layout = surface_row_layout(type);
        if (layout.load_values == 0) {
            ++dropped;
            continue;
        }
        if (layout.element_nodes || type == element_type::shell8 || type == element_type::shell6) {
            // Plates and shells take the pressure on the whole element.
            SurfaceLoadRow row{first, p.value, 0, 0, {}};
            for (int k = 0; k < layout.node_count; ++k) row.nodes.push_back(node_at(first, k));
            block.rows.push_back(std::move(row));
            continue;
        }
        if (!is_solid_type(type)) {
            ++dropped;  // edge loads of plane and ring elements are not read
            continue;
        }
        // The corners of the loaded face, as output node numbers.
        std::vector<std::int32_t> face;
        const Shape shape = m_.element_shape[s];
        const auto out_number = [&](long id) {
            const long f = foreign_index(id);
            return f < 0 ? 0 : number_[f];
        };
        std::vector<std::int32_t> corners;
        const int corner_count = shape == Shape::tetra ? 4 : shape == Shape::hexa ? 8 : 6;
        for (int k = 0; k < corner_count; ++k) corners.push_back(out_number(m_.element_nodes[m_.element_start[s] + k]));
        if (p.face_number > 0) {
            for (const ElementFace& f : element_faces(type)) {
                if (!f.edge && f.number == p.face_number - 1) {
                    for (int k = 0; k < f.corner_count; ++k) face.push_back(node_at(first, f.nodes[k]));
                }
            }
        } else {
            const std::int32_t a = out_number(p.face_node_a), b = out_number(p.face_node_b);
            static const std::vector<std::vector<int>> hexa_faces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                                     {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
            static const std::vector<std::vector<int>> penta_faces = {
                {0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
            if (shape == Shape::tetra) {
                for (std::int32_t c : corners) {
                    if (c != b) face.push_back(c);
                }
                if (face.size() != 3 || std::find(face.begin(), face.end(), a) == face.end()) face.clear();
            } else {
                const auto& faces = shape == Shape::hexa ? hexa_faces : penta_faces;
                for (const auto& f : faces) {
                    const bool quad = f.size() == 4;
                    if (quad != (b != 0)) continue;
                    bool has_a = false, has_b = b == 0;
                    for (int k : f) {
                        has_a = has_a || corners[k] == a;
                        has_b = has_b || corners[k] == b;
                    }
                    if (has_a && has_b) {
                        for (int k : f) face.push_back(corners[k]);
                        break;
                    }
                }
            }
        }
        if (face.empty()) {
            out_.log += "Druck auf Element / pressure on element " + std::to_string(p.element) +
                ": Flaeche nicht gefunden / face not found\n";
            ++dropped;
            continue;
        }
        // Every output face whose corners all lie on the loaded face.
        bool found = false;
        for (std::int32_t e = first; e < first + output_count(s); ++e) {
            const int t = structure.element_type[e - 1];
            for (const ElementFace& f : element_faces(t)) {
                if (f.edge) continue;
                bool inside = true;
                for (int k = 0; k < f.corner_count && inside; ++k) {
                    inside = std::find(face.begin(), face.end(), node_at(e, f.nodes[k])) != face.end();
                }
                if (!inside) continue;
                // The face's corners, then the mid-side nodes of its edges in turn.
                SurfaceLoadRow row{e, p.value, 0, 0, {}};
                for (int k : f.nodes) row.nodes.push_back(node_at(e, k));
                block.rows.push_back(std::move(row));
                found = true;
            }
        }
        if (!found) ++dropped;
    }
    std::stable_sort(block.rows.begin(), block.rows.end(),
                     [](const SurfaceLoadRow& a, const SurfaceLoadRow& b) { return a.element < b.element; });
    say(std::to_string(block.rows.size()) + " Flaechenlasten / surface loads");
    if (dropped > 0) {
        say(std::to_string(dropped) + " Drucklasten uebergangen / pressures passed over");
    }
    out_.structure.header.surface_load_flag = block.rows.empty() ? 0 : 1;
    out_.surface_loads.blocks.push_back(std::move(block));
}

Conversion Converter::run() {
    const KindText& text = kind_text(kind_);
    say("vykg: " + format_ + " " + text.option);
    for (const auto& [name, count] : m_.unknown_cards) {
        say("Unbekannte Karte / unknown card " + name + " (" + std::to_string(count) + ")");
    }
    for (const std::string& f : m_.faults) say("Fehler / fault: " + f);
    say(std::to_string(m_.known_cards) + " Karten gelesen / cards read");
    if (m_.known_cards == 0) {
        fail("Keine " + format_ + "-Karte gefunden / no " + format_ + " card found");
        return std::move(out_);
    }
    // Mostly every element is of the kind and the file gives them in the order of
    // their numbers: then no list of them is made.
    const auto by_id = [&](std::size_t a, std::size_t b) { return m_.element_id[a] < m_.element_id[b]; };
    all_selected_ = true;
    for (std::size_t e = 0; e < m_.element_total() && all_selected_; ++e) {
        all_selected_ = accepts(kind_, m_.element_shape[e], m_.quads_may_be_plane) && (e == 0 || !by_id(e, e - 1));
    }
    if (!all_selected_) {
        reserve_large(selected_, m_.element_total());
        for (std::size_t e = 0; e < m_.element_total(); ++e) {
            if (accepts(kind_, m_.element_shape[e], m_.quads_may_be_plane)) selected_.push_back(e);
        }
        if (selected_.size() < m_.element_total()) {
            say(std::to_string(m_.element_total() - selected_.size()) +
                " Elemente anderer Art uebergangen / elements of another kind passed over");
        }
        if (!std::is_sorted(selected_.begin(), selected_.end(), by_id)) {
            std::stable_sort(selected_.begin(), selected_.end(), by_id);
        }
    }
    one_to_one_ = all_selected_;
    for (std::size_t e = 0; e < m_.element_total() && one_to_one_; ++e)
        one_to_one_ = m_.element_shape[e] != Shape::penta;
    if (!one_to_one_) {
        first_output_.assign(m_.element_total(), 0);
        output_count_.assign(m_.element_total(), 0);
    }
    if (!build_nodes()) {
        out_.log += element_count_lines(kind_, 0);
        return std::move(out_);
    }
    std::size_t outputs = 0, links = 0;
    for (std::size_t i = 0; i < selected_count(); ++i) {
        const std::size_t parts = m_.element_shape[selected_at(i)] == Shape::penta ? 3 : 1;
        outputs += parts;
        links += parts * 20;
    }
    StructureFile& built = out_.structure;
    reserve_large(built.element_number, outputs);
    reserve_large(built.element_type, outputs);
    reserve_large(built.element_start, outputs);
    reserve_large(built.connectivity, std::min(links, m_.element_nodes.size() * 3 + 64));
    if (!one_to_one_) reserve_large(source_of_, outputs);
    prefault(built.element_number, outputs);
    prefault(built.element_type, outputs);
    prefault(built.element_start, outputs);
    prefault(built.connectivity, m_.element_nodes.size());
    // Solids of a large model that all become one element each are made side by side.
    bool solids = one_to_one_ && kind_ == Kind::tetra && m_.element_total() >= 100000;
    for (std::size_t e = 0; e < m_.element_total() && solids; ++e)
        solids = m_.element_shape[e] == Shape::tetra || m_.element_shape[e] == Shape::hexa;
    if (solids) {
        emit_solids_side_by_side();
    } else {
        for (std::size_t i = 0; i < selected_count(); ++i) emit_element(selected_at(i));
    }
    out_.element_count = static_cast<long>(out_.structure.element_total());
    if (kind_ == Kind::tetra) {
        // Each shape by its own name: the wedges went into tetrahedra, three each.
        SolidCounts counts;
        for (std::size_t i = 0; i < selected_count(); ++i) {
            const Shape shape = m_.element_shape[selected_at(i)];
            counts.tetrahedra += shape == Shape::tetra;
            counts.hexahedra += shape == Shape::hexa;
            counts.wedges += shape == Shape::penta;
        }
        counts.wedge_tetrahedra = 3 * counts.wedges;
        out_.log += solid_count_lines(counts);
    } else {
        out_.log += element_count_lines(kind_, out_.element_count);
    }
    if (out_.element_count == 0) {
        fail(std::string("Keine Elemente dieser Art / no ") + text.name_en + " in the file");
        return std::move(out_);
    }

    // Nodes: the used grid points in the order of their numbers, then the nodes made
    // for mid-sides and face centres.
    const bool plane = kind_ == Kind::plane_stress || kind_ == Kind::torus;
    const std::int32_t dofs = kind_ == Kind::shell ? 6 : plane ? 2 : 3;
    StructureFile& s = out_.structure;
    std::int32_t number = 0;
    const std::size_t node_total = used_nodes_.size() + extra_.size();
    s.node_number.reserve(node_total);
    s.node_dofs.reserve(node_total);
    s.x.reserve(node_total);
    s.y.reserve(node_total);
    s.z.reserve(node_total);
    for (std::int32_t f : used_nodes_) s.add_node(++number, dofs, m_.x[f], m_.y[f], plane ? 0.0 : m_.z[f]);
    for (const Point& p : extra_) s.add_node(++number, dofs, p.x, p.y, plane ? 0.0 : p.z);
    material_sets();
    constraints();
    pressures();
    s.count_from_arrays();
    s.header.dimension = plane ? 2 : 3;
    s.header.dof_count = static_cast<std::int32_t>(s.node_total()) * dofs;
    s.header.material_set_count = static_cast<std::int32_t>(s.material_sets.size());
    s.header.force_3d_flag = kind_ == Kind::plate ? 1 : 0;
    out_.parameters = {integration_order(s.element_type[0]), 0, 1};
    say(std::to_string(s.node_total()) + " Knoten, " + std::to_string(s.element_total()) +
        " Elemente geschrieben / nodes, elements written");
    out_.ok = true;
    return std::move(out_);
}

}  // namespace

bool kind_from_option(const std::string& option, Kind& kind) {
    for (int k = 0; k < 5; ++k) {
        if (option == kind_text(static_cast<Kind>(k)).option) {
            kind = static_cast<Kind>(k);
            return true;
        }
    }
    return false;
}

std::string solid_count_lines(const SolidCounts& c) {
    const std::string t = std::to_string(c.tetrahedra);
    std::string lines = t + " Tetraeder entdeckt\n" + t + " tetrahed. detected\n";
    if (c.hexahedra > 0) {
        const std::string h = std::to_string(c.hexahedra);
        lines += h + " Hexaeder entdeckt\n" + h + " hexahedra detected\n";
    }
    if (c.wedges > 0) {
        const std::string w = std::to_string(c.wedges), m = std::to_string(c.wedge_tetrahedra);
        lines += w + " Keile in " + m + " Tetraeder geteilt\n" + w + " wedges split into " + m + " tetrahedra\n";
    }
    return lines;
}

std::string element_count_lines(Kind kind, long count) {
    const KindText& t = kind_text(kind);
    const std::string n = std::to_string(count);
    if (kind == Kind::shell) {
        return n + " " + t.word_de + " entdeckt, Elemente erledigt\n" + n + " " + t.word_en +
            " detected, elements done\n";
    }
    return n + " " + t.word_de + " entdeckt\n" + n + " " + t.word_en + " detected\n";
}

Conversion convert_model(const ForeignModel& model, Kind kind, const std::string& format) {
    return Converter(model, kind, format).run();
}

bool write_conversion(const std::string& folder, const Conversion& c, std::string& failed, int& error) {
    const StructureFile& s = c.structure;
    SurfaceLoadModel model;
    model.element_count = static_cast<long>(s.element_total());
    model.node_count = static_cast<long>(s.node_total());
    model.element_type = [&s](long e) { return static_cast<int>(s.element_type[static_cast<std::size_t>(e - 1)]); };
    // Written in blocks: a model of a million elements is not held twice as text.
    // The lines are those of StructureFileWriter; the element lines of a large
    // model are made in runs side by side and written in their order.
    StagedFiles outputs;
    const auto not_written = [&](const char* name) {
        failed = name;
        error = errno != 0 ? errno : EIO;
        return false;
    };
    AtomicFileWriter out;
    if (!out.open(outputs.stage(folder + "/" + file_name::structure))) return not_written(file_name::structure);
    StructureTextWriter text;
    text.header(s.header, s.ihflag);
    // Runs of node lines, then runs of element lines.
    const std::size_t nodes = s.node_total(), total = s.element_total();
    constexpr std::size_t node_run = 16384, element_run = 16384;
    const std::size_t node_runs = (nodes + node_run - 1) / node_run;
    const std::size_t element_runs = (total + element_run - 1) / element_run;
    const int threads = nodes + total >= 200000 ? worker_threads(4) : 1;
    // Each run in a writer of its own, its first line beginning with the break of
    // the line before.
    std::vector<std::unique_ptr<StructureTextWriter>> runs(threads > 1 ? static_cast<std::size_t>(threads) + 2 : 1);
    for (auto& w : runs) w = std::make_unique<StructureTextWriter>();
    const std::function<bool(std::size_t, std::size_t)> make = [&](std::size_t run, std::size_t slot) {
        StructureTextWriter& w = *runs[slot];
        w.restart(StructureLayout{});
        w.follow_line();
        // Room for a run of lines of up to 96 bytes at once (a text grown step by
        // step would take fresh memory at every step); longer ones still fit.
        w.reserve(std::max(node_run, element_run) * 96);
        if (run < node_runs) {
            w.follow_header(s.header);
            const std::size_t last = std::min(nodes, (run + 1) * node_run);
            for (std::size_t n = run * node_run; n < last; ++n)
                w.node(s.node_number[n], s.node_dofs[n], s.x[n], s.y[n], s.z[n]);
            return true;
        }
        run -= node_runs;
        const std::size_t last = std::min(total, (run + 1) * element_run);
        for (std::size_t e = run * element_run; e < last; ++e) {
            const std::size_t start = static_cast<std::size_t>(s.element_start[e]);
            const std::size_t end =
                e + 1 < total ? static_cast<std::size_t>(s.element_start[e + 1]) : s.connectivity.size();
            w.element(s.element_number[e], s.element_type[e], s.connectivity.data() + start,
                      static_cast<int>(end - start));
        }
        return true;
    };
    const std::function<void(std::size_t, std::size_t)> use = [&](std::size_t, std::size_t slot) {
        out.write(text.text());
        text.clear();
        out.write(runs[slot]->text());
    };
    run_in_order(node_runs + element_runs, threads, runs.size(), make, use);
    for (const MaterialSetLine& line : s.material_sets) text.material_set(line);
    text.finish();
    out.write(text.text());
    if (!out.commit()) return not_written(file_name::structure);
    if (!write_constraints(outputs.stage(folder + "/" + file_name::constraints), c.constraints))
        return not_written(file_name::constraints);
    if (!write_solver_parameters(outputs.stage(folder + "/" + file_name::solver_parameters), c.parameters))
        return not_written(file_name::solver_parameters);
    if (!write_surface_loads(outputs.stage(folder + "/" + file_name::surface_loads), c.surface_loads, model))
        return not_written(file_name::surface_loads);
    if (outputs.commit()) return true;
    failed = outputs.failed().substr(outputs.failed().rfind('/') + 1);
    error = outputs.error();
    return false;
}

}  // namespace vykg
