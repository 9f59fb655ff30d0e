// What the tests read back from a .dat file of CalculiX.
#pragma once

#include <array>
#include <map>
#include <string>

// The displacements of the first block printed for the node set, by node number;
// empty when the text holds none.
std::map<long, std::array<double, 3>> calculix_displacements(const std::string& dat_text, const std::string& set);
