// The true reaction at a beam node whose rotations are held. CalculiX prints there a
// force along the beam that the element does not exert (it grows with the moment at
// the node); its components across the beam are right. The force along the beam is
// taken instead from the beam's normal force, which CalculiX writes as a section
// force into its result file (".frd").
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "vykaexp/export_model.h"
#include "vykaexp/solver_deck.h"
#include "vykr/calculix_output.h"

namespace vykr {

// Six section forces per node, node i at entries 6i .. 6i+5, in the beam's own axes:
// shear 1, shear 2, normal force, torque, bending moments about 2 and about 1.
struct SectionForceTable {
    std::vector<double> values;
    std::vector<uint8_t> present;
};

// Reads the first stress block of a result file; false when the file cannot be read,
// holds no such block or the block is damaged (a short or unreadable line, a node
// number out of range, no end mark). Reading stops at the block's end.
bool read_section_forces(std::istream& in, int32_t node_count, SectionForceTable& table);
bool read_section_forces_file(const std::string& path, int32_t node_count,
                              SectionForceTable& table);

// Puts the beam's force along its axis into the printed force of every node marked
// in `held` that one beam meets (the force the beam exerts on the node: minus the
// normal force at its first node, plus it at its second). A node that several beams
// meet keeps the printed force, since the result file holds one section force per
// node, not one per element end; such nodes are listed in `shared`. False with the
// node in `missing` when the table lacks a node that needs it.
bool correct_held_beam_reactions(const vykaexp::ExportModel& model,
                                 const std::vector<uint8_t>& held, const SectionForceTable& table,
                                 NodeVectorTable& forces, std::vector<int32_t>& shared,
                                 int32_t& missing);

// The shaft nodes whose printed force CalculiX gets wrong: nodes of a shaft that the
// structure holds along an axis and where CalculiX joins the shaft's solid rigidly
// to the node (a rotation held or loaded there, or shafts of two directions
// meeting). The force it prints there is not the force the shafts exert; it need
// not even balance the loads.
std::vector<int32_t> rigidly_joined_shaft_nodes(const vykaexp::ExportModel& model);

// With exactly one such node, its reactions follow from the equilibrium of the whole
// structure: along each axis it is held on, what the loads and the reactions of
// every other held node leave; along an axis it is not held on, its own load. False
// (nothing changed) when `nodes` holds more than one node.
bool balance_joined_shaft_reaction(const vykaexp::ExportModel& model, const std::vector<int32_t>& nodes,
                                   NodeVectorTable& forces);

}  // namespace vykr
