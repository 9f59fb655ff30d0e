// Small models for the solver programs, written as the working copies a solver run
// leaves in the working directory: structure, constraints, solver parameters,
// surface loads, management file, material assignment and one material file.
#pragma once

#include <string>
#include <vector>

struct ModelNode {
    double x = 0, y = 0, z = 0;
};

struct ModelElement {
    int type = 0;
    std::vector<int> nodes;  // in the structure file's order
};

struct ModelCondition {
    int node = 0;
    int dof = 0;
    int kind = 0;  // 1 force, 2 displacement
    double value = 0;
};

struct SolverModel {
    int dimension = 3;
    bool plate = false;  // the structure header's flag of plates (nodes carry w, rx, ry)
    int dofs_per_node = 3;
    std::vector<ModelNode> nodes;  // node i at entry i-1
    std::vector<ModelElement> elements;
    std::vector<ModelCondition> conditions;
    double young = 210000.0;
    double poisson = 0.3;
    double density = 7.85e-9;
    int integration_order = 2;
    int stress_criterion = 1;
    std::string elp;            // content of "vykelp.txt"; empty: no file
    std::string surface_loads;  // content of "vyki5.txt"; empty: one load case without rows
};

// A box [0,length] x [0,height] x [0,width] meshed with nx*ny*nz cells of the
// element type 1 (8-node hexahedra), 10 (20-node hexahedra), 17 (4-node tetrahedra,
// six per cell) or 16 (10-node tetrahedra), in the program's node order.
SolverModel make_box(int type, double length, double height, double width, int nx, int ny, int nz);

// A strip [0,length] x [0,width] in the plane z = 0 of `cells` cells of 8-node plates
// (type 20) or of 6-node plates (type 18, two per cell), without conditions. Nodes
// stand column by column: corners at rows j = 0, 2 and mid-side nodes at j = 1 on
// even columns; on odd (mid-side) columns the quadrilaterals use only the two edges,
// the triangles also the middle of their shared diagonal. `at[i][j]` is the node of
// column i (0 to 2 cells) and row j, 0 where there is none.
SolverModel make_plate_strip(int type, double length, double width, int cells, std::vector<std::vector<int>>& at);

// Nodes of the box at x (within 1e-9).
std::vector<int> nodes_at_x(const SolverModel& model, double x);

// Clamps every node at x = 0 in x, y and z.
void clamp_end(SolverModel& model);

// Spreads the force evenly over the nodes at x = length in the direction dof.
void load_end(SolverModel& model, double length, int dof, double force);

// Writes the working copies into the folder, with "vykmanage.txt" (EIGNUM as given,
// no VIBRATION section when 0) and "vyk.dyn" (English).
void write_solver_model(const std::string& folder, const SolverModel& model, int eigen_count = 0);

// The largest difference of node numbers within one element.
int model_bandwidth(const SolverModel& model);

// Result files read back with the conversions the postprocessor applies.
struct NodeValues {
    std::vector<double> x, y, z;  // entry i-1 for node i
};
bool read_displacements_file(const std::string& path, int node_count, NodeValues& values, long& load_case);
bool read_nodal_forces_file(const std::string& path, int node_count, NodeValues& forces);

// How the integration points of a run in `folder` differ from those the postprocessor
// expects of the model's elements (solver_gauss_point_count under the model's
// integration order): the first element whose rows in "vyko3.txt" are more or fewer,
// or the point count of "vyko5.txt"; empty when every count agrees. For runs of an
// integration order other than 0.
std::string gauss_point_mismatch(const std::string& folder, const SolverModel& model);
