#include "vykorvane/view/node_string_search.h"
#include "formats/element_types.h"

#include "vykorvane/view/node_picking.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum class StepEnd { go_on, pass_ends, search_ends, search_ends_at_once };

struct Search {
    NodeStringModel& m;
    NodeStringState& s;
    SelectionModel& sel;
    int passes = 1;
    int steps = 0;
    // The steps of the whole search, over all its passes; a restart of the branch
    // combinations sets `steps` back but never this.
    std::int64_t work = 0;
    // The most branch combinations the crossings met so far give.
    std::int64_t most_combinations = 1;
    int arrivals = 0;
    bool advanced = false;
    bool keep_status = false;  // the search ended with a message that stays on the bar

    std::int32_t node_count() const { return sel.node_count; }
    void clear_nodes() { std::fill(sel.node_picked, sel.node_picked + node_count(), 0); }
    void clear_marks() { std::fill(m.node_marks, m.node_marks + node_count(), 0); }
    void clear_elements() { std::fill(sel.element_selected, sel.element_selected + sel.element_count, 0); }
    void select(std::int32_t n) {
        if (n >= 1 && n <= node_count()) sel.node_picked[n - 1] = 1;
    }
    void mark(std::int32_t n) {
        if (n >= 1 && n <= node_count()) m.node_marks[n - 1] = 1;
    }
    const std::int32_t* nodes_of(std::int32_t e) const { return sel.connectivity + sel.connectivity_start[e]; }

    // The corners that decide free edges in shell and plane meshes.
    static const int* corner_positions(int type, int& count) {
        const ElementTypeFacts& facts = element_type_facts(type);
        count = facts.free_edge_string ? facts.corner_count : 0;
        return facts.corner_nodes;
    }

    // Selects the element neighbours of the current node in shell and plane elements,
    // and collects the surface faces at it for solids. False when the face table is full.
    bool collect_faces_at_node(NodeStringFace (&faces)[node_string_max_faces], int& face_count) {
        face_count = 0;
        const std::int32_t current = s.current;
        for (std::int32_t e = 1; e <= sel.element_count; ++e) {
            if (sel.element_selected[e - 1] == 0) continue;
            const int type = sel.element_types[e];
            const std::int32_t* nodes = nodes_of(e);
            auto position_of = [&](int count) {
                for (int k = 0; k < count; ++k)
                    if (nodes[k] == current) return k + 1;
                return 0;
            };
            const ElementTypeFacts& facts = element_type_facts(type);
            if (facts.family == ElementFamily::triangle) {
                for (int k = 0; k < 3; ++k) select(nodes[k]);
            } else if (facts.family == ElementFamily::quadrilateral) {
                // At a corner (the node's first place in the element): the corners on either side.
                const int p = position_of(facts.node_count);
                const int* corner = std::find(facts.corner_nodes, facts.corner_nodes + 4, p);
                if (corner != facts.corner_nodes + 4) {
                    const int k = static_cast<int>(corner - facts.corner_nodes);
                    select(nodes[facts.corner_nodes[(k + 1) % 4] - 1]);
                    select(nodes[facts.corner_nodes[(k + 3) % 4] - 1]);
                }
            } else if (is_solid_type(type) && m.surface_faces) {
                const std::int32_t owner = m.surface_view && m.surface_face_owners ? m.surface_face_owners[e - 1] : e;
                // A hexahedron's faces keep the corners along its edges from the current
                // one; the current node must be one of its corners.
                const bool hexahedron = facts.family == ElementFamily::hexahedron;
                const int p = hexahedron ? position_of(facts.corner_count) : 0;
                if (hexahedron && p == 0) continue;
                std::vector<int> neighbours;
                if (p != 0)
                    for (const ElementFace& edge : element_faces(type)) {
                        if (!edge.edge) continue;
                        if (edge.nodes[0] == p - 1) neighbours.push_back(edge.nodes[1]);
                        if (edge.nodes[1] == p - 1) neighbours.push_back(edge.nodes[0]);
                    }
                for (std::int32_t f = 0; f < m.surface_face_count; ++f) {
                    if (m.surface_face_owners[f] != owner) continue;
                    const std::int32_t* fn = m.surface_faces[f].node;
                    if (std::find(fn, fn + 4, current) == fn + 4) continue;
                    NodeStringFace face;
                    int k = 0;
                    for (int j = 0; j < 4; ++j) {
                        if (fn[j] == current) continue;
                        std::int32_t n = fn[j];
                        if (p != 0 && n != 0) {
                            const bool edge =
                                std::any_of(neighbours.begin(), neighbours.end(), [&](int k) { return nodes[k] == n; });
                            if (!edge) continue;
                        }
                        face.nodes[k++] = n;
                    }
                    normal_of(face);
                    if (!add_node_string_face(faces, face_count, face)) return false;
                }
            }
        }
        s.face_count = face_count;
        return true;
    }

    void normal_of(NodeStringFace& face) const {
        const std::int32_t c = s.current, a = face.nodes[0], b = face.nodes[1];
        if (a < 1 || b < 1) return;
        const double u[3] = {m.x[a] - m.x[c], m.y[a] - m.y[c], m.z[a] - m.z[c]};
        const double v[3] = {m.x[b] - m.x[c], m.y[b] - m.y[c], m.z[b] - m.z[c]};
        double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0)
            for (double& c3 : n) c3 /= length;
        std::copy(n, n + 3, face.normal);
    }

    static double angle_between(const double a[3], const double b[3]) {
        const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        return std::acos(std::clamp(dot, -1.0, 1.0)) * 180.0 / M_PI;
    }

    // Finds the start (the lowest selected node unless one is kept) and the end (every
    // further one, deselected); returns the number of selected nodes.
    int find_ends() {
        int count = 0;
        for (std::int32_t n = 1; n <= node_count(); ++n) {
            if (sel.node_picked[n - 1] == 0) continue;
            ++count;
            if (s.start == 0) {
                s.start = n;
            } else if (n != s.start) {
                s.end = n;
                sel.node_picked[n - 1] = 0;
            }
        }
        return count;
    }

    void restart_from_start() {
        clear_nodes();
        select(s.start);
        select(s.end);
        s.previous = 0;
        s.current = s.start;
        arrivals = 0;
    }

    // Shell and plane meshes: the nodes, other than those of the string so far, that
    // lie on a free edge (a corner of exactly one selected element).
    StepEnd free_edge_candidates(std::vector<std::int32_t>& candidates) {
        for (std::int32_t n = 1; n <= node_count(); ++n) {
            if (sel.node_picked[n - 1] == 0 || n == s.start || n == s.current || n == s.previous) continue;
            int holders = 0;
            for (std::int32_t e = 1; e <= sel.element_count; ++e) {
                if (sel.element_selected[e - 1] == 0) continue;
                const std::int32_t* nodes = nodes_of(e);
                int corner_count = 0;
                const int* corners = corner_positions(sel.element_types[e], corner_count);
                if (std::any_of(corners, corners + corner_count, [&](int p) { return nodes[p - 1] == n; })) ++holders;
            }
            if (holders != 1) continue;
            if (static_cast<int>(candidates.size()) == node_string_max_candidates) {
                m.status("Zuviele moegliche Wege gefunden! Maximum 10! Abbruch!",
                         "Found too many possiblities ways! Maximum 10! Cancel");
                return StepEnd::search_ends_at_once;
            }
            candidates.push_back(n);
        }
        return StepEnd::go_on;
    }

    // Solid meshes: the nodes shared by two surface faces at the node that meet at an
    // edge of 10 to 170 degrees; after the first step only the one nearest a right angle.
    StepEnd sharp_edge_candidates(NodeStringFace (&faces)[node_string_max_faces], int face_count,
                                  std::vector<std::int32_t>& candidates) {
        std::vector<double> angles;
        for (int f = 0; f < face_count; ++f) {
            for (int k = 0; k < 4; ++k) {
                const std::int32_t a = faces[f].nodes[k];
                if (a == 0 || a == s.current || a == s.previous || a == s.start) continue;
                for (int g = f + 1; g < face_count; ++g) {
                    std::int32_t* held = std::find(faces[g].nodes, faces[g].nodes + 4, a);
                    if (held == faces[g].nodes + 4) continue;
                    faces[f].nodes[k] = 0;
                    *held = 0;
                    const double angle = angle_between(faces[f].normal, faces[g].normal);
                    if (angle >= 10.0 && angle <= 170.0) {
                        if (static_cast<int>(candidates.size()) == node_string_max_candidates) {
                            m.status("Zuviele Möglichkeiten gefunden", "Found too many possibilities");
                            return StepEnd::search_ends;
                        }
                        candidates.push_back(a);
                        angles.push_back(angle);
                    }
                    break;
                }
            }
        }
        if (steps > 0 && candidates.size() > 1) {
            std::size_t best = 0;
            for (std::size_t k = 1; k < candidates.size(); ++k)
                if (std::fabs(angles[k] - 90.0) < std::fabs(angles[best] - 90.0)) best = k;
            candidates = {candidates[best]};
        }
        return StepEnd::go_on;
    }

    // Every combination of branches was used: the next pass traces the first again.
    void restart_with_first_branches() {
        clear_nodes();
        clear_marks();
        const std::int32_t start = s.start, end = s.end;
        select(start);
        select(end);
        s = NodeStringState{};
        find_ends();
        mark(s.start);
        mark(s.end);
        steps = 0;
        s.previous = 0;
        s.current = s.start;
        arrivals = 0;
        ++passes;
    }

    // A change of the string asked for: the last crossing takes its next branch, or
    // where it has taken them all an earlier one does and the string is traced again
    // from the start. go_on when the step goes on at the last crossing.
    StepEnd change_branch() {
        const int last = s.crossing_count - 1;
        if (s.branch_taken[last] < s.branch_count[last]) {
            ++s.branch_taken[last];
            advanced = true;
            return StepEnd::go_on;
        }
        int j = last - 1;
        while (j >= 0 && s.branch_taken[j] >= s.branch_count[j]) --j;
        if (j < 0) {
            restart_with_first_branches();
            return StepEnd::pass_ends;
        }
        ++s.branch_taken[j];
        for (int c = j + 1; c < node_string_max_crossings; ++c) {
            s.crossing_nodes[c] = s.branch_count[c] = s.branch_taken[c] = 0;
            std::fill(s.branches[c], s.branches[c] + node_string_max_candidates, 0);
        }
        s.crossing_count = j + 1;
        ++passes;
        restart_from_start();
        s.change_requests = 0;
        return StepEnd::pass_ends;
    }

    // Several ways go on from the current node: it is a crossing, kept with its
    // branches, and the string follows the branch the crossing has taken.
    StepEnd take_branch(const std::vector<std::int32_t>& candidates) {
        if (s.change_requests > 0 && s.crossing_count > 0 && !advanced) {
            const StepEnd changed = change_branch();
            if (changed != StepEnd::go_on) return changed;
        }
        int c = 0;
        while (c < s.crossing_count && s.crossing_nodes[c] != s.current) ++c;
        if (c == s.crossing_count) {
            if (s.crossing_count + 1 >= node_string_max_crossings) {
                m.status("Zuviele moegliche Abzweigungen gefunden! Maximum 10! Abbruch!",
                         "Found too many possiblities crossings! Maximum 10! Cancel");
                return StepEnd::search_ends;
            }
            s.crossing_nodes[s.crossing_count++] = s.current;
        }
        s.branch_count[c] = static_cast<std::int32_t>(candidates.size());
        if (s.branch_taken[c] == 0) {
            std::copy(candidates.begin(), candidates.end(), s.branches[c]);
            s.branch_taken[c] = 1;
        }
        s.current = s.branches[c][s.branch_taken[c] - 1];
        count_combinations();
        return StepEnd::go_on;
    }

    void count_combinations() {
        // Kept small enough that the work bound below cannot overflow.
        constexpr std::int64_t cap = std::int64_t{1} << 24;
        std::int64_t product = 1;
        for (int c = 0; c < s.crossing_count; ++c)
            product = std::min(product * std::max<std::int64_t>(s.branch_count[c], 1), cap);
        most_combinations = std::max(most_combinations, product);
    }

    // A pass walks each node at most about three times (round a loop back to its
    // crossing twice), each combination of branches takes one pass, and a change request
    // wraps round the combinations once: a search that works longer only repeats
    // itself, as where a mesh of mixed types makes the string run back to its crossing
    // in every combination.
    bool work_exhausted() const { return work >= (std::int64_t{node_count()} + 1) * 8 * (most_combinations + 1); }

    // The string has moved on to s.current: it ends the pass at the end node, and at a
    // crossing reached a second time, which would otherwise loop for ever.
    StepEnd arrive() {
        clear_nodes();
        clear_elements();
        select(s.current);
        mark(s.current);
        ++steps;
        if (s.current == s.end) {
            m.status("Endknoten gefunden", "Found end node");
            return StepEnd::pass_ends;
        }
        if (s.crossing_count > 0 && s.current == s.crossing_nodes[s.crossing_count - 1]) {
            if (arrivals == 1) {
                clear_nodes();
                clear_marks();
                select(s.start);
                select(s.end);
                mark(s.start);
                s.previous = 0;
                s.current = s.start;
                s.change_requests = 1;
                arrivals = 0;
                advanced = false;
                ++passes;
                m.status("Kreuzung erneut gefunden -> Abbruch vor Endlosschleife",
                         "Found the same crossing again -> Cancel beware of infinite loop");
                return StepEnd::pass_ends;
            }
            arrivals = 1;
        }
        return StepEnd::go_on;
    }

    StepEnd step() {
        mark_elements_by_rule_a(sel);
        NodeStringFace faces[node_string_max_faces];
        int face_count = 0;
        if (!collect_faces_at_node(faces, face_count)) {
            // More faces meet at the node than the table holds.
            m.status("Zuviele Möglichkeiten gefunden", "Found too many possibilities");
            return StepEnd::search_ends;
        }
        std::vector<std::int32_t> candidates;
        const int first_type = sel.element_count >= 1 ? sel.element_types[1] : 0;
        const StepEnd found = is_solid_type(first_type) ? sharp_edge_candidates(faces, face_count, candidates)
                                                        : free_edge_candidates(candidates);
        if (found != StepEnd::go_on) return found;
        s.previous = s.current;
        if (candidates.empty()) {
            m.status("Keinen Weg  gefunden", "Found no way");
            return StepEnd::search_ends;
        }
        if (candidates.size() == 1) {
            s.current = candidates[0];
        } else {
            const StepEnd branched = take_branch(candidates);
            if (branched != StepEnd::go_on) return branched;
        }
        return arrive();
    }

    // The chain becomes the selection, with the mid-side nodes between selected corners.
    void finish(bool empty_status) {
        for (std::int32_t n = 1; n <= node_count(); ++n) sel.node_picked[n - 1] = m.node_marks[n - 1];
        if (sel.mid_side_nodes) add_midside_nodes();
        clear_elements();
        if (empty_status) m.status("", "");
    }

    // The mid-side nodes of the edges of plane elements, plates, shells and solids,
    // each edge by its corner pair, in the order of their first mid-side node. Empty for
    // the other types.
    struct Rule {
        int a, b, m1, m2;  // positions from 0; m2 -1 where the edge has one mid-side node
    };
    static const std::vector<Rule>& midside_rules(int type) {
        static const std::vector<std::vector<Rule>> rules = [] {
            std::vector<std::vector<Rule>> all(element_type::slots);
            for (int t = element_type::first; t <= element_type::last; ++t) {
                const ElementFamily family = element_family(t);
                if (!is_solid_type(t) && family != ElementFamily::triangle && family != ElementFamily::quadrilateral)
                    continue;
                std::vector<Rule>& of = all[static_cast<std::size_t>(t)];
                for (const ElementFace& f : element_faces(t))
                    if (f.edge && f.nodes.size() > 2)
                        of.push_back({f.nodes[0], f.nodes[1], f.nodes[2], f.nodes.size() > 3 ? f.nodes[3] : -1});
                std::stable_sort(of.begin(), of.end(), [](const Rule& x, const Rule& y) { return x.m1 < y.m1; });
            }
            return all;
        }();
        return rules[is_element_type(type) ? static_cast<std::size_t>(type) : 0];
    }

    void add_midside_nodes() {
        for (std::int32_t e = 1; e <= sel.element_count; ++e) {
            const std::int32_t* nodes = nodes_of(e);
            auto picked = [&](int p) {
                const std::int32_t n = nodes[p];
                return n >= 1 && n <= node_count() && sel.node_picked[n - 1] == 1;
            };
            for (const Rule& r : midside_rules(sel.element_types[e])) {
                if (!picked(r.a) || !picked(r.b)) continue;
                select(nodes[r.m1]);
                if (r.m2 >= 0) select(nodes[r.m2]);
            }
        }
    }

    int trace() {
        clear_marks();
        const int count = find_ends();
        if (count > 2) {
            clear_nodes();
            m.status("Nicht mehr als zwei Knoten selektieren!", "Do not select more than two nodes!");
            return 1;
        }
        if (s.start == 0) {
            m.status("Kein Knoten selektiert", "No node selected");
            return 0;
        }
        mark(s.start);
        mark(s.end);
        s.previous = 0;
        s.current = s.start;
        for (int pass = 0; pass < passes; ++pass) {
            while (steps < node_string_max_steps) {
                if (work_exhausted()) {
                    m.status("Keinen Weg  gefunden", "Found no way");
                    finish(false);
                    return 0;
                }
                ++work;
                const StepEnd end = step();
                if (end == StepEnd::go_on) continue;
                if (end == StepEnd::pass_ends) break;
                if (end == StepEnd::search_ends) finish(false);
                return 0;
            }
        }
        finish(true);
        return 0;
    }
};

}  // namespace

bool add_node_string_face(NodeStringFace (&faces)[node_string_max_faces], int& count, const NodeStringFace& face) {
    if (count < 0 || count >= node_string_max_faces) return false;
    faces[count++] = face;
    return true;
}

int node_string_start(NodeStringModel& m, NodeStringState& s) {
    s = NodeStringState{};
    Search search{m, s, m.selection};
    return search.trace();
}

int node_string_change(NodeStringModel& m, NodeStringState& s) {
    Search search{m, s, m.selection};
    search.clear_nodes();
    search.select(s.start);
    search.select(s.end);
    s.start = 0;
    s.end = 0;
    ++s.change_requests;
    return search.trace();
}
