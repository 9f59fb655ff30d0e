// The true reaction at a beam node whose rotations are held. CalculiX prints there a
// force that the element does not exert: along the beam it grows with the moment at
// the node, and across it, for some sections and orientations, it takes part of the
// load from another direction. The force is taken instead from the beam's section
// forces, which CalculiX writes into its result file (".frd") to five digits, and,
// where one such node alone is held along an axis, from the structure's equilibrium.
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
bool read_section_forces_file(const std::string& path, int32_t node_count, SectionForceTable& table);

// Puts the force of the beam's section into the printed force of every node marked
// in `held` that one beam meets (the shears along the section's directions 1 and 2
// and the normal force along the beam: minus the section's force at its first node,
// plus it at its second). A node that several beams meet keeps the printed force,
// since the result file holds one section force per node, not one per element end;
// such nodes are listed in `shared`. False with the node in `missing` when the table
// lacks a node that needs it.
bool correct_held_beam_reactions(const vykaexp::ExportModel& model, const std::vector<uint8_t>& held,
                                 const SectionForceTable& table, NodeVectorTable& forces, std::vector<int32_t>& shared,
                                 int32_t& missing);

// Per node from entry 1: 1 where CalculiX joins the solid it builds for a beam or a
// shaft rigidly to the node: a rotation held or loaded there, every node of a beam
// in the plane (the deck holds its rotations out of the plane), or beams of two
// directions meeting. The force CalculiX prints at such a node, when the node is
// held, is not the force the beams exert; it need not even balance the loads, across
// the beam as well as along it.
std::vector<uint8_t> rigidly_joined_beam_nodes(const vykaexp::ExportModel& model);

// Puts the reactions of the joined nodes right, axis by axis. Along the axis z that
// the deck holds for a beam in the plane, its nodes carry nothing: every load lies in
// the plane. Along an axis on which exactly one joined node is held, that node takes
// what the loads and the reactions of every other held node leave; a joined node
// not held along an axis prints its own load there. Along an axis on which several
// joined nodes are held, the split between them does not follow from equilibrium:
// their printed forces stay, and the nodes are returned.
std::vector<int32_t> balance_joined_beam_reactions(const vykaexp::ExportModel& model,
                                                   const std::vector<uint8_t>& joined, NodeVectorTable& forces);

}  // namespace vykr
