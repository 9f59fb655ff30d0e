// Node temperatures of a static temperature analysis: put on the selected nodes or on
// the nodes of the faces the angle search collected, and written into the thermal
// condition file "vykti1.txt" in degrees Celsius.
#pragma once

#include <string>
#include <vector>

// The label typed with each node's temperature (node n at n), beside the thermal records.
extern std::vector<std::string> g_node_thermal_labels;
extern int g_thermal_conditions_changed;

struct ThermalRequest {
    int kind_row = 0;   // 0 degrees Celsius, 1 kelvin
    int operation = 0;  // 0 add, 1 delete
    int purge = 0;      // 0 nothing, 1 every temperature, 2 every kelvin temperature
    double value = 0.0;
    std::string label;
};

// Puts the request on the nodes of the collected faces (hexahedra and tetrahedra), or,
// without collected faces, on the selected nodes. Returns 0.
int apply_thermal_conditions(const ThermalRequest& request);

// Writes every node temperature, the kelvin ones converted to Celsius, in node order;
// false (and the old file kept) when the file cannot be written.
bool write_thermal_condition_file(const std::string& path);
