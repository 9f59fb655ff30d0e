/*
 * Derives element marks from the selected nodes, grows the node selection from marked elements,
 * and lists the popup entries for these operations. The marking rules share one counting helper;
 * rule A then has its own loop, while B and C run through a common one. Growing starts from the
 * marks already in the model, so it adds nothing while no element is marked. All results go
 * straight into the byte channels the model points to, which must cover the element and node
 * counts.
 */
#include "vykorvane/view/selection_rules.h"
#include "formats/element_types.h"

#include "vykorvane/view/node_picking.h"
#include "vykorvane/view/surface_model.h"

#include <algorithm>

namespace {

// How many of the element's pick nodes are selected, and how many it has.
void count_selected(const SelectionModel& m, std::int32_t e, int& selected, int& total) {
    // Both results are reset first, because an element without connectivity (start below 1)
    // returns with 0 of 0, which the callers read as nothing to judge.
    selected = total = 0;
    const std::int32_t start = m.connectivity_start[e];
    if (start < 1) return;
    for (int local : pick_target_positions(m.element_types[e], m.mid_side_nodes)) {
        // The total rises before the node number is checked, so a pick node outside 1..node_count
        // counts as unselected and rules out a full selection. With start 21, local position 3
        // reads connectivity[23].
        ++total;
        const std::int32_t node = m.connectivity[start + local - 1];
        if (node >= 1 && node <= m.node_count && m.node_picked[node - 1] != 0) ++selected;
    }
}

enum class Rule { b, c };

// Rule c departs from the full selection only for tetrahedra and the two hexahedron types tested
// below; other types are judged as under rule b.
void mark_all_or_nothing(SelectionModel& m, Rule rule) {
    for (std::int32_t e = 1; e <= m.element_count; ++e) {
        int selected = 0, total = 0;
        count_selected(m, e, selected, total);
        // Without this skip, 0 == 0 would pass as a full selection.
        if (total == 0) continue;
        const int type = m.element_types[e];
        bool marked = selected == total;
        // This is an equality: with mid_side_nodes off, 3 selected pick nodes mark a tetrahedron
        // and 4 leave it unmarked.
        if (rule == Rule::c && element_family(type) == ElementFamily::tetrahedron)
            marked = selected == (m.mid_side_nodes ? 6 : 3);
        // Here the count is a lower bound, so a fuller selection still marks: with mid_side_nodes
        // off, 4 and 8 both pass.
        if (rule == Rule::c && (type == element_type::hexahedron8 || type == element_type::hexahedron20))
            marked = selected >= (m.mid_side_nodes ? 8 : 4);
        m.element_selected[e - 1] = marked ? 1 : 0;
    }
}

}  // namespace

void mark_elements_by_rule_a(SelectionModel& m) {
    // Clearing covers the longer of the two element sets: with 10 elements here and 200 in the
    // other, 200 bytes are reset, so the channel must be that long.
    const std::int32_t clear = std::max(m.element_count, m.alt_element_count);
    std::fill(m.element_selected, m.element_selected + std::max(clear, 0), 0);
    for (std::int32_t e = 1; e <= m.element_count; ++e) {
        int selected = 0, total = 0;
        count_selected(m, e, selected, total);
        if (selected > 0) m.element_selected[e - 1] = 1;
    }
}

void mark_elements_by_rule_b(SelectionModel& m) { mark_all_or_nothing(m, Rule::b); }
void mark_elements_by_rule_c(SelectionModel& m) { mark_all_or_nothing(m, Rule::c); }

// Only sets node bytes and never clears one, so the earlier selection survives and a second run
// changes nothing.
void grow_nodes_by_rule_a(SelectionModel& m) {
    for (std::int32_t e = 1; e <= m.element_count; ++e) {
        if (m.element_selected[e - 1] == 0) continue;
        const int type = m.element_types[e];
        const std::int32_t start = m.connectivity_start[e];
        if (start < 1) continue;
        std::vector<int> positions = pick_target_positions(type, m.mid_side_nodes);
        // The fixed ranges replace the pick positions rather than add to them.
        if (!m.mid_side_nodes && (type == element_type::shell16 || type == element_type::wedge12)) {
            positions.clear();
            for (int k = 1; k <= (type == element_type::shell16 ? 12 : 9); ++k) positions.push_back(k);
        }
        // This test does not depend on mid_side_nodes, so a plate16 gives no nodes in either
        // setting.
        if (type == element_type::plate16) positions.clear();
        for (int local : positions) {
            const std::int32_t node = m.connectivity[start + local - 1];
            if (node >= 1 && node <= m.node_count) m.node_picked[node - 1] = 1;
        }
    }
}

void grow_nodes_over_surface_faces(SelectionModel& m, const SurfaceFace* faces, const std::int32_t* face_owners,
                                   std::int32_t face_count, bool surface_view) {
    for (std::int32_t e = 1; e <= m.element_count; ++e) {
        if (m.element_selected[e - 1] == 0 || !is_solid_type(m.element_types[e])) continue;
        const int corners = element_family(m.element_types[e]) == ElementFamily::tetrahedron ? 3 : 4;
        // In the surface view e numbers a face record: if record 5 belongs to element 12, marking
        // it brings in all outer faces of element 12, not just face 5.
        const std::int32_t owner = surface_view ? face_owners[e - 1] : e;
        for (std::int32_t f = 0; f < face_count; ++f) {
            if (face_owners[f] != owner) continue;
            const SurfaceFace& face = faces[f];
            // The face is tested in full before any corner is written; a face without a selected
            // corner stays untouched.
            bool any = false;
            for (int k = 0; k < corners; ++k) {
                const std::int32_t n = face.node[k];
                any = any || (n >= 1 && n <= m.node_count && m.node_picked[n - 1] == 1);
            }
            if (!any) continue;
            for (int k = 0; k < corners; ++k) {
                const std::int32_t n = face.node[k];
                if (n >= 1 && n <= m.node_count) m.node_picked[n - 1] = 1;
            }
        }
    }
}

void select_number_range(unsigned char* bytes, std::int32_t count, std::int32_t first, std::int32_t last) {
    if (count <= 0) return;
    std::fill(bytes, bytes + count, 0);
    for (std::int32_t k = std::max(first, 1); k <= last && k <= count; ++k) bytes[k - 1] = 1;
}

// Optional groups shift what follows, so an item's index is not fixed: "Elementselection: Rule A
// (or)" is at 13 for a solid in the surface view, but at 8 when neither optional group applies.
std::vector<std::string> selection_popup_items(int first_type, bool surface_view, bool element_selection_active,
                                               bool german) {
    auto t = [german](const char* de, const char* en) { return std::string(german ? de : en); };
    const bool solid = is_solid_type(first_type);
    const bool string_items = (solid && surface_view) || element_type_facts(first_type).free_edge_string;
    const bool surface_items = solid && surface_view;
    std::vector<std::string> items = {t("Abwaehlen: Knoten", "Deselect: Nodes"),
                                      t("Abwaehlen: Elemente", "Deselect: Elements"),
                                      t("Abwaehlen: Alles", "Deselect: All"), "-"};
    if (string_items) {
        items.push_back(t("Knotenkette: Start", "String of nodes: Start"));
        items.push_back(t("Knotenkette: Aendern", "String of nodes: Change"));
    }
    if (surface_items) items.push_back(t("Knoten auf einer Flaeche ...", "Nodes onto a surface ..."));
    items.push_back(t("Knotenwachstum: Regel A (alle)", "Nodesgrowing: Rule A (all)"));
    if (surface_items) {
        items.push_back(t("Knotenwachstum: Regel B (Flaeche)", "Nodesgrowing: Rule B (surface)"));
        items.push_back(t("Alle Oberflaechenknoten waehlen", "Choose all surface nodes"));
    }
    items.push_back(t("Label -> picking (Knoten)", "Label -> picking (node)"));
    items.push_back(t("Label -> picking (Elemente)", "Label -> picking (elements)"));
    items.push_back("-");
    items.push_back(t("Elementauswahl: Regel A (oder)", "Elementselection: Rule A (or)"));
    items.push_back(t("Elementauswahl: Regel B (und)", "Elementselection: Rule B (and)"));
    items.push_back(t("Elementauswahl: Regel C (Flaeche)", "Elementselection: Rule C (surface)"));
    // The separator is added together with its group, so leaving the group out does not put two
    // separators in a row.
    if (element_selection_active) {
        items.push_back("-");
        items.push_back(t("Ausblenden: Gewaehlte Elemente", "Maske: Select elements"));
        items.push_back(t("Ausblenden: Nicht gewaehlte Elemente", "Maske: Not selected elements"));
    }
    items.push_back("-");
    items.push_back(t("Knoten nummerieren", "Label nodes"));
    items.push_back(t("Elemente nummerieren", "Label elements"));
    return items;
}
