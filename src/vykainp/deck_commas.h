// The comma normaliser of the importer: a deck whose data lines run their numbers
// together after the commas ("1,0.5,2") is given one blank behind every comma, in
// place. Nothing in the run calls it; it is kept as a complete operation.
#pragma once

#include <ostream>
#include <string>

namespace vykainp {

// Rewrites "vyk.inp" of `folder` with a blank behind every comma, through
// "abaqus1.inp", and notes each step in the run's protocol "topo_protokoll.txt".
// Returns the exit status: 0 done; 1 when the protocol, the deck or "abaqus1.inp"
// cannot be opened (the protocol says which, or the console when the protocol itself
// fails), with the deck left as it was.
int normalize_abaqus_commas(const std::string& folder, std::ostream& console);

}  // namespace vykainp
