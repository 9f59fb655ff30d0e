// What the one step the import reads makes of its conditions, as CalculiX and ABAQUS
// compute the step: which blocks of a kind are in force once OP=NEW has removed
// those before the step, and the factor by which an amplitude scales a block's
// values at the end of the step.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vykainp/import_run.h"

namespace vykainp {

// The blocks of the keywords `names` (one kind of condition: "Boundary", "Cload", or
// "Dload" and "Dsload" together) that hold at the end of the step, in deck order.
// OP=NEW on the first block of the kind within the step removes every block before
// the step; an OP=NEW on a later block of the step removes nothing (the blocks of one
// step add up), which a warning names where blocks before the step stand.
std::vector<const Keyword*> blocks_in_force(ImportRun& run, std::initializer_list<std::string_view> names);

// The factor of a block's values at the end of the step: 1 without AMPLITUDE=, else
// the tabular amplitude of that name at the step's time period (the second value of
// its *Static line, 1 when none is given) less the block's TIME DELAY=, linearly
// between its points and held at its first and last value outside them. False, with `problem` naming the block and
// the amplitude, for an amplitude the deck does not define or that is no plain table.
bool amplitude_at_step_end(ImportRun& run, const Keyword& block, double& factor, std::string& problem);

// A value of the deck's text scaled by a factor: the text itself when the factor is 1,
// else the product in shortest round-trip form.
std::string scaled_value_text(std::string_view text, double value, double factor);

}  // namespace vykainp
