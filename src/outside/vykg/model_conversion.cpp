#include "vykg/model_conversion.h"

#include <cerrno>

#include "formats/element_orders.h"
#include "formats/element_types.h"
#include "formats/numbers.h"
#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "platform/ordered_work.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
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

int integration_order(int type) { return element_type_facts(type).converted_integration_order; }

bool has_thickness(int type) { return element_type_facts(type).converted_thickness; }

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

// The type of a tetrahedron (else hexahedron) of `count` nodes.
int solid_type(bool tetra, int count) {
    return tetra ? (count == 10 ? element_type::tetrahedron10 : element_type::tetrahedron4)
                 : (count == 20 ? element_type::hexahedron20 : element_type::hexahedron8);
}

class Converter {
public:
    // With `own` (the same model as `m`), the model's arrays may become the structure's.
    Converter(const ForeignModel& m, Kind kind, const std::string& format, ForeignModel* own = nullptr)
        : m_(m), own_(own), kind_(kind), format_(format) {
        // COSMOS tetrahedra read as NASTRAN's; its hexahedra list their mid-side nodes
        // as the structure file does, the bottom edges', the top edges', then the
        // uprights' (ABAQUS's order), where NASTRAN gives the uprights before the top.
        const bool cosmos = format_ == "COSMOS";
        const ForeignOrder tetra = cosmos ? ForeignOrder::cosmos : ForeignOrder::nastran;
        const auto order = [](ForeignOrder foreign, int type) {
            return SolidOrder{&structure_from_foreign(foreign, type), &mirrored_order(type)};
        };
        tetra4_ = order(tetra, element_type::tetrahedron4);
        tetra10_ = order(tetra, element_type::tetrahedron10);
        hexa8_ = order(ForeignOrder::nastran, element_type::hexahedron8);
        hexa20_ = order(cosmos ? ForeignOrder::abaqus : ForeignOrder::nastran, element_type::hexahedron20);
    }

    Conversion run();

private:
    void say(const std::string& line) { out_.log += line + "\n"; }
    bool fail(const std::string& line) {
        out_.log += "### " + line + " ###\n";
        return false;
    }
    // The output number of grid number `id` once build_nodes has run: 0 for a grid
    // point no element uses, -1 for a number no grid point has.
    std::int32_t output_of(long id) const {
        if (dense_by_id_) return id >= 0 && static_cast<std::size_t>(id) < by_id_.size() ? by_id_[id] : -1;
        const auto it = hashed_by_id_.find(id);
        return it == hashed_by_id_.end() ? -1 : it->second;
    }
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
    // The output element of a tetrahedron or hexahedron whose foreign node numbers
    // are `foreign`: its type, its nodes into `out` (as many as the foreign element
    // has). Reads shared state only.
    int solid_output(std::size_t source, const std::int32_t* foreign, std::int32_t* out) const;
    void orient_solid(int type, std::int32_t* n) const;
    // One output element per foreign tetrahedron and hexahedron, made side by side;
    // `one_shape`: all are tetrahedra or all hexahedra.
    void emit_solids_side_by_side(bool one_shape);
    void emit_penta(std::size_t source, const std::int32_t* n, bool quadratic);
    // False, with the log's reason, when an element has no material where the format
    // requires one.
    bool material_sets();
    // False, with the log's reasons, when the format refuses what would be lost.
    bool constraints();
    // The log's refusal of what the file would lose, the first ones of many.
    void refuse_lost(const std::vector<std::string>& lost);
    // The foreign element of each number a pressure names (-1: none taken).
    std::unordered_map<long, std::size_t> loaded_elements() const;
    // Foreign node k of element `source` (as the file gave it).
    std::int32_t foreign_node(std::size_t source, int k) const {
        if (nodes_taken_) return loaded_corners_.at(source)[static_cast<std::size_t>(k)];
        return m_.element_nodes[m_.element_start[source] + static_cast<std::uint32_t>(k)];
    }
    // False, with the log's reasons, when the format refuses what would be lost.
    bool pressures();

    const ForeignModel& m_;
    ForeignModel* own_;
    Kind kind_;
    std::string format_;
    Conversion out_;

    // Per grid number: its grid point's foreign index while build_nodes runs, then
    // its output number (see output_of); in an array where the numbers are dense.
    bool dense_by_id_ = true;
    // Every grid number is its output number, and every output node a grid point.
    bool numbers_kept_ = false;
    std::vector<std::int32_t> by_id_;
    std::unordered_map<long, std::int32_t> hashed_by_id_;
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
    // The node orders of the four solid types, looked up once.
    struct SolidOrder {
        const std::vector<int>* from_foreign = nullptr;
        const std::vector<int>* mirrored = nullptr;
    };
    SolidOrder tetra4_, tetra10_, hexa8_, hexa20_;
    // Once the model's element nodes became the structure's connectivity: the
    // loaded elements found before and the foreign corners of each.
    bool nodes_taken_ = false;
    std::unordered_map<long, std::size_t> loaded_;
    std::unordered_map<std::size_t, std::array<std::int32_t, 8>> loaded_corners_;
};

inline Point Converter::point_of(std::int32_t number) const {
    const std::size_t used = used_nodes_.size();
    if (static_cast<std::size_t>(number) <= used) {
        const std::size_t f =
            numbers_kept_ ? static_cast<std::size_t>(number - 1) : static_cast<std::size_t>(used_nodes_[number - 1]);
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
    dense_by_id_ = static_cast<std::size_t>(max_id) <= 4 * count + 1000000;
    if (dense_by_id_) {
        by_id_.assign(static_cast<std::size_t>(max_id) + 1, -1);
        for (std::size_t i = 0; i < count; ++i) by_id_[m_.node_id[i]] = static_cast<std::int32_t>(i);
    } else {
        for (std::size_t i = 0; i < count; ++i) hashed_by_id_[m_.node_id[i]] = static_cast<std::int32_t>(i);
    }
    std::vector<std::int32_t> number(count, 0);  // of foreign node i, 0 while unused
    // Every node of the elements taken marks its grid point; with all elements taken,
    // straight through their nodes, and the element of a missing one sought only then.
    const auto mark = [&](std::int32_t id) {
        const std::int32_t f = output_of(id);
        if (f < 0) return false;
        number[f] = 1;
        return true;
    };
    bool marked = all_selected_;
    for (std::size_t k = 0; k < m_.element_nodes.size() && marked; ++k) marked = mark(m_.element_nodes[k]);
    for (std::size_t i = 0; i < selected_count() && !marked; ++i) {
        const std::size_t e = selected_at(i);
        for (std::uint32_t k = m_.element_start[e]; k < m_.element_start[e + 1]; ++k) {
            if (!mark(m_.element_nodes[k])) {
                const std::string element = std::to_string(m_.element_id[e]);
                const std::string node = std::to_string(m_.element_nodes[k]);
                return fail("Element " + element + ": Knoten " + node + " fehlt / element " + element + ": node " +
                            node + " is not defined");
            }
        }
    }
    // Output numbers follow the foreign numbers.
    std::vector<std::int32_t> order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (number[i]) order.push_back(static_cast<std::int32_t>(i));
    }
    if (!std::is_sorted(order.begin(), order.end(),
                        [&](std::int32_t a, std::int32_t b) { return m_.node_id[a] < m_.node_id[b]; })) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::int32_t a, std::int32_t b) { return m_.node_id[a] < m_.node_id[b]; });
    }
    for (std::size_t k = 0; k < order.size(); ++k) number[order[k]] = static_cast<std::int32_t>(k + 1);
    used_nodes_ = std::move(order);
    // From here on each grid number leads to its output number at once.
    for (std::int32_t& f : by_id_) {
        if (f >= 0) f = number[static_cast<std::size_t>(f)];
    }
    for (auto& entry : hashed_by_id_) entry.second = number[static_cast<std::size_t>(entry.second)];
    // Grid points numbered 1, 2, ... in file order, every one used, keep their numbers
    // (as meshers mostly write them): then no number needs looking up.
    numbers_kept_ = used_nodes_.size() == count;
    for (std::size_t i = 0; i < count && numbers_kept_; ++i)
        numbers_kept_ = used_nodes_[i] == static_cast<std::int32_t>(i) && m_.node_id[i] == static_cast<long>(i + 1);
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
inline void Converter::orient_solid(int type, std::int32_t* n) const {
    const Point c = point_of(n[0]);
    double turn = 0;
    if (type == element_type::tetrahedron4 || type == element_type::tetrahedron10 ||
        element_family(type) == ElementFamily::tetrahedron) {
        turn = determinant(difference(point_of(n[1]), c), difference(point_of(n[2]), c), difference(point_of(n[3]), c));
    } else {
        // The hexahedron's first corner has its neighbours 2, 4 and 5 along the
        // local axes, which point from them to it.
        turn = determinant(difference(c, point_of(n[1])), difference(c, point_of(n[3])), difference(c, point_of(n[4])));
    }
    if (turn >= 0.0) return;
    std::int32_t turned[20];
    const std::vector<int>& mirrored = type == element_type::tetrahedron4 ? *tetra4_.mirrored
        : type == element_type::tetrahedron10                             ? *tetra10_.mirrored
        : type == element_type::hexahedron8                               ? *hexa8_.mirrored
        : type == element_type::hexahedron20                              ? *hexa20_.mirrored
                                                                          : mirrored_order(type);
    reorder_nodes(mirrored, n, turned);
    std::copy(turned, turned + mirrored.size(), n);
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

inline int Converter::solid_output(std::size_t source, const std::int32_t* foreign, std::int32_t* out) const {
    const int count = m_.node_count_of(source);
    std::int32_t n[20];
    for (int k = 0; k < count; ++k) n[k] = numbers_kept_ ? foreign[k] : output_of(foreign[k]);
    const bool tetra = m_.element_shape[source] == Shape::tetra;
    const int type = solid_type(tetra, count);
    const SolidOrder& order = tetra ? (count == 10 ? tetra10_ : tetra4_) : (count == 20 ? hexa20_ : hexa8_);
    reorder_nodes(*order.from_foreign, n, out);
    orient_solid(type, out);
    return type;
}

void Converter::emit_solids_side_by_side(bool one_shape) {
    // Every foreign element gives one output element with as many nodes, in the
    // same order: the output arrays are the foreign ones' shape, filled in runs.
    StructureFile& s = out_.structure;
    const std::size_t total = m_.element_total();
    // A model handed over whose elements are all of one shape and node count keeps
    // them in short (see Conversion::same_type).
    const std::uint32_t width = m_.element_start.uniform_count();
    const bool same = own_ != nullptr && one_shape && width != 0;
    if (!same) {
        s.element_number.resize(total);
        s.element_type.resize(total);
        s.element_start.resize(total);
    }
    // A model not used afterwards gives its element nodes, which become the output
    // nodes in place: each output element has the place of its foreign one. The
    // corners of the loaded elements are kept for the pressures first.
    if (own_ != nullptr) {
        loaded_ = loaded_elements();
        for (const auto& [id, source] : loaded_) {
            if (source == static_cast<std::size_t>(-1)) continue;
            std::array<std::int32_t, 8> corners{};
            const int count = std::min(8, m_.node_count_of(source));
            for (int k = 0; k < count; ++k) corners[static_cast<std::size_t>(k)] = foreign_node(source, k);
            loaded_corners_.emplace(source, corners);
        }
        s.connectivity = std::move(own_->element_nodes);
        own_->element_nodes = std::vector<std::int32_t>();
        nodes_taken_ = true;
    } else {
        s.connectivity.resize(m_.element_nodes.size());
    }
    const std::int32_t* const foreign = nodes_taken_ ? s.connectivity.data() : m_.element_nodes.data();
    const std::size_t threads = static_cast<std::size_t>(worker_threads(4));
    auto run = [&](std::size_t k) {
        const std::size_t last = total * (k + 1) / threads;
        std::int32_t out[20];
        for (std::size_t e = total * k / threads; e < last; ++e) {
            const std::uint32_t start = m_.element_start[e];
            const int type = solid_output(e, foreign + start, out);
            std::copy(out, out + (m_.element_start[e + 1] - start), s.connectivity.data() + start);
            if (same) continue;
            s.element_start[e] = static_cast<std::int32_t>(start);
            s.element_number[e] = static_cast<std::int32_t>(e + 1);
            s.element_type[e] = type;
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < threads; ++k) helpers.emplace_back(run, k);
    run(0);
    for (std::thread& t : helpers) t.join();
    if (same) {
        // The type follows from the shape and the node count alone.
        out_.same_type = solid_type(m_.element_shape[0] == Shape::tetra, static_cast<int>(width));
        out_.same_node_count = static_cast<int>(width);
    }
}

void Converter::emit_element(std::size_t source) {
    const Shape shape = m_.element_shape[source];
    const int count = m_.node_count_of(source);
    if (shape == Shape::tetra || shape == Shape::hexa) {
        std::int32_t out[20];
        const int type = solid_output(source, m_.element_nodes.data() + m_.element_start[source], out);
        emit(source, type, out, count);
        return;
    }
    std::int32_t n[20];
    for (int k = 0; k < count; ++k) n[k] = output_of(m_.element_nodes[m_.element_start[source] + k]);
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

bool Converter::material_sets() {
    long missing = 0;
    // The properties without a material and their elements, where that refuses the file.
    std::map<long, long> without;
    const auto count_missing = [&](long pid, long elements) {
        missing += elements;
        without[pid] += elements;
    };
    const std::size_t total = out_.element_total();
    MaterialSetLine current;
    bool open = false;
    // Neighbouring elements mostly share their property: the last one is kept.
    long cached_pid = 0;
    bool cached = false, cached_missing = false;
    double young = 210000.0, poisson = 0.3, thickness = 1.0;
    // An element of the property and type of the one before joins its set, as the
    // comparison below would find (unless a value is no number).
    int last_type = -1;
    bool comparable = false;
    // All elements of one type and one property.
    const bool uniform = out_.same_type != 0 && one_to_one_ && m_.element_property.constant();
    for (std::size_t e = 0; e < total; ++e) {
        const std::size_t s = source_of(e);
        const long pid = m_.element_property[s];
        const int type = out_.element_type(e);
        if (open && comparable && cached && pid == cached_pid && type == last_type) {
            if (uniform) {
                // So do all the rest.
                if (cached_missing) count_missing(pid, static_cast<long>(total - e));
                current.last_element = static_cast<std::int32_t>(total);
                break;
            }
            if (cached_missing) count_missing(pid, 1);
            current.last_element = static_cast<std::int32_t>(e + 1);
            continue;
        }
        last_type = type;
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
        if (cached_missing) count_missing(pid, 1);
        const bool thick = has_thickness(type);
        const int order = integration_order(type);
        comparable = !std::isnan(young) && !std::isnan(poisson) && !std::isnan(thickness);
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
        // A default modulus would be wrong by the file's units alone (pascals or
        // megapascals): each property without a material is named.
        std::vector<std::string> lost;
        for (const auto& [pid, count] : without) {
            const std::string number = std::to_string(pid), elements = std::to_string(count);
            if (format_ == "COSMOS") {
                lost.push_back("Gruppe " + number + ": kein Material, MPROP," + number + ",EX fehlt (" + elements +
                               " Elemente) / group " + number + ": no material, MPROP," + number + ",EX is missing (" +
                               elements + " elements)");
            } else {
                lost.push_back("Eigenschaft " + number + ": kein Material (" + elements + " Elemente) / property " +
                               number + ": no material (" + elements + " elements)");
            }
        }
        refuse_lost(lost);
        return false;
    }
    return true;
}

bool Converter::constraints() {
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
    struct Entry {
        std::int32_t node;
        int dof;
        int kind;
        double value;
    };
    std::vector<Entry> entries;
    entries.reserve(m_.loads.size());
    long dropped = 0;
    std::vector<std::string> lost;
    for (const ForeignLoad& l : m_.loads) {
        const std::int32_t node = output_of(l.node);
        const int dof = map_dof(l.dof);
        if (node <= 0 || dof == 0) {
            if (l.from_range && node < 0) continue;
            ++dropped;
            // A held rotation of a solid, or a moment of 0, changes nothing.
            const std::string number = std::to_string(l.node), d = std::to_string(l.dof);
            if (node < 0) {
                lost.push_back("Knoten " + number + " gibt es nicht, Freiheitsgrad " + d + " / there is no node " +
                               number + ", degree of freedom " + d);
            } else if (node > 0 && l.value != 0.0) {
                const std::string value = format_double(l.value);
                lost.push_back("Knoten " + number + ", Freiheitsgrad " + d + ": " +
                               (l.kind == 1 ? "Last " : "Verschiebung ") + value +
                               ", die Elemente dieser Art haben ihn nicht / node " + number + ", degree of freedom " +
                               d + ": " + (l.kind == 1 ? "load " : "displacement ") + value + ", the " +
                               kind_text(kind_).name_en + " do not have it");
            }
            continue;
        }
        entries.push_back({node, dof, l.kind, l.value});
    }
    if (!lost.empty()) {
        refuse_lost(lost);
        return false;
    }
    // One line per node, DOF and kind in that order, each one's entries in file
    // order: forces on one DOF add up, a displacement given again replaces the one
    // before.
    const auto key = [](const Entry& e) { return std::make_tuple(e.node, e.dof, e.kind); };
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    ConstraintBlock block;
    block.has_header = false;
    for (std::size_t k = 0; k < entries.size();) {
        const Entry& first = entries[k];
        double value = 0.0;
        for (; k < entries.size() && key(entries[k]) == key(first); ++k)
            value = first.kind == 1 ? value + entries[k].value : entries[k].value;
        block.lines.push_back({first.node, first.dof, first.kind, value});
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
    return true;
}

void Converter::refuse_lost(const std::vector<std::string>& lost) {
    // The first ones say enough of a file that loses many.
    const std::size_t shown = std::min<std::size_t>(lost.size(), 20);
    for (std::size_t k = 0; k < shown; ++k) fail(lost[k]);
    if (shown < lost.size()) {
        const std::string more = std::to_string(lost.size() - shown);
        fail("und " + more + " weitere / and " + more + " more");
    }
    fail(format_ + "-Datei nicht importiert / " + format_ + " file not imported");
}

std::unordered_map<long, std::size_t> Converter::loaded_elements() const {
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
    return by_id;
}

bool Converter::pressures() {
    SurfaceLoadBlock block;
    long dropped = 0;
    // The pressures lost on elements taken, and the numbers of the elements of
    // pressures not placed on any taken element.
    std::vector<std::string> lost;
    std::vector<long> elsewhere;
    const auto lose = [&](const ForeignPressure& p, const char* german, const char* english) {
        ++dropped;
        const std::string number = std::to_string(p.element), value = format_double(p.value);
        lost.push_back("Druck " + value + " auf Element " + number + ": " + german + " / pressure " + value +
                       " on element " + number + ": " + english);
    };
    const std::unordered_map<long, std::size_t> by_id = nodes_taken_ ? std::move(loaded_) : loaded_elements();
    const auto& structure = out_.structure;
    const auto node_at = [&](std::int32_t element, int k) {
        return structure
            .connectivity[out_.element_start(static_cast<std::size_t>(element - 1)) + static_cast<std::size_t>(k)];
    };
    for (const ForeignPressure& p : m_.pressures) {
        const auto it = by_id.find(p.element);
        if (it == by_id.end() || it->second == static_cast<std::size_t>(-1)) {
            ++dropped;
            if (!p.from_range) elsewhere.push_back(p.element);
            continue;
        }
        const std::size_t s = it->second;
        const std::int32_t first = first_output(s);
        const int type = out_.element_type(static_cast<std::size_t>(first - 1));
        const SurfaceRowLayout layout = surface_row_layout(type);
        if (layout.load_values == 0) {
            lose(p, "die Elemente dieser Art tragen keinen Druck", "the elements of the kind take no pressure");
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
            // Edge loads of plane and ring elements are not read.
            lose(p, "Kantenlasten werden nicht gelesen", "edge loads are not read");
            continue;
        }
        // The corners of the loaded face, as output node numbers.
        std::vector<std::int32_t> face;
        const Shape shape = m_.element_shape[s];
        const auto out_number = [&](long id) { return std::max<std::int32_t>(0, output_of(id)); };
        std::vector<std::int32_t> corners;
        const int corner_count = shape == Shape::tetra ? 4 : shape == Shape::hexa ? 8 : 6;
        for (int k = 0; k < corner_count; ++k) corners.push_back(out_number(foreign_node(s, k)));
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
            lose(p, "Flaeche nicht gefunden", "face not found");
            continue;
        }
        // Every output face whose corners all lie on the loaded face.
        bool found = false;
        for (std::int32_t e = first; e < first + output_count(s); ++e) {
            const int t = out_.element_type(static_cast<std::size_t>(e - 1));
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
        if (!found) lose(p, "Flaeche nicht gefunden", "face not found");
    }
    if (!elsewhere.empty()) {
        // A pressure on an element of another kind goes with its element, which is
        // passed over; one on a number no element has is lost.
        std::unordered_map<long, bool> exists;
        for (long id : elsewhere) exists.emplace(id, false);
        for (std::size_t e = 0; e < m_.element_total(); ++e) {
            const auto at = exists.find(m_.element_id[e]);
            if (at != exists.end()) at->second = true;
        }
        for (long id : elsewhere) {
            if (exists[id]) continue;
            const std::string number = std::to_string(id);
            lost.push_back("Druck auf Element " + number + ": das Element gibt es nicht / pressure on element " +
                           number + ": there is no such element");
        }
    }
    if (!lost.empty()) {
        refuse_lost(lost);
        return false;
    }
    std::stable_sort(block.rows.begin(), block.rows.end(),
                     [](const SurfaceLoadRow& a, const SurfaceLoadRow& b) { return a.element < b.element; });
    say(std::to_string(block.rows.size()) + " Flaechenlasten / surface loads");
    if (dropped > 0) {
        say(std::to_string(dropped) + " Drucklasten uebergangen / pressures passed over");
    }
    out_.structure.header.surface_load_flag = block.rows.empty() ? 0 : 1;
    out_.surface_loads.blocks.push_back(std::move(block));
    return true;
}

Conversion Converter::run() {
    const KindText& text = kind_text(kind_);
    say("vykg: " + format_ + " " + text.option);
    for (const auto& [name, count] : m_.unknown_cards) {
        say("Unbekannte Karte / unknown card " + name + " (" + std::to_string(count) + ")");
    }
    for (const std::string& f : m_.faults) say("Fehler / fault: " + f);
    for (const std::string& n : m_.notes) say(n);
    say(std::to_string(m_.known_cards) + " Karten gelesen / cards read");
    // A card that changes the loads, supports, geometry or material in a way the
    // project cannot hold makes the whole file refused: a model imported without
    // it would solve to another answer.
    if (!m_.refusals.empty() || !m_.refused_lines.empty()) {
        std::vector<std::string> lines = m_.refused_lines;
        for (const ForeignRefusal& r : m_.refusals) {
            const std::string where_de = r.line > 0 ? " in Zeile " + std::to_string(r.line) : "";
            const std::string where_en = r.line > 0 ? " on line " + std::to_string(r.line) : "";
            lines.push_back("Karte " + r.card + where_de + ": " + r.german + " / card " + r.card + where_en + ": " +
                            r.english);
        }
        refuse_lost(lines);
        if (!m_.refusals.empty()) out_.log += element_count_lines(kind_, 0);
        return std::move(out_);
    }
    if (m_.known_cards == 0) {
        fail("Keine " + format_ + "-Karte gefunden / no " + format_ + " card found");
        return std::move(out_);
    }
    // Mostly every element is of the kind and the file gives them in the order of
    // their numbers: then no list of them is made.
    const auto by_id = [&](std::size_t a, std::size_t b) { return m_.element_id[a] < m_.element_id[b]; };
    // One pass over the elements: whether all are of the kind and in order, and
    // how many of each solid shape the kind takes.
    const std::size_t total = m_.element_total();
    std::size_t shapes[9] = {};
    bool ordered = true;
    long previous = 0;
    for (std::size_t e = 0; e < total; ++e) {
        const Shape shape = m_.element_shape[e];
        if (!accepts(kind_, shape, m_.quads_may_be_plane)) continue;
        ++shapes[static_cast<std::size_t>(shape)];
        const long id = m_.element_id[e];
        ordered = ordered && (e == 0 || id >= previous);
        previous = id;
    }
    const std::size_t accepted = std::accumulate(std::begin(shapes), std::end(shapes), std::size_t(0));
    all_selected_ = accepted == total && ordered;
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
    const std::size_t wedges = shapes[static_cast<std::size_t>(Shape::penta)];
    one_to_one_ = all_selected_ && wedges == 0;
    if (!one_to_one_) {
        first_output_.assign(m_.element_total(), 0);
        output_count_.assign(m_.element_total(), 0);
    }
    if (!build_nodes()) {
        out_.log += element_count_lines(kind_, 0);
        return std::move(out_);
    }
    // Each wedge becomes three tetrahedra.
    const std::size_t outputs = accepted + 2 * wedges, links = 20 * outputs;
    StructureFile& built = out_.structure;
    // Solids of a large model that all become one element each are made side by side.
    const std::size_t tetrahedra = shapes[static_cast<std::size_t>(Shape::tetra)];
    const std::size_t hexahedra = shapes[static_cast<std::size_t>(Shape::hexa)];
    const bool solids = one_to_one_ && kind_ == Kind::tetra && total >= 100000 && tetrahedra + hexahedra == total;
    if (solids) {
        emit_solids_side_by_side(tetrahedra == total || hexahedra == total);
    } else {
        reserve_large(built.element_number, outputs);
        reserve_large(built.element_type, outputs);
        reserve_large(built.element_start, outputs);
        reserve_large(built.connectivity, std::min(links, m_.element_nodes.size() * 3 + 64));
        if (!one_to_one_) reserve_large(source_of_, outputs);
        prefault(built.element_number, outputs);
        prefault(built.element_type, outputs);
        prefault(built.element_start, outputs);
        prefault(built.connectivity, m_.element_nodes.size());
        for (std::size_t i = 0; i < selected_count(); ++i) emit_element(selected_at(i));
    }
    out_.element_count = static_cast<long>(out_.element_total());
    if (kind_ == Kind::tetra) {
        // Each shape by its own name: the wedges went into tetrahedra, three each.
        SolidCounts counts;
        counts.tetrahedra = static_cast<long>(tetrahedra);
        counts.hexahedra = static_cast<long>(hexahedra);
        counts.wedges = static_cast<long>(wedges);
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
    const std::size_t node_total = used_nodes_.size() + extra_.size();
    // Every grid point used in the order of its number, and none made: a model not
    // used afterwards gives its coordinates as they stand.
    bool same_nodes = own_ != nullptr && extra_.empty() && used_nodes_.size() == m_.node_id.size();
    for (std::size_t k = 0; k < used_nodes_.size() && same_nodes; ++k)
        same_nodes = used_nodes_[k] == static_cast<std::int32_t>(k);
    if (same_nodes) {
        s.x = std::move(own_->x);
        s.y = std::move(own_->y);
        s.z = std::move(own_->z);
        if (plane) std::fill(s.z.begin(), s.z.end(), 0.0);
        s.node_number.resize(node_total);
        std::iota(s.node_number.begin(), s.node_number.end(), 1);
        s.node_dofs.assign(node_total, dofs);
    } else {
        std::int32_t number = 0;
        s.node_number.reserve(node_total);
        s.node_dofs.reserve(node_total);
        s.x.reserve(node_total);
        s.y.reserve(node_total);
        s.z.reserve(node_total);
        for (std::int32_t f : used_nodes_) s.add_node(++number, dofs, m_.x[f], m_.y[f], plane ? 0.0 : m_.z[f]);
        for (const Point& p : extra_) s.add_node(++number, dofs, p.x, p.y, plane ? 0.0 : p.z);
    }
    if (!material_sets() || !constraints() || !pressures()) return std::move(out_);
    s.count_from_arrays();
    s.header.element_count = static_cast<std::int32_t>(out_.element_total());
    s.header.dimension = plane ? 2 : 3;
    s.header.dof_count = static_cast<std::int32_t>(s.node_total()) * dofs;
    s.header.material_set_count = static_cast<std::int32_t>(s.material_sets.size());
    s.header.force_3d_flag = kind_ == Kind::plate ? 1 : 0;
    out_.parameters = {integration_order(out_.element_type(0)), 0, 1};
    say(std::to_string(s.node_total()) + " Knoten, " + std::to_string(out_.element_total()) +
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

Conversion convert_model(ForeignModel&& model, Kind kind, const std::string& format) {
    return Converter(model, kind, format, &model).run();
}

bool write_conversion(const std::string& folder, const Conversion& c, std::string& failed, int& error) {
    const StructureFile& s = c.structure;
    SurfaceLoadModel model;
    model.element_count = static_cast<long>(c.element_total());
    model.node_count = static_cast<long>(s.node_total());
    model.element_type = [&c](long e) { return c.element_type(static_cast<std::size_t>(e - 1)); };
    // Written in blocks: a model of a million elements is not held twice as text, and
    // the lines of a large model are made in runs side by side.
    StagedFiles outputs;
    const auto not_written = [&](const char* name) {
        failed = name;
        error = errno != 0 ? errno : EIO;
        return false;
    };
    StructureFileWriter file;
    if (!file.open(outputs.stage(folder + "/" + file_name::structure), s.header, s.ihflag))
        return not_written(file_name::structure);
    const std::size_t total = c.element_total();
    file.lines_in_runs(
        s.node_total(),
        [&s](std::size_t n, StructureTextWriter& text) {
            text.node(s.node_number[n], s.node_dofs[n], s.x[n], s.y[n], s.z[n]);
        },
        total,
        [&s, &c, total](std::size_t e, StructureTextWriter& text) {
            const std::size_t start = c.element_start(e);
            const std::size_t end = e + 1 < total ? c.element_start(e + 1) : s.connectivity.size();
            text.element(c.element_number(e), c.element_type(e), s.connectivity.data() + start,
                         static_cast<int>(end - start));
        });
    for (const MaterialSetLine& line : s.material_sets) file.material_set(line);
    if (!file.commit()) return not_written(file_name::structure);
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
