#include "tetgen/tetgen_adapter.h"

#include "formats/numbers.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/process.h"
#include "tetmesh/tet_mesh.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tetgen_adapter {

const int engine_tet10_edges[6][2] = {{3, 4}, {1, 4}, {1, 2}, {2, 3}, {2, 4}, {1, 3}};

namespace {

std::string in_folder(const std::string& folder, const std::string& name) { return folder + "/" + name; }

// The numbers of a TetGen output file, comment lines and their tails left out. The
// files of a large mesh hold tens of millions of numbers: they are scanned in place.
std::vector<double> numbers_of(const std::string& path, bool& readable) {
    std::string text;
    readable = read_whole_file(path, text);
    std::vector<double> out;
    out.reserve(text.size() / 6);
    const char* p = text.c_str();
    const char* const end = p + text.size();
    while (p < end) {
        if (*p == '#') {
            while (p < end && *p != '\n') ++p;
            continue;
        }
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
            continue;
        }
        char* next = nullptr;
        const double v = std::strtod(p, &next);
        if (next == p) {  // a word that is no number ends the line's numbers
            while (p < end && *p != '\n') ++p;
            continue;
        }
        out.push_back(v);
        p = next;
    }
    return out;
}

// Reads "<base>.node" and "<base>.ele" into the mesh: false with `why` set when
// they are missing or cut short.
bool read_engine_mesh(const std::string& base, tetmesh::TetMesh& mesh, std::string& why) {
    bool readable = false;
    const std::vector<double> node = numbers_of(base + ".node", readable);
    if (!readable || node.size() < 4) return why = "TetGen wrote no node file", false;
    const long points = static_cast<long>(node[0]);
    const long attributes = static_cast<long>(node[2]);
    const long markers = static_cast<long>(node[3]);
    const long per_line = 4 + attributes + markers;
    if (points <= 0 || static_cast<long>(node.size()) < 4 + points * per_line)
        return why = "the node file of TetGen is cut short", false;
    const long first = static_cast<long>(node[4]);  // 0 or 1: the numbering of the engine
    mesh.x.resize(points);
    mesh.y.resize(points);
    mesh.z.resize(points);
    for (long i = 0; i < points; ++i) {
        const double* p = &node[4 + i * per_line];
        const long index = static_cast<long>(p[0]) - first;
        if (index < 0 || index >= points) return why = "the node file of TetGen numbers a node out of range", false;
        mesh.x[index] = p[1];
        mesh.y[index] = p[2];
        mesh.z[index] = p[3];
    }
    const std::vector<double> ele = numbers_of(base + ".ele", readable);
    if (!readable || ele.size() < 3) return why = "TetGen wrote no element file", false;
    const long elements = static_cast<long>(ele[0]);
    const long nodes = static_cast<long>(ele[1]);
    const long ele_attributes = static_cast<long>(ele[2]);
    if (elements <= 0) return why = "TetGen made no tetrahedron", false;
    if (nodes != 4 && nodes != 10) return why = "TetGen wrote elements of " + std::to_string(nodes) + " nodes", false;
    const long ele_line = 1 + nodes + ele_attributes;
    if (static_cast<long>(ele.size()) < 3 + elements * ele_line)
        return why = "the element file of TetGen is cut short", false;
    mesh.nodes_per_element = static_cast<int>(nodes);
    mesh.connectivity.resize(static_cast<std::size_t>(elements * nodes));
    for (long e = 0; e < elements; ++e)
        for (long k = 0; k < nodes; ++k) {
            const long n = static_cast<long>(ele[3 + e * ele_line + 1 + k]) - first;
            if (n < 0 || n >= points) return why = "an element of TetGen names a node out of range", false;
            mesh.connectivity[static_cast<std::size_t>(e * nodes + k)] = static_cast<std::int32_t>(n);
        }
    return true;
}

void remove_engine_files(const std::string& base) {
    for (const char* ext : {".node", ".ele", ".face", ".edge", ".neigh", ".smesh", ".vtk"})
        platform::delete_file(base + ext);
}

}  // namespace

bool parse_switches(const std::string& switches, TetgenSwitches& out) {
    if (switches.compare(0, 3, "-pa") != 0) return false;
    const char* start = switches.c_str() + 3;
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start || !(v > 0)) return false;
    out.volume = v;
    out.order = std::string(end).find("o2") != std::string::npos ? 2 : 1;
    return true;
}

std::string engine_switches(const TetgenSwitches& switches) {
    // The bound reaches the engine as the number that was read, in its shortest form.
    std::string out = "-pq1.414a" + format_double(switches.volume);
    if (switches.order == 2) out += "o2";
    return out;
}

int run(const std::vector<std::string>& args, const std::string& folder, const std::string& engine) {
    // No earlier mesh may pass for this run's.
    platform::delete_file(in_folder(folder, "vyki1.txt"));
    if (args.size() < 2) return tetmesh::fail("tetgen: usage: tetgen -pa<volume>1[o2]lBNEFI <file>.stl");
    TetgenSwitches switches;
    if (!parse_switches(args[0], switches))
        return tetmesh::fail("tetgen: the volume bound in \"" + args[0] + "\" is no number above 0");
    const std::string input = args.back();
    if (!platform::file_exists(in_folder(folder, input))) return tetmesh::fail("tetgen: " + input + " not found");
    const std::size_t dot = input.rfind('.');
    const std::string base = in_folder(folder, (dot == std::string::npos ? input : input.substr(0, dot)) + ".1");
    remove_engine_files(base);

    std::printf("tetgen %s %s\n", engine_switches(switches).c_str(), input.c_str());
    std::fflush(stdout);
    platform::ProgramRun engine_run;
    engine_run.program = engine;
    engine_run.args = {engine_switches(switches), input};
    engine_run.working_folder = folder;
    const auto engine_start = std::chrono::steady_clock::now();
    const int status = platform::run_program(engine_run);
    const double engine_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - engine_start).count();
    std::printf("tetgen: engine seconds %.6f\n", engine_seconds);
    std::fflush(stdout);
    if (status != 0) {
        remove_engine_files(base);
        return tetmesh::fail("tetgen: TetGen ended with status " + std::to_string(status));
    }
    tetmesh::TetMesh mesh;
    std::string why;
    const bool read = read_engine_mesh(base, mesh, why);
    remove_engine_files(base);
    // An STL that is not closed lets TetGen end well without a mesh.
    if (!read) return tetmesh::fail("tetgen: " + why);
    tetmesh::reorder_mid_edge_nodes(mesh, engine_tet10_edges);
    tetmesh::orient_positively(mesh);
    if (!tetmesh::write_structure_file(in_folder(folder, "vyki1.txt"), mesh))
        return tetmesh::fail("tetgen: vyki1.txt cannot be written");
    std::printf("tetgen: %zu nodes, %zu tetrahedra of %d nodes written to vyki1.txt\n", mesh.x.size(),
                mesh.element_count(), mesh.nodes_per_element);
    return 0;
}

}  // namespace tetgen_adapter
