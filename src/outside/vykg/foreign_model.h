// A finite-element model as NASTRAN and COSMOS files describe it, before it becomes
// the program's structure, constraints and surface-load files: grid points under
// their own numbers, elements by shape with their property, properties, materials,
// constraints, nodal forces and pressures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vykg {

// Reserves room for `count` entries and asks the kernel to back the untouched part
// with huge pages where it can: a model of a million elements otherwise spends a
// good part of its conversion in page faults.
void advise_huge_pages(const void* data, std::size_t bytes);
template <typename Vector>
void reserve_large(Vector& v, std::size_t count)
{
    v.reserve(count);
    advise_huge_pages(v.data(), v.capacity() * sizeof(typename Vector::value_type));
}

// The element shapes both formats name. The node lists keep the foreign order:
// corners first, then the mid-side nodes in the NASTRAN order of the card.
// plane_quad and plane_tria are plane elements that a file leaves to the user to
// read as plane-stress or ring elements; quad and tria may be plane-stress
// elements, plates or shells.
enum class Shape : std::uint8_t { tetra, hexa, penta, quad, tria, quadx, triax, plane_quad, plane_tria };

struct ForeignProperty {
    long material = 0;
    double thickness = 0.0;  // 0: none given
};

struct ForeignMaterial {
    double young = 0.0;
    double poisson = 0.0;
};

// A prescribed displacement (kind 2) or a force or moment (kind 1) on one degree of
// freedom of a grid point, DOF 1 to 6 in the foreign numbering.
struct ForeignLoad {
    long node = 0;
    int dof = 0;
    int kind = 0;
    double value = 0.0;
    // From a "THRU" range, which may span numbers no grid point has.
    bool from_range = false;
};

// A pressure on one element. `face_node_a` and `face_node_b` pick the face of a
// solid: a corner on it and the opposite corner of a quadrilateral face (hexahedra,
// wedges), or the corner off the face (tetrahedra); both 0 load the whole element
// (plates and shells). `face_number` > 0 names the face by its number instead.
struct ForeignPressure {
    long element = 0;
    double value = 0.0;
    long face_node_a = 0;
    long face_node_b = 0;
    int face_number = 0;
};

struct ForeignModel {
    // Grid points: ids and coordinates in file order.
    std::vector<long> node_id;
    std::vector<double> x, y, z;

    // Elements in file order; element i's nodes are nodes[start[i] .. start[i + 1]).
    std::vector<long> element_id;
    std::vector<Shape> element_shape;
    std::vector<long> element_property;
    std::vector<std::uint32_t> element_start{0};
    std::vector<std::int32_t> element_nodes;  // grid numbers below 2^31, as both formats allow

    std::unordered_map<long, ForeignProperty> properties;
    std::unordered_map<long, ForeignMaterial> materials;
    std::vector<ForeignLoad> loads;
    std::vector<ForeignPressure> pressures;

    // NASTRAN leaves it to the user whether CQUAD and CTRIA cards are plane-stress
    // elements, plates or shells; a COSMOS shell group is never plane.
    bool quads_may_be_plane = true;

    // Cards read and used, and the names of those not known, with their counts.
    long known_cards = 0;
    std::map<std::string, long> unknown_cards;
    // Cards that were known but could not be read: one text each, for the log.
    std::vector<std::string> faults;

    std::size_t element_total() const { return element_id.size(); }
    int node_count_of(std::size_t e) const { return static_cast<int>(element_start[e + 1] - element_start[e]); }
    void add_element(long id, Shape shape, long property, const long* nodes, int count) {
        element_id.push_back(id);
        element_shape.push_back(shape);
        element_property.push_back(property);
        for (int k = 0; k < count; ++k) element_nodes.push_back(static_cast<std::int32_t>(nodes[k]));
        element_start.push_back(static_cast<std::uint32_t>(element_nodes.size()));
    }
};

}  // namespace vykg
