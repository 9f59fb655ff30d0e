// The CalculiX deck of a solver run: the model as the export readers hold it, with
// the materials and section values of the project given per element, every element
// type that CalculiX can express, and either a linear static step or a frequency
// step, with the printed output that the solver programs convert into result files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vykaexp/export_model.h"

namespace vykaexp {

// Linear elastic, isotropic material of one assignment row.
struct DeckMaterial {
    double young = 0.0;
    double poisson = 0.0;
    double density = 0.0;  // 0: no mass (refused by a frequency step and by gravity)
};

// A section: a material and, for trusses and plane elements, the section value
// (cross-section area of a truss, thickness of a plane element). Beams and plates
// keep the whole element-parameter row: QPARA, Iyy, ymax, Izz, zmax, It, Wt.
struct DeckSection {
    int32_t material = 0;      // index into the materials
    double value = 0.0;        // 0 for solids
    int32_t element_type = 0;  // the beam or plate type of the section's elements, else 0
    double values[7] = {0, 0, 0, 0, 0, 0, 0};
};

// The rectangle that stands for a beam's section in a frequency step, where
// CalculiX builds each segment of a beam out of solid elements, and the frame of the
// section at one element: direction 1 across the width (the section's y, with Iyy
// and ymax), direction 2 across the height (the section's z, with Izz and zmax).
struct BeamFrame {
    double thickness1 = 0.0;  // width along direction 1
    double thickness2 = 0.0;  // height along direction 2
    double fibre1 = 0.0;      // largest distance from the axis along direction 1
    double fibre2 = 0.0;      // the same along direction 2
    double direction1[3] = {0.0, 0.0, -1.0};
    double direction2[3] = {0.0, 1.0, 0.0};
};

// The section of a beam element (types 2 and 13) or a shaft (type 5); false when its
// values do not give one: type 2 needs QPARA, Iyy and Izz above 0, type 13 QPARA and
// Izz, a shaft its cross-section area QPARA. The rectangle keeps the bending
// stiffnesses (type 2: Iyy and Izz; type 13: QPARA and Izz; the shaft: the circle's
// second moment, a square); the frequency deck gives it the mass of QPARA.
// Direction 1 (the section's y) is global -z taken square to the beam axis (global
// x for a beam along z); direction 2 (the section's z) is the axis times direction 1.
// A beam along x thus has its section's z along global y and bends there with Izz,
// as the plane beam does, and its section's y along global -z.
bool beam_section_frame(const ExportModel& model, int32_t e, const DeckSection& section, BeamFrame& frame);
// The two directions of that frame alone, which the section's values do not change;
// false for an element that is no beam or shaft or has no length.
bool beam_directions(const ExportModel& model, int32_t e, double direction1[3], double direction2[3]);

// The section values a beam or shaft is solved with. Type 2 takes its entered values;
// It 0 stands for Iyy + Izz, an fibre distance 0 for that of the rectangle of the same
// area and moment, Wt 0 for It over the larger fibre distance. Type 13 bends in its
// plane with Izz and zmax alone. The shaft is the circle of area QPARA: I = A^2 / (4 pi)
// about both axes, It = 2 I, the radius as fibre distance and Wt = It / radius.
struct BeamSection {
    double area = 0.0;
    double iyy = 0.0, izz = 0.0, it = 0.0;
    double ymax = 0.0, zmax = 0.0, wt = 0.0;
};
bool beam_section_values(int32_t type, const DeckSection& section, BeamSection& values);

// The torsion constant the static deck gives a beam: the entered It, or Iyy + Izz
// where no partner element can mend the user element's own torsion term (a
// partner would leave a second moment of 0 or less).
double deck_torsion_constant(int32_t type, const DeckSection& section, const DeckMaterial& material);

// True for the element types that are solved as beams (2, 13).
bool is_beam_type(int32_t type);

// True for the shaft (type 5): a beam of circular section.
bool is_shaft_type(int32_t type);

// True for the bars (types 4 and 9), which carry an axial force alone.
bool is_truss_type(int32_t type);

// True for the plates the deck solves as CalculiX's shells S6 and S8R (types 18 and 20).
bool is_plate_type(int32_t type);

// True for the plane, ring and plate elements of the deck (CPS8, CAX8, S6, S8R), which
// CalculiX builds out of solid elements.
bool is_expanded_into_solids(int32_t type);

// A static deck solves every beam and shaft as CalculiX's two-node user element U1,
// which is not expanded into solids: one element per member gives beam theory's
// answer for nodal loads. The element is made shear-rigid (its shear term stiffens
// instead of softening), and it takes its torsion stiffness from Iyy + Izz: where
// the entered It differs, a partner element on the same nodes with the torsion
// difference and no other stiffness of its own is added, numbered element count + e.
// A frequency step cannot take U1 (CalculiX has no mass for it): there each member
// becomes `beam_segments` two-node beams B31 in a row, over nodes of its own
// numbered after the structure's, with the mass of QPARA times the density.
constexpr int beam_segments = 16;

// The first beam node whose rotation the structure prescribes other than 0, or 0:
// CalculiX's user element takes such a value the wrong way (it moved a cantilever's
// tip across instead of turning it), so a static run refuses it.
int32_t beam_node_with_turned_support(const ExportModel& model);

// Per node from entry 1: 1 where a beam meets the node and the structure holds one of
// the node's rotations.
std::vector<uint8_t> beam_nodes_with_held_rotations(const ExportModel& model);

enum class DeckAnalysis { linear_static, frequency };

struct SolverDeckOptions {
    DeckAnalysis analysis = DeckAnalysis::linear_static;
    int32_t eigen_count = 0;                  // frequency step: eigenvalues wanted
    std::string equation_solver = "SPOOLES";  // SOLVER= of the static step
    int32_t integration_order = 2;            // NINTO: chooses C3D20 or C3D20R
    bool gravity_on = false;                  // gravity of the load case (needs densities)
    double gravity[3] = {0.0, 0.0, 0.0};
    std::vector<DeckMaterial> materials;
    std::vector<DeckSection> sections;
    std::vector<int32_t> element_section;  // per element from entry 1: index into sections
};

// The CalculiX element of a structure-file element type under the integration
// order; nullptr when CalculiX has no element for the type.
const char* calculix_element_type(int32_t type, int32_t integration_order);

// True for the types whose section carries a value: trusses (area), plane
// elements and plates (thickness), beams (their section values).
bool element_needs_section_value(int32_t type);

// Node count written for the element of a type (the structure file's count).
int calculix_node_count(int32_t type);

// Corner nodes of the type (the first ones of its node list): stresses at element
// corners are given for these.
int element_corner_count(int32_t type);

// What the deck puts on the structure along the global axes x, y and z (1 to 3):
// the sum of its point loads per direction and, per node and direction, whether
// the deck holds the node there (a support of the model or one the deck adds). The
// radius and the hoop of a ring model carry no balance and are not `checked`.
struct DeckTranslations {
    double load[3] = {0.0, 0.0, 0.0};
    double load_size[3] = {0.0, 0.0, 0.0};  // sum of the loads' magnitudes
    double moment_size = 0.0;               // sum of the point moments' magnitudes
    double extent = 0.0;                    // diagonal of the nodes' bounding box
    bool checked[3] = {true, true, true};
    std::vector<uint8_t> held;  // entry 3 * node + direction - 1
    bool is_held(int32_t node, int direction) const {
        return held[static_cast<std::size_t>(3 * node + direction - 1)] != 0;
    }
};
DeckTranslations deck_translations(const ExportModel& model);

// The degrees of freedom the deck gives each node, as bits (bit d-1 for CalculiX's
// degree of freedom d, 1 to 6): those the node has, the deck's own supports
// included, and those held. A ring's node lies on an axisymmetric model.
struct DeckFreedoms {
    std::vector<uint8_t> present, held, ring;  // per node from entry 1
};
DeckFreedoms deck_freedoms(const ExportModel& model);

// Writes the deck (0 or deck_element_type, with the failing element's type in
// bad_type). The node order of each element follows CalculiX; a plane element whose
// nodes run clockwise is written the other way round.
int write_solver_deck(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options, int32_t& bad_type);

// Writes the deck to path through path.tmp, so that a failed write leaves no half
// deck (0, deck_not_created or deck_element_type).
int write_solver_deck_file(const std::string& path, const ExportModel& model, const SolverDeckOptions& options,
                           int32_t& bad_type);

}  // namespace vykaexp
