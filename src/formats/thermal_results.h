// The result and condition files of a static temperature analysis:
//
// file_name::temperatures, the node temperatures: five free header lines, then one line "node
//   temperature" per node in node order (kelvin); line i fills node i.
// file_name::thermal_strains: a line "m flag"; only with flag 1 follow m lines
//   "node number strain" (the middle number is not used).
// file_name::thermal_forces, the resultant thermal forces: a line of two integers that are not used,
//   then one line "node number fx fy fz" per node.
// file_name::temperatures of a topology optimisation: its first line begins with the number of
//   optimisation steps.
// The thermal conditions file_name::thermal_conditions have a file of their own, thermal_conditions_file.
//
// The readers are strict: a file cut short or a field that is no number is an error
// naming the file and line. Fields after the ones a line needs are ignored.
#pragma once

#include "formats/format_error.h"

#include <string>
#include <vector>

struct ThermalNodeValue {
    long node = 0;
    double value = 0.0;
};

struct ThermalNodeForce {
    long node = 0;
    double x = 0.0, y = 0.0, z = 0.0;
};

// Temperatures of nodes 1 to node_count (index i - 1).
ReadResult<std::vector<double>> read_node_temperature_file(const std::string& path, long node_count);
// The strain lines; none when the flag is not 1.
ReadResult<std::vector<ThermalNodeValue>> read_thermal_strain_file(const std::string& path);
// node_count force lines.
ReadResult<std::vector<ThermalNodeForce>> read_thermal_force_file(const std::string& path, long node_count);
// The number of optimisation steps of a topology optimisation's file_name::temperatures: an error
// when the file cannot be opened or is empty; 0 when its first line does not begin
// with a number from 0 to topology_step_count_limit.
ReadResult<long> read_topology_step_count_file(const std::string& path);
constexpr long topology_step_count_limit = 99999;
