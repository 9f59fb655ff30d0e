// The CalculiX deck of a solver run: the model as the export readers hold it, with
// the materials and section values of the project given per element, every element
// type that CalculiX can express, and either a linear static step or a frequency
// step, with the printed output that the solver programs convert into result files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "deck/export_model.h"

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

// A member counts as vertical when the sine of its angle to the z axis, its horizontal
// run over its length, is at most this: 1/500, about 0.11 degrees. Global -z taken
// square to a member near the vertical points along its small lean, so a column that
// the rounding of a coordinate leaves a millimetre out of plumb would have its strong
// and weak axes chosen by the direction of that millimetre. Relative to the length,
// so the model's unit does not matter: a millimetre of rounding stays inside from a
// member of 0.5 m on, while a member meant to lean (a brace, a raking strut) leans by
// degrees.
constexpr double vertical_member_sine = 0.002;

// The frame of a member's section from its node 1 at `from` to its node 2 at `to`:
// direction 1 (the section's y, with Iyy and ymax) is global -z taken square to the
// member's axis t; for a vertical member (see vertical_member_sine) it is global x
// taken square to t instead. Direction 2 (the section's z, with Izz and zmax) is
// t times direction 1. A beam along x thus has its section's z along global y and
// bends there with Izz, as the plane beam does, and its section's y along global -z;
// a column has its y along x and its z along y, whichever end is node 1 (a column
// drawn downwards has its z along -y) and however little it leans. Both directions
// are unit vectors. False when the points coincide.
bool member_section_directions(const double from[3], const double to[3], double direction1[3], double direction2[3]);

// The section frame of member_section_directions at element e. False for an element
// that is no beam or shaft or has no length.
bool beam_directions(const ExportModel& model, int32_t e, double direction1[3], double direction2[3]);

// The section values a beam or shaft is solved with; false when its values do not give
// one (see missing_section_value). Type 2 takes its entered values; a fibre distance 0
// stands for that of the rectangle of the same area and moment, Wt 0 for It over the
// larger fibre distance. Type 13 bends in its plane with Izz and zmax alone. The shaft
// is the circle of area QPARA: I = A^2 / (4 pi) about both axes, It = 2 I, the radius as
// fibre distance and Wt = It / radius.
struct BeamSection {
    double area = 0.0;
    double iyy = 0.0, izz = 0.0, it = 0.0;
    double ymax = 0.0, zmax = 0.0, wt = 0.0;
};
bool beam_section_values(int32_t type, const DeckSection& section, BeamSection& values);

// The first section value (index into QPARA, Iyy, ymax, Izz, zmax, It, Wt) that an
// element of the type needs and that is not above 0, or -1 when none. Every type with
// a section needs QPARA (area or thickness); a beam in space also Iyy, Izz and the
// torsion constant It, without which a torque would turn it freely; a beam in the
// plane Izz.
int missing_section_value(int32_t type, const double values[7]);

// The first bar, beam or shaft whose two nodes lie at the same place, or 0: such an
// element has no direction and no stiffness.
int32_t zero_length_line_element(const ExportModel& model);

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
// A frequency step cannot take U1 (CalculiX has no mass for it), and CalculiX's own
// beams are built out of bricks whose rectangle cannot carry a given area, second
// moments and torsion constant at once. There each member is cut into
// `beam_segments` segments over stations of its own, numbered after the structure's
// nodes; each segment is beam theory's stiffness matrix, written as springs between
// its stations, and beam theory's mass, written as point masses tied to its
// stations (see write_solver_deck).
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

// The degrees of freedom a frequency deck leaves free and gives mass: those of the
// structure's nodes that no support holds, and those of the inner stations of its
// beams and shafts (a node's worth each, a plane beam's three).
long frequency_freedom_count(const ExportModel& model);

// Writes the deck (0 or deck_element_type, with the failing element's type in
// bad_type). The node order of each element follows CalculiX; a plane element whose
// nodes run clockwise is written the other way round.
//
// In a frequency step every station of a beam or shaft has a node for its translations
// (the structure's own node at the member's ends) and one whose three degrees of
// freedom stand for its rotations about x, y and z. A segment's stiffness is beam
// theory's matrix in the member's frame, axial E QPARA, torsion G It, bending E Iyy and
// E Izz, written as springs in that frame: one between each pair of degrees of freedom
// the matrix couples (the coupling with the opposite sign) and one to the ground per
// degree of freedom (its row's sum), which together are the matrix itself. Its mass is
// beam theory's: density times QPARA moving with the segment's cubic deflection and
// linear stretch (the consistent mass, at three Gauss points), and density times
// (Iyy + Izz) turning with its twist (at two points that give the mean of the lumped
// and the consistent mass, whose torsion frequencies are the closest); each point is a
// node tied to the segment's stations by equations and carries a point mass. The rotary
// inertia of bending is left out, as beam theory leaves it out. A bar is one segment
// with its axial spring and its consistent mass. None of this is expanded into solids,
// so CalculiX cannot take it beside plates, plane or ring elements.
int write_solver_deck(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options, int32_t& bad_type);

// Writes the deck to path through path.tmp, so that a failed write leaves no half
// deck (0, deck_not_created or deck_element_type).
int write_solver_deck_file(const std::string& path, const ExportModel& model, const SolverDeckOptions& options,
                           int32_t& bad_type);

}  // namespace vykaexp
