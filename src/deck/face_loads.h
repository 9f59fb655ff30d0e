// Surface loads to nodal forces: each loaded face, edge or plate is integrated with
// the element's own shape functions, and the consistent nodal forces are added to
// the forces of the model's DOF table.
#pragma once

#include <array>

#include "deck/export_model.h"

namespace vykaexp {

struct FacePoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Nodal load components, node after node in the order of the face nodes; three
// components per node for faces in space and plates, two for plane edges.
using LoadVector = std::array<double, 48>;

// Step codes of the conversion.
enum FaceLoadCode : int {
    face_load_ok = 0,
    plate_quad_inverted = 3340,  // a 8- or 16-node plate with its nodes clockwise or degenerate
    plate_tri_inverted = 3350,   // the same for the 6-node plate
    load_on_missing_dof = 3370,  // a face node has fewer DOFs than the load has components
};

// Integrators. n is the integration order; n of 0 or less gives no force; orders
// above the tables use their largest rule. A positive pressure p acts along
// m = a_eta x a_xi (opposite to the right-hand normal of P1, P2, P3); the
// tangential values act along -e_xi and -e_eta. p, t1, t2 are loads per unit area
// (per unit length for plane edges).
int integrate_quad4_face_load(const FacePoint* nodes, double p, double t1, double t2, int n, LoadVector& load);
int integrate_quad8_face_load(const FacePoint* nodes, double p, double t1, double t2, int n, LoadVector& load);
int integrate_tri3_face_load(const FacePoint* nodes, double p, int n, LoadVector& load);
int integrate_tri6_face_load(const FacePoint* nodes, double p, int n, LoadVector& load);
int integrate_edge3_load(const FacePoint* nodes, double p, double t1, int n, LoadVector& load);
int integrate_edge4_load(const FacePoint* nodes, double p, double t1, int n, LoadVector& load);
int integrate_plate6_pressure(const FacePoint* nodes, double p, int n, LoadVector& load);
int integrate_plate8_pressure(const FacePoint* nodes, double p, int n, LoadVector& load);
int integrate_plate16_pressure(const FacePoint* nodes, double p, int n, LoadVector& load);

// Integration order used for a load whose element lies in no material set or whose
// set gives no positive order: exact for flat faces of every kind.
constexpr int default_face_load_order = 3;

// Turns the surface loads of the model into nodal forces: 0, 3340, 3350 or 3370.
// Every row read counts, whatever the header's surface-load flag says: a pressure
// the user applied must never vanish from the deck because a flag was not set. On a solid element face a
// positive pressure pushes into the element, whatever the turn of the face row.
int convert_surface_loads_to_nodal_forces(ExportModel& model);

}  // namespace vykaexp
