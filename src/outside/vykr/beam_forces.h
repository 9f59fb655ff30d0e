// The forces of beams and shafts at their ends and the stresses of their outer
// fibres there. The static deck solves each beam as one element of beam theory
// (Euler-Bernoulli, no shear deformation), which is exact for loads at the nodes; the
// same stiffness applied to the displacements and rotations CalculiX prints gives
// the forces at the ends, and the section values give the stresses.
#pragma once

#include <cstdint>
#include <vector>

#include "deck/export_model.h"
#include "deck/solver_deck.h"
#include "vykr/calculix_output.h"

namespace vykr {

// One end of a beam: what the node exerts on the element, in global axes (the
// element's share of the node's force), and the section forces there in the
// beam's own axes: the normal force (tension positive), the torque and the bending
// moments about the section's y (direction 1) and z (direction 2).
struct BeamEnd {
    double force[3] = {0, 0, 0};
    double moment[3] = {0, 0, 0};
    double normal = 0.0, torque = 0.0, moment_y = 0.0, moment_z = 0.0;
};

// Per element from entry 1 the two ends of every beam or shaft (types 2, 13, 5);
// other elements have no entry (`present` 0). False with the node in `missing` when
// the tables lack a displacement or rotation of a beam's node.
struct BeamEnds {
    std::vector<BeamEnd> ends;  // entries 2e and 2e+1
    std::vector<uint8_t> present;
};
bool beam_end_forces(const vykaexp::ExportModel& model, const vykaexp::SolverDeckOptions& options,
                     const NodeVectorTable& displacements, const NodeVectorTable& rotations, BeamEnds& beams,
                     int32_t& missing);

// The stress of the most stressed fibre of a beam's end (six components sxx, syy,
// szz, sxy, sxz, syz in global axes): the normal force over QPARA plus or minus
// the bending moments over the section moduli Iyy / ymax and Izz / zmax (the shaft:
// the resultant moment over I / r), with the torque over Wt as shear in the section.
// Of the fibres in tension and in compression the one the criterion rates higher.
void beam_end_stress(const vykaexp::ExportModel& model, int32_t e, const vykaexp::BeamSection& section,
                     const BeamEnd& end, int32_t criterion, double stress[6]);

// Puts the beams' and bars' forces into the nodal forces: at every node a beam or
// bar meets, the sum of their end forces. CalculiX's printed force there is not the
// elements' force (it prints no true nodal force for its user element). Nodes where
// other elements meet them keep the beams' and bars' share only and are returned.
std::vector<int32_t> put_beam_forces(const vykaexp::ExportModel& model, const vykaexp::SolverDeckOptions& options,
                                     const BeamEnds& beams, const NodeVectorTable& displacements,
                                     NodeVectorTable& forces);

// The stress rows of the beams' and bars' ends (point 1 at the first node, point 2
// at the second; a bar's N / QPARA at both), merged in element order into
// CalculiX's rows of the other elements.
void add_beam_stress_rows(const vykaexp::ExportModel& model, const vykaexp::SolverDeckOptions& options,
                          const BeamEnds& beams, const NodeVectorTable& displacements, int32_t criterion,
                          CalculixResults& results);

}  // namespace vykr
