// What the ANSYS converter reads from a command file: the model (materials, material
// properties, element types, nodes, elements) and the loads (constraints, forces, face
// loads), each list in the order of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/large_vector.h"

namespace vykans {

// Index of a list entry; entries are referred to by index so that a reference stays
// valid while later appends grow the list. Four bytes: a model of millions of
// elements holds two per element.
using EntryIndex = std::int32_t;
constexpr EntryIndex no_entry = -1;

struct AnsysProperty {
    std::string label;
    std::int32_t material = 0;
    double value = 0.0;
};

// One material with the property lines that last set each of its five known labels
// (indexes into AnsysModel::properties, no_entry while none was read).
struct AnsysMaterial {
    std::int32_t number = 0;
    EntryIndex ex = no_entry;    // Young's modulus
    EntryIndex alpx = no_entry;  // coefficient of thermal expansion
    EntryIndex nuxy = no_entry;  // Poisson's ratio
    EntryIndex dens = no_entry;  // density
    EntryIndex c = no_entry;     // specific heat
};

struct AnsysElementType {
    std::int32_t number = 0;
    std::string name;  // as given on the ET line, e.g. "92"
};

struct AnsysNode {
    std::int32_t number = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

constexpr int ansys_node_slots = 16;

// Held in 24 bytes, its node numbers in AnsysModel::element_nodes: a command file of a
// million elements holds a million of them.
struct AnsysElement {
    std::int32_t number = 0;
    EntryIndex type = no_entry;      // index into AnsysModel::element_types
    EntryIndex material = no_entry;  // index into AnsysModel::materials
    // Node numbers given on the EN line and its EMORE lines, stored or not (held at
    // the largest 32-bit value).
    std::int32_t node_count = 0;
    // Slots 1 to `stored` live at element_nodes[first] on; the EN line fills 1 to 8,
    // EMORE 9 to 16. Bit n - 1 of `given` says that slot n holds a node number.
    std::uint32_t first = 0;
    std::uint16_t given = 0;
    std::uint8_t stored = 0;
};

struct AnsysNodeLoad {
    std::int32_t node = 0;
    std::string label;
    double value = 0.0;
    long line = 0;  // of the command file, for messages
};

struct AnsysFaceLoad {
    std::int32_t element = 0;
    std::int32_t face = 0;
    std::string label;
    double key = 0.0;
    double value = 0.0;
    long line = 0;  // of the command file, for messages
};

struct AnsysModel {
    std::vector<AnsysMaterial> materials;  // in the order their numbers first occur on MP lines
    std::vector<AnsysProperty> properties;
    std::vector<AnsysElementType> element_types;
    // The three lists that grow with the model lie on huge pages (see large_vector.h).
    platform::LargeVector<AnsysNode> nodes;
    platform::LargeVector<AnsysElement> elements;
    platform::LargeVector<std::int32_t> element_nodes;  // the slots of the elements, one after the other

    // Slot n (1 to 16) of an element: its node number, or nothing when none was given.
    std::optional<std::int32_t> slot(const AnsysElement& e, int n) const {
        if (n < 1 || n > e.stored || !((e.given >> (n - 1)) & 1u)) return std::nullopt;
        return element_nodes[e.first + static_cast<std::uint32_t>(n - 1)];
    }
    // Gives the last element, just added and without slots, slots 1 to `count` (at
    // most 16) at once: the nodes of an element line.
    void set_first_slots(const std::int32_t* nodes, int count) {
        AnsysElement& e = elements.back();
        // One at a time: the room is reserved, and an insert of a range costs a call
        // and more checks than the few numbers of an element.
        for (int k = 0; k < count; ++k) element_nodes.push_back(nodes[k]);
        e.stored = static_cast<std::uint8_t>(count);
        e.given = static_cast<std::uint16_t>((1u << count) - 1);
    }
    // Gives slot n (1 to 16) of the last element, whose slots end element_nodes.
    void set_last_slot(int n, std::int32_t node) {
        AnsysElement& e = elements.back();
        while (e.stored < n) {
            element_nodes.push_back(0);
            ++e.stored;
        }
        element_nodes[e.first + static_cast<std::uint32_t>(n - 1)] = node;
        e.given = static_cast<std::uint16_t>(e.given | (1u << (n - 1)));
    }
};

// The acceleration of the reference frame of the last ACEL line (ANSYS's sign: the
// weight of the model acts against it).
struct AnsysAcceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    long line = 0;
};

struct AnsysLoads {
    std::vector<AnsysNodeLoad> constraints;  // D lines, one per node and label
    std::vector<AnsysNodeLoad> forces;       // F lines, one per node
    std::vector<AnsysFaceLoad> face_loads;   // SFE lines
    // SF lines: a pressure on a node, one per node; the faces whose nodes all carry
    // one are loaded.
    std::vector<AnsysNodeLoad> node_pressures;
    std::optional<AnsysAcceleration> acceleration;  // ACEL
    // The command file as named on the command line, for messages that name a line.
    std::string source;
};

AnsysModel* new_ansys_model();
AnsysLoads* new_ansys_loads();
void free_ansys_model(AnsysModel* model);
void free_ansys_loads(AnsysLoads* loads);

// Appends; a missing container or record changes nothing.
void add_material_property(AnsysModel* model, const AnsysProperty* property);
void add_element_type(AnsysModel* model, const AnsysElementType* type);
void add_node(AnsysModel* model, const AnsysNode* node);
// An element is added before its slots are given (set_last_slot): it takes no slot yet.
void add_element(AnsysModel* model, const AnsysElement* element);
void add_constraint(AnsysLoads* loads, const AnsysNodeLoad* constraint);
void add_force(AnsysLoads* loads, const AnsysNodeLoad* force);
void add_face_load(AnsysLoads* loads, const AnsysFaceLoad* face_load);

// The first entry with the number, searched from the front; nullptr when there is none.
const AnsysMaterial* find_material(const AnsysModel& model, std::int32_t number);
const AnsysElementType* find_element_type(const AnsysModel& model, std::int32_t number);
const AnsysElement* find_element(const AnsysModel& model, std::int32_t number);

}  // namespace vykans
