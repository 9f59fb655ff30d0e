/*
 * Reads a comma-separated card file line by line into a ForeignModel. Nodes and elements enter the
 * model as their cards are met, so a group must be defined before the elements that name it.
 * Material values and conditions are held back until the last line, because later cards may
 * complete them or add nodes to their ranges. Trouble does not stop the reading: it is gathered
 * with its line number, sorted at the end and left in the model's refused_lines, which the caller
 * has to look at.
 */
#include "vykg/cosmos_reader.h"

#include "platform/input_file.h"

#include "vykg/nastran_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace vykg {

namespace {

// Returns a view into the caller's text, so that text must outlive it. Semicolons go at the end
// only, mixed with blanks if need be: "10 ; ;" becomes "10". The carriage return of a Windows line
// end goes as white space.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';')) s.remove_suffix(1);
    return s;
}

// toupper is undefined for negative values, which a plain char above 127 can be; hence the cast to
// unsigned char.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// A number is whole only while a double holds it exactly; past that, or for a value no long can hold,
// the field is no number and the card becomes a fault instead of converting out of range.
bool integer(std::string_view s, long& v) {
    // The comparison is negated so that NaN fails as well. The bound lies just below 2^53 (about
    // 9.007e15), up to which a double holds every whole number; 2.5 fails at the trunc test. v
    // keeps its value on failure.
    double d = 0;
    if (!parse_nastran_real(s, d) || !(std::fabs(d) <= 9.0e15) || d != std::trunc(d)) return false;
    v = static_cast<long>(d);
    return true;
}

// The kind decides which node counts an element of the group may have and, with the count, its
// shape.
enum class GroupKind { tetra, hexa, plane, shell, unread };

struct Group {
    GroupKind kind = GroupKind::tetra;
    // For a group whose elements are not read: its element name and line, and how
    // many elements name it.
    std::string name;
    long line = 0;
    long elements = 0;
};

// `names` must hold six entries in the order of DOF 1 to 6: "RY" in the displacement list gives 5.
// 0 means that the label is not in the list.
int label_dof(const std::string& label, const char* const* names) {
    for (int k = 0; k < 6; ++k) {
        if (label == names[k]) return k + 1;
    }
    return 0;
}

// A constraint, force or pressure card on one node or element, or on every number
// from `from` to `to` in steps of `step` that a node (an element) has: the range is
// taken once the whole file is read, as nodes and elements may follow it.
struct Conditions {
    std::string card;
    long line = 0;
    // For a single number `to` equals `from` and `ranged` stays false. A step of 0 never gets here
    // from a card, because the expansion divides by it.
    long from = 0, to = 0, step = 1;
    bool ranged = false;
    bool pressure = false;
    // 2 for a DND card and 1 otherwise; a pressure does not pass it on.
    int kind = 0;           // of a ForeignLoad
    std::vector<int> dofs;  // foreign DOF 1 to 6
    double value = 0.0;
    // Set from a PEL card only; the other cards have a label in that field.
    int face = 0;
};

// Cards that change the loads, supports or the model itself and that the program's
// files cannot carry: a file holding one is refused with the card and its line, as
// the model without it would not be the file's.
struct Unread {
    const char* card;
    const char* german;
    const char* english;
};
// The name must match in full, after conversion to capitals. ACEL has one exception: a card whose
// values are all zero or blank is let through.
const Unread unread_cards[] = {
    {"ACEL", "die Beschleunigung (das Eigengewicht) wird nicht uebernommen",
     "the acceleration (the model's weight) is not carried"},
    {"OMEGA", "die Drehung wird nicht uebernommen", "the rotation is not carried"},
    {"CPDOF", "gekoppelte Freiheitsgrade werden nicht uebernommen", "coupled degrees of freedom are not carried"},
    {"TEMP", "Temperaturen werden nicht uebernommen", "temperatures are not carried"},
    {"NTND", "Temperaturen werden nicht uebernommen", "temperatures are not carried"},
    {"DCR", "Lager auf Kurven werden nicht uebernommen", "displacements on curves are not carried"},
    {"DPT", "Lager auf Punkten werden nicht uebernommen", "displacements on points are not carried"},
    {"DSF", "Lager auf Flaechen werden nicht uebernommen", "displacements on surfaces are not carried"},
    {"FCR", "Kraefte auf Kurven werden nicht uebernommen", "forces on curves are not carried"},
    {"FPT", "Kraefte auf Punkten werden nicht uebernommen", "forces on points are not carried"},
    {"FSF", "Kraefte auf Flaechen werden nicht uebernommen", "forces on surfaces are not carried"},
    {"PCR", "Druecke auf Kurven werden nicht uebernommen", "pressures on curves are not carried"},
    {"PSF", "Druecke auf Flaechen werden nicht uebernommen", "pressures on surfaces are not carried"},
};

// Material values that make a material other than the isotropic one of EX and NUXY.
const char* const anisotropic_keys[] = {"EY", "EZ", "NUYZ", "NUXZ", "GXY", "GYZ", "GXZ"};

// Collected over the MPROP cards of one set, as EX, NUXY and the other values may stand on
// different cards in any order.
struct GroupMaterial {
    // Without an EX the set gets no entry in the model's materials.
    bool young_given = false;
    double young = 0.0;
    double poisson = 0.0;
    // The first value of another material law, with its card's line.
    std::string other_key;
    double other_value = 0.0;
    long other_line = 0;
};

// Whether `value` of `key` is what the isotropic material of `young` and `poisson` has.
bool isotropic_value(const std::string& key, double value, double young, double poisson) {
    // The tolerance is relative: 80000.00005 passes for 80000, as the difference of 0.00005 is
    // below 0.00008. Two zeros count as equal.
    const auto same = [](double a, double b) {
        return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
    };
    if (key == "EY" || key == "EZ") return same(value, young);
    if (key == "NUYZ" || key == "NUXZ") return same(value, poisson);
    // The shear moduli are left over here. EX 200000 and NUXY 0.25 give 200000 / 2.5 = 80000.
    return same(value, young / (2.0 * (1.0 + poisson)));
}

}  // namespace

void read_cosmos_text(std::string_view text, ForeignModel& model) {
    std::unordered_map<long, Group> groups;
    std::unordered_map<long, GroupMaterial> group_materials;
    std::vector<Conditions> conditions;
    // The element's group already tells a plane quad from a shell quad here.
    model.quads_may_be_plane = false;
    std::vector<std::string_view> f;
    std::vector<long> nodes;
    std::size_t pos = 0;
    long line_number = 0;
    // Per group that elements name before it is defined: the first such element, its
    // line, and how many do.
    struct Undefined {
        std::string element;
        long line = 0;
        long count = 0;
    };
    std::map<long, Undefined> undefined_groups;
    // What refuses the file, by the line that says it.
    std::vector<std::pair<long, std::string>> refused;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // The last line may lack its newline; pos then ends up past the text and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so the messages name the line an
        // editor shows.
        ++line_number;
        if (line.empty() || line[0] == '$' || line[0] == '#' || line.substr(0, 2) == "C*") continue;
        f.clear();
        // Empty fields are kept, because the cards go by position: "ND,1,,2" gives four fields,
        // the third of them empty. There is always a field 0.
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            f.push_back(
                trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        const std::string name = upper(f[0]);
        const std::string at = std::to_string(line_number);
        // This only notes the message. The branch itself has to leave the card with continue where
        // nothing of it may be used.
        const auto refuse = [&](const std::string& german, const std::string& english) {
            refused.emplace_back(
                line_number, name + ", Zeile " + at + ": " + german + " / " + name + ", line " + at + ": " + english);
        };
        // A card of the model that cannot be read leaves a node, an element, a material
        // or a condition out: it refuses the file as well.
        const auto fault = [&](const char* what) {
            // A fault goes into two lists: here in short form with field 1 of the card, and
            // through refuse with its line.
            model.faults.push_back(name + " " + std::string(f.size() > 1 ? f[1] : "") + ": " + what);
            refuse("Karte nicht lesbar", std::string("the card cannot be read (") + what + ")");
        };
        // These three helpers check the field count first, so a short card gives false instead of
        // reading past the end.
        const auto real = [&](std::size_t k, double& v) { return k < f.size() && parse_nastran_real(f[k], v); };
        const auto whole = [&](std::size_t k, long& v) { return k < f.size() && integer(f[k], v); };
        const auto given = [&](std::size_t k) { return k < f.size() && !f[k].empty(); };
        long id = 0;
        if (name == "ND") {
            double p[3] = {0, 0, 0};
            if (!whole(1, id) || id < 1 || !real(2, p[0]) || !real(3, p[1])) {
                fault("no node number or coordinates");
                continue;
            }
            // Z may be left out: without field 4 it stays 0.
            real(4, p[2]);
            model.node_id.push_back(id);
            model.x.push_back(p[0]);
            model.y.push_back(p[1]);
            model.z.push_back(p[2]);
        } else if (name == "EGROUP") {
            if (!whole(1, id) || f.size() < 3) {
                fault("no group number or element name");
                continue;
            }
            const std::string kind = upper(f[2]);
            Group g;
            if (kind == "TETRA4" || kind == "TETRA10") {
                g.kind = GroupKind::tetra;
            } else if (kind == "SOLID") {
                g.kind = GroupKind::hexa;
            } else if (kind == "PLANE2D") {
                g.kind = GroupKind::plane;
            } else if (kind == "SHELL3" || kind == "SHELL4" || kind == "SHELL6" || kind == "SHELL8") {
                g.kind = GroupKind::shell;
            } else {
                // Its elements are counted and named once, should the file have any.
                g.kind = GroupKind::unread;
                g.name = kind;
                g.line = line_number;
                // Remembered instead of refused, since a group that no element uses takes nothing
                // from the model. The refusal follows after the loop if elements were counted.
                groups[id] = g;
                ++model.unknown_cards["EGROUP " + kind];
                continue;
            }
            // A second EGROUP with the same number holds for the elements after it; those already
            // read keep the shape they got.
            groups[id] = g;
        } else if (name == "EL") {
            long group = 0, count = 0;
            // The group first: elements of a group not read are counted whatever their nodes.
            const auto g = whole(3, group) ? groups.find(group) : groups.end();
            if (g != groups.end() && g->second.kind == GroupKind::unread) {
                ++g->second.elements;
                continue;
            }
            // Fields 1, 3 and 4 are number, group and node count, and the nodes start at field 5,
            // so a 4-node element needs at least 9 fields. The count is bounded before it is used
            // for the size comparison and for the node list.
            if (!whole(1, id) || id < 1 || !whole(3, group) || !whole(4, count) || count < 3 || count > 20 ||
                f.size() < static_cast<std::size_t>(5 + count)) {
                fault("no element number, group or nodes");
                continue;
            }
            if (g == groups.end()) {
                Undefined& u = undefined_groups[group];
                // Only the first element leaves its name and line; the later ones are just
                // counted, so a missing group gives one message, however many elements name it.
                if (u.count++ == 0) {
                    u.element = std::string(f[1]);
                    u.line = line_number;
                }
                continue;
            }
            // The list is reused from card to card, so it is sized and cleared first. Once a node
            // fails, `ok` keeps the remaining fields from being read.
            nodes.assign(static_cast<std::size_t>(count), 0);
            bool ok = true;
            for (long k = 0; k < count; ++k)
                ok = ok && whole(5 + static_cast<std::size_t>(k), nodes[k]) && nodes[k] > 0;
            if (!ok) {
                fault("a node is no number");
                continue;
            }
            Shape shape = Shape::tetra;
            switch (g->second.kind) {
            case GroupKind::plane:
                // A count that fits neither shape also lands on the triangle; `ok` on the next
                // line then drops the element before the shape is used. So 6 nodes give a
                // triangle, 8 a quad, and 5 a fault.
                shape = count == 4 || count == 8 ? Shape::plane_quad : Shape::plane_tria;
                ok = count == 3 || count == 4 || count == 6 || count == 8;
                break;
            case GroupKind::shell:
                shape = count == 4 || count == 8 ? Shape::quad : Shape::tria;
                ok = count == 3 || count == 4 || count == 6 || count == 8;
                break;
            case GroupKind::hexa:
                shape = Shape::hexa;
                ok = count == 8 || count == 20;
                break;
            case GroupKind::tetra:
                shape = Shape::tetra;
                ok = count == 4 || count == 10;
                break;
            // Elements of such a group have left the loop further up; the case keeps the switch
            // complete.
            case GroupKind::unread: ok = false; break;
            }
            if (!ok) {
                fault("the element has not the node count of its group");
                continue;
            }
            model.add_element(id, shape, group, nodes.data(), static_cast<int>(count));
        } else if (name == "MPROP") {
            if (!whole(1, id)) {
                fault("no material set");
                continue;
            }
            GroupMaterial& m = group_materials[id];
            // A material of 0 stands for not yet set. MPROP and RCONST both fill it with their own
            // number, so the two cards may come in either order.
            if (model.properties[id].material == 0) model.properties[id].material = id;
            // From field 2 on, names and values alternate: "MPROP,1,EX,206000,NUXY,0.3" is read at
            // k = 2 and k = 4. A last name without a value is left alone.
            for (std::size_t k = 2; k + 1 < f.size(); k += 2) {
                const std::string key = upper(f[k]);
                double v = 0;
                if (!real(k + 1, v)) continue;
                if (key == "EX") {
                    m.young_given = true;
                    m.young = v;
                    // Written as a negation so that NaN is refused along with 0 and negative
                    // values. The remaining pairs of the card are still read.
                    if (!(v > 0.0)) refuse("EX muss groesser als 0 sein", "EX must be above 0");
                }
                if (key == "NUXY") m.poisson = v;
                for (const char* other : anisotropic_keys) {
                    // It cannot be judged yet, as EX or NUXY may still follow; the comparison
                    // comes after the loop.
                    if (key == other && m.other_key.empty()) {
                        m.other_key = key;
                        m.other_value = v;
                        m.other_line = line_number;
                    }
                }
            }
        } else if (name == "RCONST") {
            double t = 0;
            // The thickness is field 5; fields 2 to 4 are not looked at.
            if (!whole(1, id) || !real(5, t)) {
                fault("no group or thickness");
                continue;
            }
            ForeignProperty& p = model.properties[id];
            p.thickness = t;
            if (p.material == 0) p.material = id;
        } else if (name == "DND" || name == "FND" || name == "PEL") {
            static const char* const displacement[6] = {"UX", "UY", "UZ", "RX", "RY", "RZ"};
            static const char* const force[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
            Conditions c;
            c.card = name;
            c.line = line_number;
            c.pressure = name == "PEL";
            c.kind = name == "DND" ? 2 : 1;
            long face = 0;
            if (c.pressure) {
                // Field 2 is the face number on a PEL card but a label on DND and FND, which is
                // why the two forms are checked apart.
                if (!whole(1, c.from) || !whole(2, face) || !real(3, c.value)) {
                    fault("no element, face or pressure");
                    continue;
                }
                c.face = static_cast<int>(face);
            } else {
                if (!whole(1, c.from) || f.size() < 3 || !real(3, c.value)) {
                    fault("no node, label or value");
                    continue;
                }
            }
            // Fields 4 and 5 close a range: its last number and its step. Files write a
            // field they leave at its default as 0: a last number 0 is no range, a step
            // 0 the step 1.
            long last = 0;
            c.to = c.from;
            if (given(4) || given(5)) {
                // A step without a last number is refused, as are a negative step and an end below
                // the start. "DND,5,UX,0,20,5" passes and stands for 5, 10, 15 and 20.
                if (!whole(4, last) || (given(5) && !whole(5, c.step)) || c.step < 0 || (last != 0 && last < c.from)) {
                    refuse("Bereich ohne gueltiges Ende oder ohne Schritt",
                           "a range without a valid last number or step");
                    continue;
                }
                // The expansion takes a remainder by the step, so a 0 must not stay.
                if (c.step == 0) c.step = 1;
                if (last != 0) c.to = last;
                // A range that ends where it starts is treated as a single number.
                c.ranged = c.to != c.from;
            }
            // A constraint or force takes the labels behind its range with the same value.
            std::vector<std::string> labels;
            if (!c.pressure) labels.push_back(upper(f[2]));
            bool unread_field = false;
            for (std::size_t k = 6; k < f.size(); ++k) {
                // It is the text "0" that counts as a default here; "0.0" is taken as a label.
                if (f[k].empty() || f[k] == "0") continue;
                if (c.pressure) unread_field = true;
                labels.push_back(upper(f[k]));
            }
            if (unread_field) {
                refuse("Felder nach dem Schritt werden nicht gelesen", "fields after the step are not read");
                continue;
            }
            bool labelled = true;
            for (const std::string& label : labels) {
                // AL stands for all six degrees of freedom, so "DND,7,AL,0" holds node 7 in DOF 1
                // to 6. On a force card it is an unknown label.
                if (name == "DND" && label == "AL") {
                    for (int d = 1; d <= 6; ++d) c.dofs.push_back(d);
                    continue;
                }
                const int dof = label_dof(label, name == "DND" ? displacement : force);
                // One unknown label drops the whole card, so the 0 stored for it on the next line
                // never reaches the model's loads.
                labelled = labelled && dof != 0;
                c.dofs.push_back(dof);
            }
            if (!labelled) {
                fault("an unknown label");
                continue;
            }
            conditions.push_back(std::move(c));
        } else if (name == "ACTSET") {
            // A local coordinate system made active places the nodes that follow in it.
            long system = 0;
            // System 0 passes and is counted below among the unknown cards. A system number that
            // cannot be read is refused like a local one, because the position of the following
            // nodes would be uncertain.
            if (f.size() > 2 && upper(f[1]) == "CS" && (!whole(2, system) || system != 0)) {
                refuse("Knoten in einem lokalen Koordinatensystem werden nicht gelesen",
                       "nodes in a local coordinate system are not read");
                continue;
            }
            ++model.unknown_cards[name];
            continue;
        } else {
            const Unread* unread = nullptr;
            for (const Unread& u : unread_cards)
                if (name == u.card) unread = &u;
            if (unread == nullptr) {
                // Such a card is counted by its name and does not refuse the file.
                ++model.unknown_cards[name];
                continue;
            }
            // An acceleration of nothing changes nothing.
            bool nothing = name == "ACEL" && f.size() > 1;
            // Stops at the first field with a value: "ACEL,0,0,0" passes, "ACEL,0,0,-9.81" is
            // refused. An ACEL without fields is refused too, as it does not say that it is zero.
            for (std::size_t k = 1; k < f.size() && nothing; ++k) {
                double v = 0;
                nothing = f[k].empty() || (real(k, v) && v == 0.0);
            }
            if (!nothing) refuse(unread->german, unread->english);
        }
        // Reached by cards that were read and by those of the refused table; cards with a fault,
        // unknown cards and elements without a usable group have left by continue.
        ++model.known_cards;
    }

    for (const auto& [group, u] : undefined_groups) {
        const std::string at = std::to_string(u.line), number = std::to_string(group), count = std::to_string(u.count);
        refused.emplace_back(u.line,
                             "EL " + u.element + ", Zeile " + at + ": Gruppe " + number +
                                 " ist vor dem Element nicht definiert (" + count + " Elemente) / EL " + u.element +
                                 ", line " + at + ": group " + number + " is not defined before it (" + count +
                                 " elements)");
    }
    // The order of this map is arbitrary, which does no harm because the messages are sorted by
    // line below.
    for (const auto& [id, g] : groups) {
        if (g.kind != GroupKind::unread || g.elements == 0) continue;
        const std::string at = std::to_string(g.line), count = std::to_string(g.elements),
                          card = "EGROUP " + std::to_string(id) + " " + g.name;
        refused.emplace_back(g.line,
                             card + ", Zeile " + at + ": " + count + " Elemente dieser Art werden nicht gelesen / " +
                                 card + ", line " + at + ": " + count + " elements of this kind are not read");
    }
    for (const auto& [id, m] : group_materials) {
        if (m.young_given) model.materials[id] = {m.young, m.poisson};
        // EX and NUXY now have their final values: GXY 80000 beside EX 200000 and NUXY 0.25 is
        // accepted, 70000 is refused.
        if (!m.other_key.empty() && !isotropic_value(m.other_key, m.other_value, m.young, m.poisson)) {
            const std::string at = std::to_string(m.other_line), card = "MPROP " + std::to_string(id);
            refused.emplace_back(m.other_line,
                                 card + ", Zeile " + at + ": " + m.other_key +
                                     " macht das Material anisotrop, das wird nicht uebernommen / " + card + ", line " +
                                     at + ": " + m.other_key + " makes the material anisotropic, which is not carried");
        }
    }

    // Ranges take the numbers a node (an element) has, in their order.
    std::vector<long> node_ids, element_ids;
    // The search by lower_bound needs ascending order. Duplicates go so that a number given twice
    // does not receive a ranged load twice.
    const auto sorted = [](std::vector<long>& ids) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    };
    for (const Conditions& c : conditions) {
        if (!c.ranged) continue;
        // Built at the first range that needs it; a file without ranges is spared the copying and
        // sorting.
        if (c.pressure && element_ids.empty()) {
            for (std::size_t e = 0; e < model.element_total(); ++e) element_ids.push_back(model.element_id[e]);
            sorted(element_ids);
        }
        if (!c.pressure && node_ids.empty()) {
            node_ids = model.node_id;
            sorted(node_ids);
        }
    }
    for (const Conditions& c : conditions) {
        const auto take = [&](long number) {
            if (c.pressure) {
                model.pressures.push_back({number, c.value, 0, 0, c.face});
                return;
            }
            // One entry for each degree of freedom of the card; the last value marks loads that
            // came from a range.
            for (int dof : c.dofs) model.loads.push_back({number, dof, c.kind, c.value, c.ranged});
        };
        // A single number is passed on without a look at whether the model has it; only ranges are
        // matched against the numbers present.
        if (!c.ranged) {
            take(c.from);
            continue;
        }
        const std::vector<long>& ids = c.pressure ? element_ids : node_ids;
        long taken = 0;
        for (auto it = std::lower_bound(ids.begin(), ids.end(), c.from); it != ids.end() && *it <= c.to; ++it) {
            // The step counts from the range's first number, not from entry to entry: 10 to 30 in
            // steps of 10 with nodes 10, 15 and 20 takes 10 and 20.
            if ((*it - c.from) % c.step != 0) continue;
            take(*it);
            ++taken;
        }
        // Without this refusal a range that meets nothing would drop its load or support silently.
        if (taken == 0) {
            const std::string at = std::to_string(c.line), span = std::to_string(c.from) + " - " + std::to_string(c.to);
            const char* what_de = c.pressure ? "kein Element" : "kein Knoten";
            const char* what_en = c.pressure ? "no element" : "no node";
            refused.emplace_back(c.line,
                                 c.card + ", Zeile " + at + ": " + what_de + " im Bereich " + span + " / " + c.card +
                                     ", line " + at + ": " + what_en + " in the range " + span);
        }
    }
    std::stable_sort(refused.begin(), refused.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& r : refused) model.refused_lines.push_back(std::move(r.second));
}

// False means that the file was turned away or could not be opened. Trouble with its content still
// returns true and stands in the model's refused_lines and faults.
bool read_cosmos_file(const std::string& path, ForeignModel& model) {
    if (!platform::input_file_refusal(path).empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Read as a whole because the fields are views into this text while the cards are taken apart;
    // it has to live until read_cosmos_text returns.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    read_cosmos_text(text, model);
    return true;
}

}  // namespace vykg
