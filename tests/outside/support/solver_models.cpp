/*
 * Builds small meshes in memory, writes them as the text files of a solver run and reads result
 * files back for checking. The mesh makers fill a SolverModel, the support and load helpers append
 * conditions to it, and write_solver_model turns the whole into files. The helpers find their
 * nodes by coordinate, so they must run after the mesh is made and before it is written. Node and
 * element numbers start at 1 throughout, while the vectors start at 0, hence the many shifts by
 * one.
 */
#include "solver_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "formats/element_types.h"
#include "formats/result_files.h"
#include "formats/result_reports.h"
#include "deck/deck_writer.h"

namespace {

using Key = std::tuple<int, int, int>;

// Nodes are looked up by integer grid position, not by coordinates, so neighbouring cells share a
// node without comparing rounded doubles. dx, dy and dz have no defaults and must be set before
// the first node() call, which computes coordinates from them.
struct Builder {
    SolverModel model;
    std::map<Key, int> numbers;
    double dx, dy, dz;  // step of the key grid

    int node(const Key& key) {
        auto found = numbers.find(key);
        if (found != numbers.end()) return found->second;
        ModelNode n;
        n.x = std::get<0>(key) * dx;
        n.y = std::get<1>(key) * dy;
        n.z = std::get<2>(key) * dz;
        model.nodes.push_back(n);
        // Taken after the push, so the first node gets number 1 and node i stays at entry i-1.
        const int number = static_cast<int>(model.nodes.size());
        numbers[key] = number;
        return number;
    }

    // Adds an element given in CalculiX order, stored in the program's order.
    void element(int type, const std::vector<int>& ccx_nodes) {
        int count = 0;
        // The call also sets count, the number of nodes of this type; ccx_nodes must hold at least
        // that many.
        const int* order = vykaexp::deck_node_order(type, count);
        ModelElement e;
        e.type = type;
        e.nodes.assign(static_cast<std::size_t>(count), 0);
        for (int k = 0; k < count; ++k) {
            // order[k] is a position counted from 1: if order[4] is 9, the fifth CalculiX node
            // lands in entry 8.
            e.nodes[static_cast<std::size_t>(order[k] - 1)] = ccx_nodes[static_cast<std::size_t>(k)];
        }
        model.elements.push_back(e);
    }
};

// The integer halving is exact only when the keys differ by even amounts. Quadratic meshes ensure
// this with two key steps per cell: (0,0,0) and (2,2,0) give (1,1,0). With one step per cell the
// middle would truncate onto a corner.
Key mid(const Key& a, const Key& b) {
    return Key((std::get<0>(a) + std::get<0>(b)) / 2, (std::get<1>(a) + std::get<1>(b)) / 2,
               (std::get<2>(a) + std::get<2>(b)) / 2);
}

// Six times the signed volume, as the triple product of the three edges leaving the first node.
// Corners (0,0,0), (1,0,0), (0,1,0), (0,0,1) give 1, not 1/6; the caller uses only the sign.
double volume(const SolverModel& m, const std::vector<int>& n) {
    const ModelNode& a = m.nodes[n[0] - 1];
    const ModelNode& b = m.nodes[n[1] - 1];
    const ModelNode& c = m.nodes[n[2] - 1];
    const ModelNode& d = m.nodes[n[3] - 1];
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double w[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
    return (u[1] * v[2] - u[2] * v[1]) * w[0] + (u[2] * v[0] - u[0] * v[2]) * w[1] + (u[0] * v[1] - u[1] * v[0]) * w[2];
}

}  // namespace

SolverModel make_box(int type, double length, double height, double width, int nx, int ny, int nz) {
    const bool quadratic = type == 10 || type == 16;
    const int s = quadratic ? 2 : 1;  // key steps per cell
    Builder b;
    // A length of 100 in 4 cells gives a step of 25 for linear elements and 12.5 for quadratic
    // ones, whose odd keys are the mid-side positions.
    b.dx = length / (nx * s);
    b.dy = height / (ny * s);
    b.dz = width / (nz * s);
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nz; ++k) {
                const int x0 = i * s, y0 = j * s, z0 = k * s;
                // Four corners around the z0 face, then the four above them in the same order. The
                // edge and tetrahedron tables below index into this order.
                const Key c[8] = {
                    Key(x0, y0, z0),     Key(x0 + s, y0, z0),     Key(x0 + s, y0 + s, z0),     Key(x0, y0 + s, z0),
                    Key(x0, y0, z0 + s), Key(x0 + s, y0, z0 + s), Key(x0 + s, y0 + s, z0 + s), Key(x0, y0 + s, z0 + s)};
                if (type == 1 || type == 10) {
                    std::vector<int> n;
                    for (const Key& key : c) n.push_back(b.node(key));
                    if (type == 10) {
                        // Edges of the z0 face, of the opposite face, then the four joining them;
                        // this sequence fixes the places of nodes 9 to 20.
                        const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
                        for (const auto& e : edges) n.push_back(b.node(mid(c[e[0]], c[e[1]])));
                    }
                    b.element(type, n);
                    continue;
                }
                // Six tetrahedra around the diagonal from corner 0 to corner 6.
                const int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                        {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
                // The split cuts opposite faces of a cell along parallel diagonals, such as 0-2
                // and 4-6, so the tetrahedra of neighbouring cells meet in the same triangles.
                for (const auto& t : tets) {
                    Key corner[4] = {c[t[0]], c[t[1]], c[t[2]], c[t[3]]};
                    std::vector<int> n;
                    for (const Key& key : corner) n.push_back(b.node(key));
                    // The nodes must already exist, since volume() reads their coordinates. A swap
                    // of two corners reverses the sign, and it is made in both arrays so that the
                    // mid-side nodes derived from corner still fit the order in n.
                    if (volume(b.model, n) < 0) {
                        std::swap(corner[1], corner[2]);
                        std::swap(n[1], n[2]);
                    }
                    if (type == 16) {
                        const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
                        for (const auto& e : edges) n.push_back(b.node(mid(corner[e[0]], corner[e[1]])));
                    }
                    b.element(type, n);
                }
            }
        }
    }
    return b.model;
}

SolverModel make_plate_strip(int type, double length, double width, int cells, std::vector<std::vector<int>>& at) {
    SolverModel model;
    model.dimension = 2;
    model.dofs_per_node = 3;
    // Zero marks a position without a node, which works because node numbers start at 1.
    at.assign(static_cast<std::size_t>(2 * cells + 1), std::vector<int>(3, 0));
    for (int i = 0; i <= 2 * cells; ++i) {
        for (int j = 0; j <= 2; ++j) {
            if (type == 20 && i % 2 == 1 && j == 1) continue;
            // The multiplication by a double comes first, so the division is not an integer one:
            // length 10, i = 1 and 2 cells give 2.5.
            model.nodes.push_back({length * i / (2 * cells), width * j / 2, 0});
            at[i][j] = static_cast<int>(model.nodes.size());
        }
    }
    for (int c = 0; c < cells; ++c) {
        const int i = 2 * c;
        if (type == 20) {
            // Corners counterclockwise, then mid-side nodes from the side 1-2 on. The first cell
            // of a strip becomes 1, 6, 8, 3, 4, 7, 5, 2.
            model.elements.push_back(
                {20,
                 {at[i][0], at[i + 2][0], at[i + 2][2], at[i][2], at[i + 1][0], at[i + 2][1], at[i + 1][2], at[i][1]}});
            continue;
        }
        // Corners, then the middles of the sides 1-2, 2-3 and 3-1.
        model.elements.push_back(
            {18, {at[i][0], at[i + 2][0], at[i + 2][2], at[i + 1][0], at[i + 2][1], at[i + 1][1]}});
        // The second triangle reuses both ends and the middle of the diagonal, which joins the two
        // triangles without a gap.
        model.elements.push_back({18, {at[i][0], at[i + 2][2], at[i][2], at[i + 1][1], at[i + 1][2], at[i][1]}});
    }
    return model;
}

std::vector<int> nodes_at_x(const SolverModel& model, double x) {
    std::vector<int> found;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        // Coordinates are products of a rounded step, so an exact comparison could miss nodes at
        // the far end.
        if (std::fabs(model.nodes[i].x - x) < 1e-9) found.push_back(static_cast<int>(i + 1));
    }
    return found;
}

// Conditions are appended without looking for existing ones, so a second call doubles them.
void clamp_end(SolverModel& model) {
    for (int n : nodes_at_x(model, 0.0)) {
        for (int dof = 1; dof <= 3; ++dof) model.conditions.push_back({n, dof, 2, 0.0});
    }
}

void load_end(SolverModel& model, double length, int dof, double force) {
    const std::vector<int> end = nodes_at_x(model, length);
    // Corner and mid-side nodes get equal shares: 100 over 4 nodes is 25 each. With no node at
    // that x the loop adds nothing and no division takes place.
    for (int n : end) model.conditions.push_back({n, dof, 1, force / static_cast<double>(end.size())});
}

// The folder must exist beforehand, as opening a file does not create it. Existing files of the
// same names are overwritten.
void write_solver_model(const std::string& folder, const SolverModel& m, int eigen_count) {
    auto path = [&](const char* name) { return folder + "/" + name; };
    {
        std::FILE* f = std::fopen(path("vyki1.txt").c_str(), "w");
        // The fourth number is the total of degrees of freedom: 20 nodes with 3 each give 60.
        std::fprintf(f, "%d %zu %zu %zu 1 0 0 %d 0\n", m.dimension, m.nodes.size(), m.elements.size(),
                     m.nodes.size() * static_cast<std::size_t>(m.dofs_per_node), m.plate ? 1 : 0);
        for (std::size_t i = 0; i < m.nodes.size(); ++i) {
            if (m.dimension == 2) {
                std::fprintf(f, "%zu %d %.12g %.12g\n", i + 1, m.dofs_per_node, m.nodes[i].x, m.nodes[i].y);
            } else {
                std::fprintf(f, "%zu %d %.12g %.12g %.12g\n", i + 1, m.dofs_per_node, m.nodes[i].x, m.nodes[i].y,
                             m.nodes[i].z);
            }
        }
        for (std::size_t e = 0; e < m.elements.size(); ++e) {
            std::fprintf(f, "%zu %d\n", e + 1, m.elements[e].type);
            for (int n : m.elements[e].nodes) std::fprintf(f, "%d ", n);
            std::fputc('\n', f);
        }
        // One row covers elements 1 to the last, so the whole model shares one material. %g keeps
        // six significant digits.
        std::fprintf(f, "1 %zu %g %g %d\n", m.elements.size(), m.young, m.poisson, m.integration_order);
        std::fclose(f);
    }
    {
        std::FILE* f = std::fopen(path("vyki2.txt").c_str(), "w");
        std::fprintf(f, "%zu 1 0 0 0 0 Lastfall_1\n", m.conditions.size());
        for (const ModelCondition& c : m.conditions) {
            std::fprintf(f, "%d %d %d %lf\n", c.node, c.dof, c.kind, c.value);
        }
        std::fclose(f);
    }
    std::ofstream(path("vyki3.txt")) << m.integration_order << " 0 " << m.stress_criterion << "\n";
    // A given text is written as it stands, so it must bring its own header line and line ends.
    std::ofstream(path("vyki5.txt")) << (m.surface_loads.empty() ? "0 1 Lastfall_1\n" : m.surface_loads);
    {
        std::ofstream f(path("vykmanage.txt"));
        f << "DYNAMIC START\n\nGLOBAL START\n   SIMCASE         " << (eigen_count > 0 ? 3 : 1)
          << "\n   NEG             1\n   IQFLAG          0\n   LOADCASE        1\n"
             "   LOADSELECT      0\n   LOADADD         0\nGLOBAL END\n\nSOLVER START\n"
             "   ICFLAG          0\n   MFLAG           0\n   MAXIT           10000\n"
             "   EPS             1e-07\n   RALPHA          0.0001\n   ROMEGA          1.1\n"
             "   ICORE           1\n   OOCFLAG         0\n   OUTPATH         \".\\out_of_core\\\"\n"
             "   DUMPMAX         1000\nSOLVER END\n\nSTRESS START\n   NINTO         "
          << m.integration_order << "\n   KSFLAG        0\n   ISFLAG        " << m.stress_criterion << "\nSTRESS END\n";
        // The same test chose SIMCASE above; the two must change together.
        if (eigen_count > 0) {
            f << "\nVIBRATION START \n  MAXITEI      10000\n  EIGNUM      " << eigen_count
              << "\n  EIGEPS      1e-08\n  EIGDIFF     0.01\n  EIGSTEP     100\nVIBRATION END\n";
        }
        f << "\nDYNAMIC END";
    }
    // The file name at the end of the row must match the material file written next.
    std::ofstream(path("vykmat.txt")) << "1\n1 " << m.elements.size() << " 2 1 0 1.csv\n";
    std::ofstream(path("1.csv")) << m.young << ";" << m.poisson << ";" << m.density << "\n--;--\n";
    std::ofstream(path("vyk.dyn")) << "DYNAMIC START\nLanguage / Sprache\nENGLISH\nDYNAMIC END\n";
    // With an empty elp, a "vykelp.txt" left in the folder by an earlier call stays there.
    if (!m.elp.empty()) std::ofstream(path("vykelp.txt")) << m.elp;
}

// Each element needs at least one node, because the search starts from its first. An element with
// nodes 1 to 8 gives 7; a model without elements gives 0.
int model_bandwidth(const SolverModel& model) {
    int width = 0;
    for (const ModelElement& e : model.elements) {
        int low = e.nodes[0], high = e.nodes[0];
        for (int n : e.nodes) {
            low = std::min(low, n);
            high = std::max(high, n);
        }
        width = std::max(width, high - low);
    }
    return width;
}

bool read_displacements_file(const std::string& path, int node_count, NodeValues& values, long& load_case) {
    std::ifstream in(path);
    std::string line;
    // Five lines precede the table, and the third holds the load case as its second word. A file
    // that cannot be opened fails at the first getline.
    for (int i = 1; i <= 5; ++i) {
        if (!std::getline(in, line)) return false;
        if (i == 3 && std::sscanf(line.c_str(), "%*s %ld", &load_case) != 1) return false;
    }
    values = NodeValues();
    for (int i = 0; i < node_count; ++i) {
        long number = 0;
        double v[3];
        if (!std::getline(in, line) ||
            std::sscanf(line.c_str(), "%ld %lf %lf %lf", &number, &v[0], &v[1], &v[2]) != 4) {
            return false;
        }
        values.x.push_back(v[0]);
        values.y.push_back(v[1]);
        values.z.push_back(v[2]);
    }
    return true;
}

bool read_nodal_forces_file(const std::string& path, int node_count, NodeValues& forces) {
    std::ifstream in(path);
    std::string line;
    int dashes = 0;
    // The count is tested before the read, so the line after the second dashed one is not
    // consumed.
    while (dashes < 2 && std::getline(in, line)) {
        if (line.find("-------") != std::string::npos) ++dashes;
    }
    if (dashes < 2) return false;
    // Three more lines stand before the first row; if the file ends among them, the row loop fails
    // for any positive node_count.
    for (int i = 0; i < 3; ++i) std::getline(in, line);
    forces = NodeValues();
    for (int i = 0; i < node_count; ++i) {
        double v[3];
        // %*d skips the node number without counting it, so a full row yields 3.
        if (!std::getline(in, line) || std::sscanf(line.c_str(), "%*d%lg%lg%lg", &v[0], &v[1], &v[2]) != 3) {
            return false;
        }
        forces.x.push_back(v[0]);
        forces.y.push_back(v[1]);
        forces.z.push_back(v[2]);
    }
    return true;
}

std::string gauss_point_mismatch(const std::string& folder, const SolverModel& model) {
    const ReadResult<StressTableFile> table = read_stress_table_file(folder + "/vyko3.txt");
    if (!table) return table.error().text();
    const ReadResult<GaussStressFile> gauss = read_gauss_stress_file(folder + "/vyko5.txt");
    if (!gauss) return gauss.error().text();
    // Entry 0 stays unused, so element numbers index directly.
    std::vector<long> found(model.elements.size() + 1, 0);
    for (const StressTableRow& row : table->rows) {
        // Checked before the count below, which would otherwise write outside the vector.
        if (row.element < 1 || row.element > static_cast<std::int32_t>(model.elements.size()))
            return "vyko3.txt names element " + std::to_string(row.element);
        ++found[static_cast<std::size_t>(row.element)];
    }
    long expected_sum = 0;
    for (std::size_t e = 1; e <= model.elements.size(); ++e) {
        const int type = model.elements[e - 1].type;
        const long expected = solver_gauss_point_count(type, model.integration_order);
        // An element without rows has count 0 and is reported here too, unless none are expected.
        if (found[e] != expected)
            return "element " + std::to_string(e) + " of type " + std::to_string(type) + " has " +
                std::to_string(found[e]) + " points, expected " + std::to_string(expected);
        expected_sum += expected;
    }
    if (gauss->blocks.size() != 1) return "vyko5.txt holds " + std::to_string(gauss->blocks.size()) + " blocks";
    const long written = static_cast<long>(gauss->blocks.front().points.size());
    // Only the total is compared for this file; the counts per element come from "vyko3.txt".
    if (written != expected_sum)
        return "vyko5.txt holds " + std::to_string(written) + " points, expected " + std::to_string(expected_sum);
    return "";
}
