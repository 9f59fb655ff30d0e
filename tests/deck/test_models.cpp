/*
 * Builds small block meshes in memory, writes them as the converter's text input files, and runs
 * the converter library on a folder with its console output caught in a temporary file. A model
 * passes from block_model through load_top_fix_bottom, which adds loads and supports, to
 * TestModel::write, which sets down whatever the model holds at that moment. Node and element
 * numbers are vector positions plus one throughout, so reordering or erasing entries breaks the
 * rows that refer to them. use_english edits a "vyk.dyn" already on disk and therefore has to
 * follow write.
 */
#include "test_models.h"

#include "vykaexp/vykaexp_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace vykaexp_test {

ScratchFolder::ScratchFolder() {
    // mkdtemp fills in the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "vykaexp_scratch_XXXXXX";
    if (mkdtemp(name) == nullptr) {
        throw std::runtime_error("no scratch folder");
    }
    // The template is relative to the working folder; the absolute form stays valid if the working
    // folder changes later.
    path_ = std::filesystem::absolute(name).string();
}

ScratchFolder::~ScratchFolder() {
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Replaces an existing file. The folder must exist already, and a failed open or write is not
// reported here.
void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string, the same as an empty file; file_exists
// tells the two apart.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

void use_english(const std::string& folder) {
    std::string dimensions = read_text(folder + "/vyk.dyn");
    // Without "GERMAN" in the text, as after a first switch or with no file, find gives npos and
    // replace throws std::out_of_range.
    dimensions.replace(dimensions.find("GERMAN"), 6, "ENGLISH");
    write_text(folder + "/vyk.dyn", dimensions);
}

// std::tmpfile gives a file that disappears when closed, so the Closer of out_ is all the cleanup
// needed.
CapturedConsole::CapturedConsole() : out_(std::tmpfile()) {
    if (out_ == nullptr) {
        throw std::runtime_error("no file for the console");
    }
}

// Reads from the start up to end of file, which leaves the position at the end: later output is
// appended, and another call returns the whole text again.
std::string CapturedConsole::text() const {
    std::fflush(out_.get());
    std::rewind(out_.get());
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out_.get())) > 0;) text.append(buffer, n);
    return text;
}

std::string run_console(const std::string& folder, const std::vector<const char*>& args, int& code) {
    std::vector<const char*> argv = {"vykaexp"};
    argv.insert(argv.end(), args.begin(), args.end());
    // argv ends in a null pointer as for a real main, but the count passed below leaves it out:
    // two words in args make four entries and a count of 3.
    argv.push_back(nullptr);
    const CapturedConsole out;
    code = vykaexp::vykaexp_main(static_cast<int>(args.size() + 1), argv.data(), folder, out.console());
    return out.text();
}

// The parameters take maxnfg before maxneg, while the file lists MAXNEG first; the arguments of
// snprintf follow the file.
std::string dimension_file(long maxkoi, long maxk, long maxe, long maxnfg, long maxneg, long maxpr) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "DYNAMIC START\n"
                  "  LANGUAGE        GERMAN\n"
                  "  COMMON START\n"
                  "\tMAXKOI          %ld\n"
                  "\tMAXK            %ld\n"
                  "\tMAXE            %ld\n"
                  "\tMAXNEG          %ld\n"
                  "\tMAXGP           100\n"
                  "\tMAXNFG          %ld\n"
                  "\tMAXPR           %ld\n"
                  "\tMAXPRT          7\n"
                  "  COMMON END\n"
                  "DYNAMIC END\n",
                  maxkoi, maxk, maxe, maxneg, maxnfg, maxpr);
    return text;
}

std::string TestModel::structure_text() const {
    std::ostringstream out;
    int dofs = 0;
    for (const Node& n : nodes) {
        dofs += n.dofs;
    }
    // The last figure of the header says whether there are face rows. One 8-node cell with a
    // loaded face gives "3 8 1 24 1 0 0 0 1": 8 nodes, 1 element, 24 degrees of freedom, 1 set.
    out << "3 " << nodes.size() << " " << elements.size() << " " << dofs << " " << sets.size() << " " << coordinate_flag
        << " 0 0 " << (faces.empty() ? 0 : 1) << "\n";
    char line[256];
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // 17 significant digits let each coordinate read back as the same double.
        std::snprintf(line, sizeof line, "%zu %d %.17g %.17g %.17g\n", i + 1, nodes[i].dofs, nodes[i].x, nodes[i].y,
                      nodes[i].z);
        out << line;
    }
    for (std::size_t e = 0; e < elements.size(); ++e) {
        out << e + 1 << " " << elements[e].type << "\n";
        for (std::size_t k = 0; k < elements[e].nodes.size(); ++k) {
            out << (k ? " " : "") << elements[e].nodes[k];
        }
        out << "\n";
    }
    for (const MaterialSet& s : sets) {
        std::snprintf(line, sizeof line, "%d %d %.17g %.17g %d 0\n", s.first, s.last, s.young, s.poisson, s.intord);
        out << line;
    }
    return out.str();
}

std::string TestModel::constraints_text() const {
    std::ostringstream out;
    out << constraints.size() << " 1 0 0 0 0 case_1\n";
    char line[128];
    for (const ConstraintRow& c : constraints) {
        std::snprintf(line, sizeof line, "%d %d %d %.17g\n", c.node, c.dof, c.kind, c.value);
        out << line;
    }
    return out.str();
}

std::string TestModel::surface_loads_text() const {
    std::ostringstream out;
    out << faces.size() << " 1 case_1\n";
    char line[64];
    for (const FaceRow& f : faces) {
        // Element numbers in face rows count from 1, hence the index less one; a face of an
        // element not in the model would read out of bounds.
        const int type = elements[f.element - 1].type;
        std::snprintf(line, sizeof line, "%d %g ", f.element, f.pressure);
        out << line;
        // Rows of the hexahedra carry two more figures before the nodes. An 8-node element 1 under
        // pressure 5 gives "1 5 0.0 0.0 5 6 7 8"; a tetrahedron's nodes follow the pressure
        // directly.
        if (type == 1 || type == 10) {
            out << "0.0 0.0 ";
        }
        for (int n : f.nodes) {
            out << n << " ";
        }
        out << "\n";
    }
    return out.str();
}

// All four files are written even for a model without faces or constraints; their counts are then
// 0.
void TestModel::write(const std::string& folder) const {
    write_text(folder + "/vyk.dyn", dimension_file());
    write_text(folder + "/vyki1.txt", structure_text());
    write_text(folder + "/vyki2.txt", constraints_text());
    write_text(folder + "/vyki5.txt", surface_loads_text());
}

// Each row lists the corners first and then the mid-side nodes, each between two successive
// corners; load_top_fix_bottom relies on the corners leading. Other types get an empty table and
// so no face rows. The tables are static, so the returned references stay valid.
const std::vector<std::vector<int>>& face_table(int type) {
    static const std::vector<std::vector<int>> hexahedron8 = {{0, 1, 5, 4}, {4, 5, 6, 7}, {2, 6, 5, 1},
                                                              {0, 3, 2, 1}, {0, 4, 7, 3}, {7, 6, 2, 3}};
    static const std::vector<std::vector<int>> hexahedron20 = {
        {0, 4, 5, 1, 16, 12, 17, 8}, {4, 7, 6, 5, 15, 14, 13, 12}, {2, 1, 5, 6, 9, 17, 13, 18},
        {0, 1, 2, 3, 8, 9, 10, 11},  {0, 3, 7, 4, 11, 19, 15, 16}, {7, 3, 2, 6, 19, 10, 18, 14}};
    static const std::vector<std::vector<int>> tetrahedron4 = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    static const std::vector<std::vector<int>> tetrahedron10 = {
        {0, 2, 1, 6, 5, 4}, {0, 1, 3, 4, 7, 9}, {1, 2, 3, 5, 8, 7}, {0, 3, 2, 9, 8, 6}};
    static const std::vector<std::vector<int>> none;
    switch (type) {
    case 1: return hexahedron8;
    case 10: return hexahedron20;
    case 17: return tetrahedron4;
    case 16: return tetrahedron10;
    default: return none;
    }
}

namespace {

// Nodes on a lattice of half cells, created on first use.
class Lattice {
public:
    Lattice(TestModel& model, double hx, double hy, double hz) : model_(model), hx_(hx), hy_(hy), hz_(hz) {}

    // Node at half-cell indices (i, j, k).
    int node(int i, int j, int k) {
        // Integer indices as the key let neighbouring elements find their shared nodes exactly,
        // without comparing rounded coordinates.
        const auto key = std::array<int, 3>{i, j, k};
        auto found = nodes_.find(key);
        if (found != nodes_.end()) {
            return found->second;
        }
        model_.nodes.push_back({i * hx_ / 2, j * hy_ / 2, k * hz_ / 2, 3});
        // Taken after the push, the size is the new node's number from 1. With hx = 10, index i =
        // 3 lies at x = 15, the middle of the second cell.
        const int number = static_cast<int>(model_.nodes.size());
        nodes_[key] = number;
        return number;
    }

private:
    TestModel& model_;
    double hx_, hy_, hz_;
    std::map<std::array<int, 3>, int> nodes_;
};

// Six times the volume of the tetrahedron, as the triple product of its edges from a; only the
// sign is used. It is positive when d lies on the side of the cross product of ab and ac: the unit
// corner tetrahedron gives 1.
double signed_volume(const TestModel& m, int a, int b, int c, int d) {
    const Node& p = m.nodes[a - 1];
    const Node& q = m.nodes[b - 1];
    const Node& r = m.nodes[c - 1];
    const Node& s = m.nodes[d - 1];
    const double ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z;
    const double vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
    const double wx = s.x - p.x, wy = s.y - p.y, wz = s.z - p.z;
    return (uy * vz - uz * vy) * wx + (uz * vx - ux * vz) * wy + (ux * vy - uy * vx) * wz;
}

}  // namespace

TestModel block_model(int type, int nx, int ny, int nz, double lx, double ly, double lz) {
    TestModel model;
    Lattice lattice(model, lx / nx, ly / ny, lz / nz);
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nz; ++k) {
                // Cell corners fall on even indices, which leaves the odd ones for mid-edge nodes.
                const int I = 2 * i, J = 2 * j, K = 2 * k;
                if (type == 1 || type == 10) {
                    // Corners 1 to 4 run round the lower face clockwise seen from
                    // above, 5 to 8 lie above them.
                    const int c[8][3] = {{I, J, K},     {I, J + 2, K},     {I + 2, J + 2, K},     {I + 2, J, K},
                                         {I, J, K + 2}, {I, J + 2, K + 2}, {I + 2, J + 2, K + 2}, {I + 2, J, K + 2}};
                    Element e{type, {}};
                    for (const auto& p : c) {
                        e.nodes.push_back(lattice.node(p[0], p[1], p[2]));
                    }
                    if (type == 10) {
                        // Mid-edge nodes: 9 to 12 on the lower ring, 13 to 16 on the
                        // upper ring, 17 to 20 on the edges between them.
                        const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
                        for (const auto& ed : edges) {
                            // Corner indices along an edge differ by 0 or 2, so the halving is
                            // exact: 2 and 4 give 3.
                            e.nodes.push_back(lattice.node((c[ed[0]][0] + c[ed[1]][0]) / 2,
                                                           (c[ed[0]][1] + c[ed[1]][1]) / 2,
                                                           (c[ed[0]][2] + c[ed[1]][2]) / 2));
                        }
                    }
                    model.elements.push_back(e);
                    continue;
                }
                // Six tetrahedra along the cell diagonal, one per order of the axes.
                const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
                // Each order walks from the cell's low corner to the opposite one, a step of one
                // axis at a time. All cells are split alike, so the triangles on a face between
                // two cells match.
                for (const auto& order : orders) {
                    int p[4][3];
                    p[0][0] = I, p[0][1] = J, p[0][2] = K;
                    for (int s = 1; s < 4; ++s) {
                        for (int a = 0; a < 3; ++a) {
                            p[s][a] = p[s - 1][a] + (a == order[s - 1] ? 2 : 0);
                        }
                    }
                    int corner[4];
                    for (int s = 0; s < 4; ++s) {
                        corner[s] = lattice.node(p[s][0], p[s][1], p[s][2]);
                    }
                    // Odd orders of the axes come out negative: 0, 2, 1 visits (2,0,0), (2,0,2),
                    // (2,2,2). Exchanging the last two corners turns the element positive.
                    if (signed_volume(model, corner[0], corner[1], corner[2], corner[3]) < 0) {
                        std::swap(corner[2], corner[3]);
                        // The lattice indices must be exchanged with the node numbers, or the
                        // mid-edge nodes of type 16 would land on the wrong edges.
                        std::swap(p[2], p[3]);
                    }
                    Element e{type, {corner[0], corner[1], corner[2], corner[3]}};
                    if (type == 16) {
                        // 5 on 1-2, 6 on 2-3, 7 on 1-3, 8 on 2-4, 9 on 3-4, 10 on 1-4.
                        const int edges[6][2] = {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {2, 3}, {0, 3}};
                        for (const auto& ed : edges) {
                            e.nodes.push_back(lattice.node((p[ed[0]][0] + p[ed[1]][0]) / 2,
                                                           (p[ed[0]][1] + p[ed[1]][1]) / 2,
                                                           (p[ed[0]][2] + p[ed[1]][2]) / 2));
                        }
                    }
                    model.elements.push_back(e);
                }
            }
        }
    }
    // The elements without mid-edge nodes take order 2, those with them 3; the single set covers
    // all elements.
    const int order = (type == 1 || type == 17) ? 2 : 3;
    model.sets.push_back({1, static_cast<int>(model.elements.size()), 210000.0, 0.3, order});
    return model;
}

// Appends to the model, so a second call adds its rows to the first's. One 8-node cell with level
// at its top gets one face row, nodes 5 to 8, and 12 constraints, three for each of the four
// bottom nodes. A level between two layers of cells loads the faces of both.
void load_top_fix_bottom(TestModel& model, double level, double pressure) {
    for (std::size_t e = 0; e < model.elements.size(); ++e) {
        const Element& element = model.elements[e];
        for (const auto& row : face_table(element.type)) {
            const int corners = (element.type == 16 || element.type == 17) ? 3 : 4;
            bool on_top = true;
            for (int k = 0; k < corners; ++k) {
                // Testing the corners is enough, as mid-side nodes lie on the straight edges
                // between them. The tolerance absorbs rounding in the computed heights.
                on_top = on_top && std::fabs(model.nodes[element.nodes[row[k]] - 1].z - level) < 1e-12;
            }
            if (!on_top) {
                continue;
            }
            FaceRow face{static_cast<int>(e + 1), pressure, {}};
            for (int position : row) {
                // The table holds positions within the element; the face row needs the model's
                // node numbers.
                face.nodes.push_back(element.nodes[position]);
            }
            model.faces.push_back(face);
        }
    }
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        // Runs over all nodes and not over faces, so mid-edge nodes on the bottom are held too,
        // and each node is fixed once however many elements share it.
        if (std::fabs(model.nodes[i].z) < 1e-12) {
            for (int dof = 1; dof <= 3; ++dof) {
                model.constraints.push_back({static_cast<int>(i + 1), dof, 2, 0.0});
            }
        }
    }
}

}  // namespace vykaexp_test
