// A finite-element model as NASTRAN and COSMOS files describe it, before it becomes
// the program's structure, constraints and surface-load files: grid points under
// their own numbers, elements by shape with their property, properties, materials,
// constraints, nodal forces and pressures.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vykg {

// Reserves room for `count` entries and asks the kernel to back the untouched part
// with huge pages where it can: a model of a million elements otherwise spends a
// good part of its conversion in page faults.
void advise_huge_pages(const void* data, std::size_t bytes);
template <typename Vector>
void reserve_large(Vector& v, std::size_t count) {
    v.reserve(count);
    advise_huge_pages(v.data(), v.capacity() * sizeof(typename Vector::value_type));
}

// Faults in the pages of [data, data + bytes) for writing, on several threads
// side by side: the first touch of a page, which the kernel must clear, costs
// far more than the write itself, and it spreads over processors where a single
// thread filling an array would take every fault in turn. Small ranges are left
// to the faults.
void populate_large(const void* data, std::size_t bytes);

// Faults in the room of a reserved vector up to `count` entries.
template <typename Vector>
void prefault(Vector& v, std::size_t count) {
    count = std::min(count, v.capacity());
    if (count > v.size()) populate_large(v.data() + v.size(), (count - v.size()) * sizeof(typename Vector::value_type));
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
    // The NASTRAN set it belongs to, 0 for one that always holds (a grid point's
    // permanent constraints, a COSMOS file's conditions).
    long set = 0;
    // An enforced displacement (NASTRAN's SPCD): a load set gives it, and it
    // replaces the value of a support on the same DOF wherever that stands.
    bool enforced = false;
    // The file offset of the card that gave it, for a refusal to name its line.
    std::size_t offset = 0;
};

// A NASTRAN FORCE or MOMENT given in a coordinate system of the file: turned into
// loads along the basic axes once the whole file is read.
struct ForeignOrientedLoad {
    long node = 0;
    int first_dof = 1;  // 1 for a force, 4 for a moment
    long set = 0;
    long system = 0;
    double vector[3] = {0, 0, 0};
    std::size_t offset = 0;
};

// A rectangular, cylindrical or spherical NASTRAN coordinate system (CORD2R and
// CORD1R, CORD2C and CORD1C, CORD2S and CORD1S): by three points in the system
// `reference`, or by three grid points.
struct ForeignSystem {
    long id = 0;
    char type = 'R';  // 'R', 'C' or 'S'
    long reference = 0;
    bool by_grids = false;
    long grids[3] = {0, 0, 0};
    double points[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // A (origin), B (on z), C (in the xz plane)
    std::size_t offset = 0;
};

// A grid point whose position (CP) or displacements (CD) are given in a system.
struct ForeignGridSystems {
    long grid = 0;
    long position = 0;
    long displacement = 0;
    std::size_t offset = 0;
};

// A NASTRAN LOAD card: set `id` is `scale` times the sum of each set times its factor.
struct ForeignCombination {
    long id = 0;
    double scale = 1.0;
    std::vector<std::pair<double, long>> parts;
    std::size_t offset = 0;
};

// What the file says that the model cannot carry: the import is refused. `offset`
// is where the card stands in the file, `card` and `line` name it (line 0: not
// known); the reason in German and English.
struct ForeignRefusal {
    std::size_t offset = 0;
    std::string card;
    long line = 0;
    std::string german;
    std::string english;
};

// A NASTRAN card the project cannot carry and that changes the answer once it
// applies: a load or temperature of a set the case control selects (every set, in a
// file without one), a multi-point constraint of the selected set, and always a rigid
// element, a beam, spring or mass. The file is refused then, naming the card's line.
struct ForeignUncarried {
    enum class Applies { always, with_load_set, with_mpc_set, with_temperature_set };
    Applies applies = Applies::always;
    long set = 0;
    std::size_t offset = 0;
    const char* german = "";
    const char* english = "";
};

// A THRU range too long to spell out while the file is read: the numbers strictly
// between `from` and `to` that a grid point (an element, for a pressure) has become
// loads of `dofs` or pressures of `value` once the whole file is read.
struct ForeignRange {
    long from = 0;
    long to = 0;
    bool pressure = false;
    std::string dofs;
    double value = 0.0;
    long set = 0;
    std::size_t offset = 0;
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
    long set = 0;  // the NASTRAN load set, 0 for one that always holds
    // From a THRU range, whose numbers need not all be elements.
    bool from_range = false;
};

// Numbers of up to 64 bits, held as compactly as they allow: as a first number
// and a step of 0 or 1 while they run so (one property for every element,
// elements numbered on), else in 32 bits while every one fits. Element and
// property numbers mostly do, and a million of them would otherwise take 8 MB
// each, whose first touch costs more than reading them.
class NumberColumn {
public:
    using value_type = long;
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    long operator[](std::size_t i) const {
        if (held_ == Held::run) return run_at(i);
        return held_ == Held::narrow ? short_[i] : long_[i];
    }
    long back() const { return (*this)[count_ - 1]; }
    // Whether every number is the same.
    bool constant() const { return held_ == Held::run && (count_ <= 1 || step_ == 0); }
    void push_back(long v) {
        if (held_ == Held::run) {
            if (count_ == 0) {
                first_ = v;
                ++count_;
                return;
            }
            if (count_ == 1) step_ = first_ < LONG_MAX && v == first_ + 1 ? 1 : 0;
            if (v == run_at(count_)) {
                ++count_;
                return;
            }
            hold_each();
        }
        if (held_ == Held::narrow && v != static_cast<std::int32_t>(v)) widen();
        if (held_ == Held::narrow) {
            short_.push_back(static_cast<std::int32_t>(v));
        } else {
            long_.push_back(v);
        }
        ++count_;
    }
    void set_back(long v) {
        if (v == back()) return;
        if (held_ == Held::run && count_ > 1) hold_each();
        if (held_ == Held::run) {
            first_ = v;
            return;
        }
        if (held_ == Held::narrow && v != static_cast<std::int32_t>(v)) widen();
        if (held_ == Held::narrow) {
            short_.back() = static_cast<std::int32_t>(v);
        } else {
            long_.back() = v;
        }
    }
    void append(const NumberColumn& other) {
        // A run that goes on in the other's run is taken at once.
        if (held_ == Held::run && other.held_ == Held::run && other.count_ > 0) {
            if (count_ == 0) {
                first_ = other.first_;
                step_ = other.step_;
                count_ = other.count_;
                return;
            }
            const long step = count_ > 1 ? step_ : first_ < LONG_MAX && other.first_ == first_ + 1 ? 1 : 0;
            const long saved = step_;
            step_ = step;
            if (other.first_ == run_at(count_) && (other.count_ == 1 || other.step_ == step)) {
                count_ += other.count_;
                return;
            }
            step_ = saved;
        }
        for (std::size_t i = 0; i < other.size(); ++i) push_back(other[i]);
    }
    // Room for `count` numbers once they are held one by one.
    void reserve(std::size_t count) { reserved_ = std::max(reserved_, count); }
    // No numbers, the room kept.
    void clear() {
        held_ = Held::run;
        count_ = 0;
        first_ = step_ = 0;
        short_.clear();
        long_.clear();
    }
    // The numbers held one by one (null while they run): for faulting their room in.
    const void* data() const {
        if (held_ == Held::run) return nullptr;
        return held_ == Held::narrow ? static_cast<const void*>(short_.data()) : static_cast<const void*>(long_.data());
    }
    std::size_t capacity_bytes() const {
        if (held_ == Held::run) return 0;
        return held_ == Held::narrow ? short_.capacity() * sizeof(std::int32_t) : long_.capacity() * sizeof(long);
    }
    std::size_t entry_bytes() const { return held_ == Held::wide ? sizeof(long) : sizeof(std::int32_t); }

private:
    enum class Held { run, narrow, wide };
    // Number i of the run, counted without overflow (a run never reaches past the
    // largest number, as its numbers were given).
    long run_at(std::size_t i) const {
        return static_cast<long>(static_cast<unsigned long>(first_) +
                                 static_cast<unsigned long>(i) * static_cast<unsigned long>(step_));
    }
    // From a run to one number each, in 32 bits where they fit.
    void hold_each() {
        const long last = back();
        const bool narrow =
            count_ == 0 || (first_ == static_cast<std::int32_t>(first_) && last == static_cast<std::int32_t>(last));
        const std::size_t room = std::max(reserved_, count_ + 1);
        if (narrow) {
            short_.reserve(room);
            advise_huge_pages(short_.data(), short_.capacity() * sizeof(std::int32_t));
            for (std::size_t i = 0; i < count_; ++i) short_.push_back(static_cast<std::int32_t>(run_at(i)));
            held_ = Held::narrow;
        } else {
            long_.reserve(room);
            advise_huge_pages(long_.data(), long_.capacity() * sizeof(long));
            for (std::size_t i = 0; i < count_; ++i) long_.push_back(run_at(i));
            held_ = Held::wide;
        }
    }
    void widen() {
        long_.reserve(std::max({reserved_, short_.capacity(), short_.size() + 1}));
        advise_huge_pages(long_.data(), long_.capacity() * sizeof(long));
        long_.assign(short_.begin(), short_.end());
        std::vector<std::int32_t>().swap(short_);
        held_ = Held::wide;
    }
    Held held_ = Held::run;
    std::size_t count_ = 0;
    long first_ = 0;
    long step_ = 0;
    std::size_t reserved_ = 0;
    std::vector<std::int32_t> short_;
    std::vector<long> long_;
};

// Where each element's nodes start, and one more entry for the end: nothing is
// held while every element has as many nodes as the first.
class ElementStarts {
public:
    std::size_t size() const { return elements_ + 1; }
    std::uint32_t operator[](std::size_t i) const {
        return starts_.empty() ? static_cast<std::uint32_t>(i * uniform_) : starts_[i];
    }
    std::uint32_t back() const { return (*this)[elements_]; }
    // The node count of every element while all have the same (0 for none or mixed).
    std::uint32_t uniform_count() const { return starts_.empty() ? uniform_ : 0; }
    // An element of `count` nodes after the last.
    void add(std::uint32_t count) {
        if (elements_ == 0 && starts_.empty()) uniform_ = count;
        if (starts_.empty() && count != uniform_) {
            starts_.reserve(std::max<std::size_t>(reserved_, elements_ + 2));
            for (std::size_t i = 0; i <= elements_; ++i) starts_.push_back(static_cast<std::uint32_t>(i * uniform_));
        }
        const std::uint32_t end = back() + count;
        ++elements_;
        if (!starts_.empty()) starts_.push_back(end);
    }
    void append(const ElementStarts& other) {
        // Uniform counts that go on uniform are taken at once.
        if (starts_.empty() && other.starts_.empty() &&
            (elements_ == 0 || other.elements_ == 0 || uniform_ == other.uniform_)) {
            if (elements_ == 0) uniform_ = other.uniform_;
            elements_ += other.elements_;
            return;
        }
        for (std::size_t i = 0; i + 1 < other.size(); ++i) add(other[i + 1] - other[i]);
    }
    // Room for `count` elements, used once their node counts differ.
    void reserve(std::size_t count) { reserved_ = count + 1; }
    // No elements, the room kept.
    void clear() {
        elements_ = 0;
        uniform_ = 0;
        starts_.clear();
    }

private:
    std::size_t elements_ = 0;
    std::uint32_t uniform_ = 0;
    std::size_t reserved_ = 0;
    std::vector<std::uint32_t> starts_;  // empty while the counts are uniform
};

inline void reserve_large(NumberColumn& v, std::size_t count) { v.reserve(count); }
inline void reserve_large(ElementStarts& v, std::size_t count) { v.reserve(count); }
inline void prefault(NumberColumn& v, std::size_t count) {
    const std::size_t bytes = std::min(count * v.entry_bytes(), v.capacity_bytes());
    const std::size_t used = v.size() * v.entry_bytes();
    if (bytes > used) populate_large(static_cast<const char*>(v.data()) + used, bytes - used);
}

struct ForeignModel {
    // Grid points: ids and coordinates in file order.
    std::vector<long> node_id;
    std::vector<double> x, y, z;

    // Elements in file order; element i's nodes are nodes[start[i] .. start[i + 1]).
    NumberColumn element_id;
    std::vector<Shape> element_shape;
    NumberColumn element_property;
    ElementStarts element_start;
    std::vector<std::int32_t> element_nodes;  // grid numbers below 2^31, as both formats allow

    std::unordered_map<long, ForeignProperty> properties;
    std::unordered_map<long, ForeignMaterial> materials;
    std::vector<ForeignLoad> loads;
    std::vector<ForeignPressure> pressures;
    std::vector<ForeignRange> long_ranges;  // empty once a file is read

    // NASTRAN's coordinate systems, load combinations and the cards in each set,
    // while the file is read: they settle the loads once it is read whole.
    std::vector<ForeignOrientedLoad> oriented_loads;
    std::vector<ForeignSystem> systems;
    std::vector<ForeignGridSystems> grid_systems;
    std::vector<ForeignCombination> combinations;
    std::map<std::pair<std::string, long>, long> set_cards;  // (card name, set) -> cards
    std::vector<ForeignUncarried> uncarried;

    // NASTRAN leaves it to the user whether CQUAD and CTRIA cards are plane-stress
    // elements, plates or shells; a COSMOS shell group is never plane.
    bool quads_may_be_plane = true;

    // Cards read and used, and the names of those not known, with their counts.
    long known_cards = 0;
    std::map<std::string, long> unknown_cards;
    // Cards that were known but could not be read: one text each, for the log.
    std::vector<std::string> faults;
    // What the model cannot carry (a NASTRAN deck, by card and line): one is enough to
    // refuse the file.
    std::vector<ForeignRefusal> refusals;
    // Lines for the log that tell what was read and how (a case control's choice).
    std::vector<std::string> notes;
    // What the file says (a COSMOS file, each as one line of the log) that would change the loads, the supports, the geometry or
    // the material and that the program's files cannot carry, each naming its card and
    // line: any one refuses the whole file, as the model without it would not be the
    // file's. What leaves the physics as the file means it is at most a fault or an
    // unknown card in the log.
    std::vector<std::string> refused_lines;
    // Whether the card that closes the file was met: a NASTRAN deck without its
    // "ENDDATA" was cut short, and what stood behind the cut is lost.
    bool ended = false;

    std::size_t element_total() const { return element_id.size(); }
    // Empty, as a model before its file is read, with the room of its arrays kept.
    void clear() {
        node_id.clear();
        x.clear();
        y.clear();
        z.clear();
        element_id.clear();
        element_shape.clear();
        element_property.clear();
        element_start.clear();
        element_nodes.clear();
        properties.clear();
        materials.clear();
        loads.clear();
        pressures.clear();
        long_ranges.clear();
        oriented_loads.clear();
        systems.clear();
        grid_systems.clear();
        combinations.clear();
        set_cards.clear();
        uncarried.clear();
        refusals.clear();
        notes.clear();
        quads_may_be_plane = true;
        known_cards = 0;
        unknown_cards.clear();
        faults.clear();
        refused_lines.clear();
        ended = false;
    }
    int node_count_of(std::size_t e) const { return static_cast<int>(element_start[e + 1] - element_start[e]); }
    void add_element(long id, Shape shape, long property, const long* nodes, int count) {
        element_id.push_back(id);
        element_shape.push_back(shape);
        element_property.push_back(property);
        std::int32_t narrow[20];
        for (int k = 0; k < count; ++k) narrow[k] = static_cast<std::int32_t>(nodes[k]);
        element_nodes.insert(element_nodes.end(), narrow, narrow + count);
        element_start.add(static_cast<std::uint32_t>(count));
    }
};

}  // namespace vykg
