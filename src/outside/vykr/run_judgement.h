// Whether a CalculiX run computed a structure that is held: loads along an axis
// that nothing holds, reactions that do not carry the loads, an iterative solver
// that never converged or a direct solver that stopped on a singular system. Any of
// them makes the printed numbers no result, however finite they look.
#pragma once

#include <cstdint>
#include <string>

#include "deck/solver_deck.h"
#include "vykr/calculix_output.h"

namespace vykr {

// The first axis (1 x, 2 y, 3 z) with a load and no node held along it, or 0. Such
// a model cannot be in equilibrium; it is refused before CalculiX runs.
// `extra_load` adds a load spread over the structure (gravity).
int unsupported_load_direction(const vykaexp::DeckTranslations& deck, const double extra_load[3]);

// A motion of a part of the structure as a rigid body that no support stops: the
// direct solver meets it as a singular system, an iterative one never converges.
struct LooseMotion {
    int32_t node = 0;   // the lowest node of the loose part; 0: the structure is held
    int32_t nodes = 0;  // the nodes of that part
    int motion = 0;     // 1 to 3: moves along x, y, z; 4 to 6: turns about x, y, z
};

// Each part of elements joined by their nodes moves as a rigid body in up to six
// ways (a ring model only along its axis); its held degrees of freedom must stop
// every way its nodes can move. Mechanisms inside a part are not looked for.
LooseMotion loose_rigid_motion(const vykaexp::ExportModel& model, const vykaexp::DeckFreedoms& freedoms);

// The balance of the reactions against the loads along one axis.
struct Imbalance {
    int direction = 0;  // 0: every checked axis balances; else the first that does not
    double reactions = 0.0;
    double loads = 0.0;
    double largest_rest = 0.0;  // the largest |reactions + loads| of the checked axes
    double measure = 0.0;       // what the rests are judged against
};

// Adds the printed forces of the nodes held along each checked axis (the reactions)
// to the loads of the deck; an axis balances when the sum stays within `tolerance`
// of the size of the applied loads (moments taken at the model's extent), or of the
// reactions' size in a model without loads, and within the rounding of the printed
// forces (balance_tolerance of all loads and reactions). CalculiX prints seven digits, so 1e-6 is its own precision.
constexpr double balance_tolerance = 1e-6;
// A beam's or bar's forces are formed from the seven printed digits of its ends'
// displacements and rotations, whose differences lose digits (a member cut into
// twenty elements about three): models with beams or bars are judged at 1e-3, as
// are the iterative solvers, which stop at a residual of about 1e-4. A structure
// that is not held misses that by far.
constexpr double line_balance_tolerance = 1e-3;
constexpr double iterative_balance_tolerance = 1e-3;
Imbalance reaction_imbalance(const vykaexp::DeckTranslations& deck, const NodeVectorTable& forces, int32_t node_count,
                             double tolerance = balance_tolerance);

// What CalculiX's own output says about the solution of the system.
enum class SolverTrouble {
    none,
    not_converged,  // the iterative solver stopped above its limit
    singular,       // the run ended inside the factorisation of the direct solver
};

// Judges the text CalculiX printed; `failed` is true when it ended with a status
// other than 0.
SolverTrouble solver_trouble(const std::string& path, bool failed);

}  // namespace vykr
