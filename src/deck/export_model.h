// The model as the export converter holds it: limits, structure header, node,
// element and material-set arrays, the first block of constraints and surface
// loads, and the degree-of-freedom table into which forces and prescribed
// displacements are gathered. Every array is indexed from 1; entry 0 is unused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/element_types.h"
#include "formats/structure_file.h"

namespace vykaexp {

// A zero-filled array of fixed length, allocated once. It sits on calloc so that
// large limits cost no memory until entries are used.
template <typename T>
class ZeroArray {
public:
    bool allocate(std::size_t count) {
        data_.reset(static_cast<T*>(std::calloc(count, sizeof(T))));
        size_ = data_ ? count : 0;
        return data_ != nullptr;
    }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::size_t size() const { return size_; }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T[], Free> data_;
    std::size_t size_ = 0;
};

// The six limits of the COMMON block of "vyk.dyn" that size the arrays.
struct ExportLimits {
    int32_t maxkoi = 0;  // connectivity entries
    int32_t maxk = 0;    // nodes
    int32_t maxe = 0;    // elements
    int32_t maxnfg = 0;  // global degrees of freedom
    int32_t maxneg = 0;  // material-set lines
    int32_t maxpr = 0;   // surface loads
};

// The header of "vyki1.txt" is the one of the file-format library.
using ::StructureHeader;

// State of one global degree of freedom: bit 1 marks a given value, bit 2 a force.
enum DofState : uint8_t {
    dof_free = 0,
    dof_displacement = 1,
    dof_force = 3,
};

// The solid element types, which the exported deck expresses.
using element_type::hexahedron20;
using element_type::hexahedron8;
using element_type::tetrahedron10;
using element_type::tetrahedron4;

// The elastic material of elements in the deck.
struct DeckElasticity {
    double young = 0.0;
    double poisson = 0.0;
};

struct ExportModel {
    ExportLimits limits;
    StructureHeader header;

    ZeroArray<double> x, y, z;                            // per node
    ZeroArray<double> young, poisson, sixth_value;        // per material set
    ZeroArray<int32_t> connectivity;                      // structure-file node order
    ZeroArray<int32_t> dof_count, first_dof;              // per node
    ZeroArray<int32_t> connectivity_start, element_type;  // per element
    ZeroArray<int32_t> set_first, set_last, intord;       // per material set
    ZeroArray<double> set_values[6];                      // values 7 to 12 per material set

    int32_t load_count = 0;                                // surface loads of the first block
    ZeroArray<double> pressure, tangential1, tangential2;  // per surface load
    ZeroArray<int32_t> load_element;                       // per surface load
    ZeroArray<int32_t> face_nodes;                         // face nodes of all loads in turn
    ZeroArray<int32_t> face_node_start;                    // per surface load, 0 without face nodes

    // The integration order the window's solver computes the project with (NINTO), and
    // the file that gave it; -1 and nullptr when the folder gives none: each element
    // then takes the order of its group line (intord).
    int32_t solver_integration_order = -1;
    const char* integration_order_file = nullptr;

    std::vector<DeckElasticity> materials;  // the deck's materials, from 0
    std::vector<int32_t> element_material;  // per element from 1: index into materials
    std::string material_problem;           // why an element has none, else empty
    // The input a reader refused, by its bare name with the line and why, where the
    // reader named them; nothing otherwise.
    std::optional<FormatError> refused_input;

    ZeroArray<double> dof_value;   // per global DOF
    ZeroArray<uint8_t> dof_state;  // per global DOF, a DofState

    // Node k (1-based) of element e.
    int32_t element_node(int32_t e, int k) const { return connectivity[connectivity_start[e] + k - 1]; }
};

// Nodes on the element's node line in "vyki1.txt": the one element-type table.
using ::element_node_count;

}  // namespace vykaexp
