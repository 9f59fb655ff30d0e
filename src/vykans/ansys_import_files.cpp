#include "vykans/ansys_import_files.h"

#include "formats/constraints_file.h"
#include "formats/element_orders.h"
#include "formats/element_types.h"
#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/project_file_names.h"
#include "formats/structure_file.h"
#include "formats/surface_loads_file.h"
#include "platform/atomic_file.h"

#include <cerrno>
#include "platform/file_commands.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vykans {

std::int32_t g_write_errors = 0;

namespace {

void count_write_errors(std::int32_t n) {
    g_write_errors = g_write_errors > INT32_MAX - n ? INT32_MAX : g_write_errors + n;
}

// The file and the system's reason (errno at the call: ENOSPC on a full disk). The
// file that stood under the name stays as it was.
int output_file_error(const std::string& name, std::FILE* console) {
    const std::string reason = error_reason(errno);
    std::fprintf(console, "\nFile error: Error while opening output file %s (%s).\n", name.c_str(), reason.c_str());
    return ansys_output_file_error;
}

enum class Conversion { tetrahedron10, tetrahedron4, not_converted, nodes_missing, node_undefined };

// The position of each number among the entries of a list, from 1: the first entry
// that carries it; 0 for a number no entry carries. Held in an array by number where
// the numbers are dense (as a mesh's are), else in a hash table.
class NumberPositions {
public:
    template <class Entries>
    explicit NumberPositions(const Entries& entries) {
        long long low = 0, high = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const long long n = entries[i].number;
            low = i == 0 ? n : std::min(low, n);
            high = i == 0 ? n : std::max(high, n);
        }
        const bool dense =
            !entries.empty() && low >= 0 && static_cast<unsigned long long>(high) <= 4ULL * entries.size() + 1000000ULL;
        if (dense) {
            dense_.assign(static_cast<std::size_t>(high) + 1, 0);
        } else {
            hashed_.reserve(entries.size());
        }
        std::int32_t position = 0;
        for (const auto& entry : entries) {
            ++position;
            if (dense) {
                std::int32_t& slot = dense_[static_cast<std::size_t>(entry.number)];
                if (slot == 0) slot = position;
            } else {
                hashed_.emplace(entry.number, position);
            }
        }
    }
    std::int32_t operator()(std::int32_t number) const {
        if (!dense_.empty()) {
            return number >= 0 && static_cast<std::size_t>(number) < dense_.size()
                ? dense_[static_cast<std::size_t>(number)]
                : 0;
        }
        const auto it = hashed_.find(number);
        return it == hashed_.end() ? 0 : it->second;
    }

private:
    platform::LargeVector<std::int32_t> dense_;
    std::unordered_map<std::int32_t, std::int32_t> hashed_;
};

// Per element type of the model (its ET line), whether imports bring it in as a
// tetrahedron: the ET line names ANSYS's element by its number ("92" for SOLID92).
std::vector<bool> tetrahedral_types(const AnsysModel& model) {
    std::vector<bool> taken;
    for (const AnsysElementType& type : model.element_types)
        taken.push_back(is_imported_as("SOLID" + type.name, element_type::tetrahedron10));
    return taken;
}

// Whether and how an element becomes a tetrahedron of the structure file.
Conversion conversion_of(const AnsysModel& model, const std::vector<bool>& tetrahedral, const AnsysElement& element,
                         const NumberPositions& nodes) {
    if (element.type == no_entry) return Conversion::not_converted;
    if (!tetrahedral[static_cast<std::size_t>(element.type)]) return Conversion::not_converted;
    int needed = 0;
    Conversion kind = Conversion::not_converted;
    if (element.node_count == 10) {
        needed = 10;
        kind = Conversion::tetrahedron10;
    } else if (element.node_count == 4) {
        needed = 4;
        kind = Conversion::tetrahedron4;
    } else {
        return Conversion::not_converted;
    }
    // A node count can reach 10 or 4 with slots left open (a short EN line followed by
    // EMORE lines); such an element has no node line to write.
    const unsigned all = (1u << needed) - 1;
    if (element.stored < needed || (element.given & all) != all) return Conversion::nodes_missing;
    const std::int32_t* slots = &model.element_nodes[element.first];
    for (int s = 0; s < needed; ++s)
        if (nodes(slots[s]) == 0) return Conversion::node_undefined;
    return kind;
}

// Face node slots, corners first, then the mid-side nodes of the 10-node element.
constexpr int face_slots10[4][6] = {{1, 3, 2, 7, 6, 5}, {1, 2, 4, 5, 9, 8}, {2, 3, 4, 6, 10, 9}, {3, 1, 4, 7, 8, 10}};
constexpr int face_slots4[4][3] = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}};

int constraint_dof(const std::string& label) {
    static const char* const labels[] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
    for (int i = 0; i < 6; ++i)
        if (label == labels[i]) return i + 1;
    return 0;
}

int force_dof(const std::string& label) {
    static const char* const labels[] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
    for (int i = 0; i < 6; ++i)
        if (label == labels[i]) return i + 1;
    return 0;
}

// Ascending indexes into the model's elements. While they run 0, 1, 2 ... (every
// element converted, as in a mesh of tetrahedra) the list holds only their count: a
// list of a million would cost its fresh pages for nothing.
class AscendingIndexes {
public:
    void reserve(std::size_t most) { most_ = most; }
    void push_back(std::uint32_t index) {
        if (!listed_) {
            if (index == count_) {
                ++count_;
                return;
            }
            listed_ = true;
            list_.reserve(std::max<std::size_t>(most_, count_ + 1));
            for (std::uint32_t k = 0; k < count_; ++k) list_.push_back(k);
        }
        list_.push_back(index);
        ++count_;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::uint32_t operator[](std::size_t k) const { return listed_ ? list_[k] : static_cast<std::uint32_t>(k); }
    // The place of `index` among them from 1, 0 when it is not among them.
    std::int32_t place(std::size_t index) const {
        if (!listed_) return index < count_ ? static_cast<std::int32_t>(index + 1) : 0;
        const auto at = std::lower_bound(list_.begin(), list_.end(), static_cast<std::uint32_t>(index));
        return at != list_.end() && *at == index ? static_cast<std::int32_t>(at - list_.begin() + 1) : 0;
    }

private:
    std::size_t count_ = 0;
    std::size_t most_ = 0;
    bool listed_ = false;
    platform::LargeVector<std::uint32_t> list_;
};

// What is converted: the elements written, in read order (their position is their
// number in the structure file), and the positions of the nodes. At most four bytes
// per element written and per node number: a model of millions is held once, in the
// model itself.
struct Conversions {
    explicit Conversions(const AnsysModel& m) : model(m), nodes(m.nodes) {}
    const AnsysModel& model;
    AscendingIndexes written;  // indexes into the model's elements
    // The structure-file number of each node number (0: no node has it).
    NumberPositions nodes;

    const AnsysElement& element(std::uint32_t index) const { return model.elements[index]; }
    // Written elements are those of 4 or 10 nodes.
    static Conversion kind_of(const AnsysElement& e) {
        return e.node_count == 10 ? Conversion::tetrahedron10 : Conversion::tetrahedron4;
    }
    // The structure-file number of the element at `index`, 0 when it is not written.
    std::int32_t position(std::size_t index) const { return written.place(index); }
    std::int32_t node(std::int32_t number) const { return nodes(number); }
    // The structure-file number of slot `slot` (1 to 16) of an element written, whose
    // slots are all given.
    std::int32_t node_of(const AnsysElement& e, int slot) const {
        return node(model.element_nodes[e.first + static_cast<std::uint32_t>(slot - 1)]);
    }
};

Conversions plan_conversions(const AnsysModel& model, std::FILE* console) {
    Conversions c(model);
    // Elements left out are counted by their type (and node count), so that the
    // console names what the model lost.
    std::map<std::string, long> left_out;
    const std::vector<bool> tetrahedral = tetrahedral_types(model);
    c.written.reserve(model.elements.size());
    for (std::size_t i = 0; i < model.elements.size(); ++i) {
        const AnsysElement& e = model.elements[i];
        const Conversion kind = conversion_of(model, tetrahedral, e, c.nodes);
        if (kind == Conversion::not_converted) {
            const std::string type =
                e.type == no_entry ? std::string("?") : model.element_types[static_cast<std::size_t>(e.type)].name;
            ++left_out[type + " (" + std::to_string(e.node_count) + " nodes)"];
        }
        if (kind == Conversion::tetrahedron10 || kind == Conversion::tetrahedron4) {
            c.written.push_back(static_cast<std::uint32_t>(i));
        } else if (kind == Conversion::nodes_missing) {
            std::fprintf(console, "\nData error: Element %d lacks node numbers.\n", e.number);
            count_write_errors(1);
        } else if (kind == Conversion::node_undefined) {
            std::fprintf(console, "\nData error: Element %d refers to a node that is not defined.\n", e.number);
            count_write_errors(1);
        }
    }
    for (const auto& [type, count] : left_out) {
        std::fprintf(console,
                     "\nData error: %ld element(s) of type %s cannot be converted; only type 92 with 4 or 10 "
                     "nodes is.\n",
                     count, type.c_str());
        count_write_errors(1);
    }
    return c;
}

// Written line by line into the file: a model of millions of elements is never
// held a second time, neither as arrays nor as text.
bool write_structure_file(const std::string& path, const AnsysModel& model, const AnsysLoads& loads,
                          const Conversions& c) {
    StructureHeader header;
    header.dimension = 3;
    header.node_count = static_cast<std::int32_t>(model.nodes.size());
    header.element_count = static_cast<std::int32_t>(c.written.size());
    header.dof_count = 3 * header.node_count;
    // The header's material-set count is the number of group lines that follow, as
    // every reader of the structure file takes it; the materials themselves reach the
    // solver through "vykmat.txt".
    header.material_set_count = 1;
    header.surface_load_flag = loads.face_loads.empty() ? 0 : 1;
    // Every line but the first has always been written with a line break in front.
    StructureLayout layout;
    layout.final_line_break = false;
    StructureFileWriter file;
    if (!file.open(path, header, std::nullopt, layout)) return false;
    std::int32_t position = 0;
    for (const AnsysNode& n : model.nodes) file.node(++position, 3, n.x, n.y, n.z);
    const std::vector<int>& order = structure_from_foreign(ForeignOrder::ansys, element_type::tetrahedron10);
    std::int32_t nodes[10];
    std::int32_t number = 0;
    for (std::size_t k = 0; k < c.written.size(); ++k) {
        const AnsysElement& e = c.element(c.written[k]);
        ++number;
        if (Conversions::kind_of(e) == Conversion::tetrahedron10) {
            for (int i = 0; i < 10; ++i) nodes[i] = c.node_of(e, order[static_cast<std::size_t>(i)] + 1);
            file.element(number, element_type::tetrahedron10, nodes, 10);
        } else {
            for (int i = 0; i < 4; ++i) nodes[i] = c.node_of(e, i + 1);
            file.element(number, element_type::tetrahedron4, nodes, 4);
        }
    }
    // One element group for the whole model, modulus and Poisson's ratio 0.
    MaterialSetLine group;
    group.fields = 6;
    group.first_element = 1;
    group.last_element = header.element_count;
    group.integration_order = 5;
    group.more = {0.0};
    file.material_set(group);
    return file.commit();
}

// The run lines of "vykmat.txt": maximal sequences of written elements with the same
// material. Elements without a material get no line; they are reported and counted.
MaterialAssignmentFile material_assignment_file(const AnsysModel& model, const Conversions& c, std::FILE* console) {
    MaterialAssignmentFile file;
    std::size_t first = 0;
    while (first < c.written.size()) {
        const EntryIndex material = c.element(c.written[first]).material;
        std::size_t last = first;
        while (last + 1 < c.written.size() && c.element(c.written[last + 1]).material == material) ++last;
        const std::int32_t from = static_cast<std::int32_t>(first + 1);
        const std::int32_t to = static_cast<std::int32_t>(last + 1);
        if (material == no_entry) {
            std::fprintf(console, "\nData error: Elements %d to %d have no material.\n",
                         c.element(c.written[first]).number, c.element(c.written[last]).number);
            count_write_errors(1);
        } else {
            const std::int32_t number = model.materials[static_cast<std::size_t>(material)].number;
            file.lines.push_back(
                {std::to_string(from), std::to_string(to), "5", "1", "0", "mat" + std::to_string(number) + ".csv"});
        }
        first = last + 1;
    }
    // Every run line but the last is echoed, without a line break.
    for (std::size_t i = 0; i + 1 < file.lines.size(); ++i) {
        const MaterialAssignmentLine& l = file.lines[i];
        std::fprintf(console, "%s %s %s %s %s %s", l.first_element.c_str(), l.last_element.c_str(),
                     l.integration_order.c_str(), l.part.c_str(), l.law.c_str(), l.material_file.c_str());
    }
    return file;
}

// Values in shortest round-trip form: a density of 7.85e-9 t/mm^3 must not become 0.
MaterialFile material_file(const AnsysModel& model, const AnsysMaterial& material) {
    auto value = [&](EntryIndex property) {
        return property == no_entry ? std::string("0")
                                    : material_value_text(model.properties[static_cast<std::size_t>(property)].value);
    };
    MaterialFile file;
    file.young = value(material.ex);
    file.poisson = value(material.nuxy);
    file.density = value(material.dens);
    file.conductivity = value(material.c);
    file.expansion = value(material.alpx);
    return file;
}

// Constraints and forces on a node without an N line get no line and are counted.
// Each DOF gets what ANSYS makes of the commands on it: a later D or F replaces an
// earlier one of its kind, and a D holds its DOF whatever F says (the support
// carries that force, as ANSYS computes it), which the console names once per DOF.
Constraints constraints_file(const AnsysLoads& loads, const Conversions& c, std::FILE* console) {
    const std::vector<AnsysNodeLoad>& d = loads.constraints;
    const std::vector<AnsysNodeLoad>& f = loads.forces;
    // ALL holds every degree of freedom of the node: the three translations of the
    // solid elements that are converted.
    const auto constraint_dofs = [](const AnsysNodeLoad& load, int* dofs) {
        if (load.label == "ALL") {
            for (int dof = 1; dof <= 3; ++dof) dofs[dof - 1] = dof;
            return 3;
        }
        dofs[0] = constraint_dof(load.label);
        return 1;
    };
    const auto key_of = [&c](const AnsysNodeLoad& load, int dof) {
        return static_cast<std::int64_t>(c.node(load.node)) * 8 + dof;
    };
    // The last D and the last F of each DOF, by their index in their list.
    std::unordered_map<std::int64_t, std::size_t> last_constraint, last_force;
    for (std::size_t k = 0; k < d.size(); ++k) {
        int dofs[3];
        const int count = constraint_dofs(d[k], dofs);
        for (int n = 0; n < count; ++n) last_constraint[key_of(d[k], dofs[n])] = k;
    }
    for (std::size_t k = 0; k < f.size(); ++k) last_force[key_of(f[k], force_dof(f[k].label))] = k;

    Constraints file;
    file.blocks.emplace_back();
    std::vector<ConstraintLine>& lines = file.blocks.back().lines;
    // At most three lines a constraint (ALL) and one a force: grown by doubling, the
    // copies of a model's tens of thousands of lines would fault in fresh pages each.
    lines.reserve(3 * d.size() + f.size());
    auto write = [&](const AnsysNodeLoad& load, int dof, int kind) {
        if (dof == 0) {
            std::fprintf(console, "\nData error: line %ld: %s,%d,%s cannot be converted; the labels are %s.\n",
                         load.line, kind == 1 ? "F" : "D", load.node, load.label.c_str(),
                         kind == 1 ? "FX, FY, FZ, MX, MY and MZ" : "UX, UY, UZ, ROTX, ROTY, ROTZ and ALL");
            count_write_errors(1);
            return;
        }
        const std::int32_t node = c.node(load.node);
        if (node == 0) {
            std::fprintf(console, "\nData error: Load on node %d, which is not defined.\n", load.node);
            count_write_errors(1);
            return;
        }
        ConstraintLine line;
        line.node = node;
        line.dof = dof;
        line.kind = kind;
        line.value = load.value;
        lines.push_back(line);
    };
    auto write_constraint = [&](std::size_t k) {
        int dofs[3];
        const int count = constraint_dofs(d[k], dofs);
        for (int n = 0; n < count; ++n) {
            if (dofs[n] != 0 && c.node(d[k].node) != 0 && last_constraint[key_of(d[k], dofs[n])] != k) continue;
            write(d[k], dofs[n], 2);
        }
    };
    auto write_force = [&](std::size_t k) {
        const int dof = force_dof(f[k].label);
        if (dof != 0 && c.node(f[k].node) != 0) {
            const std::int64_t key = key_of(f[k], dof);
            if (last_force[key] != k) return;
            if (last_constraint.count(key) != 0) {
                static const char* const held_labels[] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
                std::fprintf(console,
                             "\nNote: line %ld: F,%d,%s acts on %s of node %d, which D holds: the support takes "
                             "the load.\n",
                             f[k].line, f[k].node, f[k].label.c_str(), held_labels[dof - 1], f[k].node);
                return;
            }
        }
        write(f[k], dof, 1);
    };
    // One merge step over both lists as read, the constraint first on equal nodes;
    // node numbers compare unsigned.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < d.size() && j < f.size()) {
        if (static_cast<std::uint32_t>(d[i].node) <= static_cast<std::uint32_t>(f[j].node))
            write_constraint(i++);
        else
            write_force(j++);
    }
    while (i < d.size()) write_constraint(i++);
    while (j < f.size()) write_force(j++);
    return file;
}

// Every face load is written as a pressure with its value, on the face's corner nodes
// (and mid-side nodes of the 10-node element). Face loads on elements that were not
// written get no line and are not counted.
SurfaceLoads surface_load_file(const AnsysLoads& loads, const Conversions& c) {
    SurfaceLoads file;
    file.blocks.emplace_back();
    std::vector<SurfaceLoadRow>& rows = file.blocks.back().rows;
    // The first element of each number (its index + 1): found by halving where the
    // numbers ascend, as a mesh's do, else from a table made for the purpose.
    const platform::LargeVector<AnsysElement>& elements = c.model.elements;
    const bool ascending =
        std::adjacent_find(elements.begin(), elements.end(), [](const AnsysElement& a, const AnsysElement& b) {
            return !(a.number < b.number);
        }) == elements.end();
    std::optional<NumberPositions> table;
    if (!ascending && !loads.face_loads.empty()) table.emplace(elements);
    const auto first_of_number = [&](std::int32_t number) -> std::int32_t {
        if (table) return (*table)(number);
        const auto at = std::lower_bound(elements.begin(), elements.end(), number,
                                         [](const AnsysElement& e, std::int32_t n) { return e.number < n; });
        return at != elements.end() && at->number == number ? static_cast<std::int32_t>(at - elements.begin() + 1) : 0;
    };
    for (const AnsysFaceLoad& load : loads.face_loads) {
        const std::int32_t first = first_of_number(load.element);
        if (first == 0) continue;
        const std::int32_t position = c.position(static_cast<std::size_t>(first - 1));
        if (position == 0) continue;
        const AnsysElement& e = c.model.elements[static_cast<std::size_t>(first - 1)];
        if (load.face < 1 || load.face > 4) {
            count_write_errors(1);
            continue;
        }
        const std::size_t face = static_cast<std::size_t>(load.face - 1);
        SurfaceLoadRow row;
        row.element = position;
        row.pressure = load.value;
        if (e.node_count == 10)
            for (int slot : face_slots10[face]) row.nodes.push_back(c.node_of(e, slot));
        else
            for (int slot : face_slots4[face]) row.nodes.push_back(c.node_of(e, slot));
        rows.push_back(std::move(row));
    }
    return file;
}

// The element types of the structure file, for the row layouts of "vyki5.txt".
SurfaceLoadModel surface_load_model(const AnsysModel& model, const Conversions& c) {
    SurfaceLoadModel m;
    m.element_count = static_cast<long>(c.written.size());
    m.node_count = static_cast<long>(model.nodes.size());
    m.element_type = [&c](long element) {
        return Conversions::kind_of(c.element(c.written[static_cast<std::size_t>(element - 1)])) ==
                Conversion::tetrahedron10
            ? element_type::tetrahedron10
            : element_type::tetrahedron4;
    };
    return m;
}

}  // namespace

int write_ansys_import_files(const AnsysModel& model, const AnsysLoads& loads, const std::string& folder,
                             std::FILE* console) {
    g_write_errors = 0;

    const Conversions c = plan_conversions(model, console);
    // Without an element there is no model: keep whatever the folder holds.
    if (c.written.empty()) {
        std::fprintf(console, "\nData error: No tetrahedron of element type 92 with 4 or 10 nodes found.\n");
        count_write_errors(1);
        return g_write_errors;
    }

    if (!write_structure_file(platform::in_folder(folder, file_name::structure), model, loads, c))
        return output_file_error(file_name::structure, console);
    if (!write_material_assignment_file(platform::in_folder(folder, file_name::material_assignment),
                                        material_assignment_file(model, c, console),
                                        MaterialAssignmentLayout::ansys_converter))
        return output_file_error(file_name::material_assignment, console);
    for (const AnsysMaterial& m : model.materials) {
        const std::string name = "mat" + std::to_string(m.number) + ".csv";
        if (!write_material_file(platform::in_folder(folder, name), material_file(model, m), MaterialFileEnding::none))
            return output_file_error(name, console);
    }
    if (!write_constraints(platform::in_folder(folder, file_name::constraints), constraints_file(loads, c, console),
                           ConstraintsLayout::ansys_converter))
        return output_file_error(file_name::constraints, console);
    if (loads.face_loads.empty()) {
        // A surface-load file of an earlier run must not outlive this conversion.
        std::remove(platform::in_folder(folder, file_name::surface_loads).c_str());
    } else if (!write_surface_loads(platform::in_folder(folder, file_name::surface_loads), surface_load_file(loads, c),
                                    surface_load_model(model, c), SurfaceLoadsLayout::ansys_converter)) {
        return output_file_error(file_name::surface_loads, console);
    }
    return g_write_errors;
}

}  // namespace vykans
