// The simulation types: the SIMCASE number of a project's management file, which names
// the analysis the project's files are made for. Files keep the numbers; code names
// them through this enum. Unscoped, so that a number read from a file compares with a
// name without a cast.
#pragma once

#include <cstdint>

enum SimulationCase : std::int32_t {
    simulation_not_chosen = 0,
    simulation_linear_strength = 1,
    simulation_nonlinear_strength = 2,
    simulation_free_vibration = 3,
    simulation_static_temperature = 4,
    simulation_topology_optimisation = 5,
    simulation_contact = 6,
};
