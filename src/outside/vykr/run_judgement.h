// Whether a CalculiX run computed a structure that is held: loads along an axis
// that nothing holds, reactions that do not carry the loads, an iterative solver
// that never converged or a direct solver that stopped on a singular system. Any of
// them makes the printed numbers no result, however finite they look.
#pragma once

#include <cstdint>
#include <string>

#include "vykaexp/solver_deck.h"
#include "vykr/calculix_output.h"

namespace vykr {

// The first axis (1 x, 2 y, 3 z) with a load and no node held along it, or 0. Such
// a model cannot be in equilibrium; it is refused before CalculiX runs.
// `extra_load` adds a load spread over the structure (gravity).
int unsupported_load_direction(const vykaexp::DeckTranslations& deck,
                               const double extra_load[3]);

// The balance of the reactions against the loads along one axis.
struct Imbalance {
    int direction = 0;  // 0: every checked axis balances
    double reactions = 0.0;
    double loads = 0.0;
};

// Adds the printed forces of the nodes held along each checked axis (the reactions)
// to the loads of the deck; an axis balances when the sum stays within `tolerance`
// of the size of all loads and reactions of the model, moments taken at the
// model's extent. CalculiX prints seven digits, so 1e-6 is its own precision.
constexpr double balance_tolerance = 1e-6;
// Beam reactions at held rotations come from the result file's five digits, and
// the iterative solvers stop at a residual of about 1e-4: their reactions are
// judged at 1e-3, which a structure that is not held still misses by far.
constexpr double beam_balance_tolerance = 1e-3;
constexpr double iterative_balance_tolerance = 1e-3;
Imbalance reaction_imbalance(const vykaexp::DeckTranslations& deck, const NodeVectorTable& forces,
                             int32_t node_count, double tolerance = balance_tolerance);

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
