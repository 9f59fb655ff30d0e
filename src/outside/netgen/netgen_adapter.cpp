#include "netgen/netgen_adapter.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include "formats/project_file_names.h"
#include "platform/file_commands.h"
#include "tetmesh/tet_mesh.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace nglib {
#include <netgen/nglib.h>
}

namespace netgen_adapter {

namespace {

bool number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

// An STL that begins with "solid" and holds "facet" is text; any other is binary.
bool is_binary_stl(const std::string& path) {
    if (!platform::input_file_refusal(path).empty()) return false;
    std::ifstream in(path, std::ios::binary);
    char head[512] = {};
    in.read(head, sizeof head - 1);
    const std::string text(head, static_cast<std::size_t>(in.gcount()));
    return text.compare(0, 5, "solid") != 0 || text.find("facet") == std::string::npos;
}

// The console frame leaves this program's standard output untouched (the time limit
// ends it from a signal handler), so it cannot pass the "###" line on to standard
// error as it does for the other programs: the line goes there from here.
int fail(const std::string& message) {
    // The log first: a caller that sends both outputs into it reads the first "###" line.
    const int status = tetmesh::fail(message);
    std::fprintf(stderr, "netgen: ### %s\n", message.c_str());
    return status;
}

// Put together before the clock runs: the signal handler may only write them.
char timeout_line[128] = "";
char timeout_error_line[160] = "";

void on_time_limit(int) {
    // Only async-signal-safe calls here; nothing has been written under the mesh's name,
    // and an earlier run's mesh must not pass for this one's.
    ssize_t written = write(STDOUT_FILENO, timeout_line, std::strlen(timeout_line));
    written = write(STDERR_FILENO, timeout_error_line, std::strlen(timeout_error_line));
    (void)written;
    unlink(file_name::structure);
    _exit(1);
}

}  // namespace

bool parse_arguments(const std::vector<std::string>& args, NetgenRequest& out, std::string& why) {
    if (args.size() != 4) return why = "usage: netgen <file>.stl <maximum size> <fineness> <order>", false;
    out.stl = args[0];
    double order = 0;
    if (!number(args[1], out.maxh) || !(out.maxh > 0))
        return why = "the size \"" + args[1] + "\" is no number above 0", false;
    if (!number(args[2], out.fineness) || !(out.fineness >= 0 && out.fineness <= 1))
        return why = "the fineness \"" + args[2] + "\" is no number from 0 to 1", false;
    if (!number(args[3], order) || (order != 1 && order != 2))
        return why = "the order \"" + args[3] + "\" is neither 1 nor 2", false;
    out.order = static_cast<int>(order);
    return true;
}

namespace {

// One run's request and the language of its messages.
struct MeshingRun {
    NetgenRequest request;
    bool german = false;

    std::string said(const std::string& de, const std::string& en) const { return german ? de : en; }
    // Where nglib makes no mesh, an open surface is the cause to name.
    int engine_failed(const std::string& what) const {
        const std::string fault = tetmesh::stl_surface_fault(request.stl, request.stl, german);
        return fail("netgen: " + (fault.empty() ? what : fault));
    }
};

void announce(const MeshingRun& meshing, unsigned time_limit_seconds) {
    const NetgenRequest& request = meshing.request;
    std::printf("netgen %s maxh %g fineness %g order %d\n", request.stl.c_str(), request.maxh, request.fineness,
                request.order);
    if (time_limit_seconds > 0) {
        std::printf(meshing.german ? "netgen: Zeitgrenze %u s\n" : "netgen: time limit %u s\n", time_limit_seconds);
    } else {
        std::printf(meshing.german ? "netgen: keine Zeitgrenze\n" : "netgen: no time limit\n");
    }
    std::fflush(stdout);
}

// The lines the signal handler writes are put together here, before the clock runs.
void start_time_limit(unsigned seconds, bool german) {
    std::snprintf(timeout_line, sizeof timeout_line,
                  german ? "### netgen: der Vernetzer wurde nicht rechtzeitig fertig: an seiner Zeitgrenze von "
                           "%u s angehalten\n"
                         : "### netgen: the mesher did not finish in time: stopped at its time limit of %u s\n",
                  seconds);
    std::snprintf(timeout_error_line, sizeof timeout_error_line, "netgen: %s", timeout_line);
    std::signal(SIGALRM, on_time_limit);
    alarm(seconds);
}

// The surface and then the volume of the STL meshed by nglib, the time limit stopped
// once it is done; 0 with the mesh, else the status of the failure.
int generate_mesh(const MeshingRun& meshing, nglib::Ng_Mesh*& mesh) {
    using namespace nglib;
    const NetgenRequest& request = meshing.request;
    Ng_Init();
    Ng_STL_Geometry* geometry = Ng_STL_LoadGeometry(request.stl.c_str(), is_binary_stl(request.stl) ? 1 : 0);
    if (!geometry)
        return meshing.engine_failed(request.stl + meshing.said(" ist keine STL-Oberflaeche", " is no STL surface"));
    if (Ng_STL_InitSTLGeometry(geometry) != NG_OK)
        return meshing.engine_failed(
            meshing.said("die STL-Oberflaeche ist nicht zu gebrauchen", "the STL surface cannot be used"));
    mesh = Ng_NewMesh();
    Ng_Meshing_Parameters parameters;
    parameters.maxh = request.maxh;
    parameters.fineness = request.fineness;
    parameters.second_order = 0;
    if (Ng_STL_MakeEdges(geometry, mesh, &parameters) != NG_OK)
        return meshing.engine_failed(meshing.said("die Kanten der Oberflaeche sind nicht zu finden",
                                                  "the edges of the surface cannot be found"));
    if (Ng_STL_GenerateSurfaceMesh(geometry, mesh, &parameters) != NG_OK)
        return meshing.engine_failed(
            meshing.said("die Oberflaeche ist nicht zu vernetzen", "the surface cannot be meshed"));
    if (Ng_GenerateVolumeMesh(mesh, &parameters) != NG_OK)
        return meshing.engine_failed(meshing.said("das Volumen ist nicht zu vernetzen", "the volume cannot be meshed"));
    if (request.order == 2) Ng_STL_Generate_SecondOrder(geometry, mesh);
    alarm(0);
    return 0;
}

// The points and tetrahedra of nglib's mesh (numbered from 0); 0 when every element
// is a tetrahedron of the order asked for, else the status of the failure.
int take_mesh(const MeshingRun& meshing, nglib::Ng_Mesh* mesh, tetmesh::TetMesh& out) {
    using namespace nglib;
    const int points = Ng_GetNP(mesh);
    const int elements = Ng_GetNE(mesh);
    // A surface nglib cannot read still reports success: the counts tell.
    if (points <= 0 || elements <= 0)
        return meshing.engine_failed(meshing.said("kein Tetraeder entstand", "no tetrahedron was made"));
    out.nodes_per_element = meshing.request.order == 2 ? 10 : 4;
    out.x.resize(points);
    out.y.resize(points);
    out.z.resize(points);
    for (int i = 1; i <= points; ++i) {
        double p[3];
        Ng_GetPoint(mesh, i, p);
        out.x[i - 1] = p[0];
        out.y[i - 1] = p[1];
        out.z[i - 1] = p[2];
    }
    out.connectivity.reserve(static_cast<std::size_t>(elements) * out.nodes_per_element);
    int nodes[NG_VOLUME_ELEMENT_MAXPOINTS];
    for (int e = 1; e <= elements; ++e) {
        const Ng_Volume_Element_Type type = Ng_GetVolumeElement(mesh, e, nodes);
        const int count = type == NG_TET10 ? 10 : type == NG_TET ? 4 : 0;
        if (count != out.nodes_per_element)
            return fail("netgen: " +
                        meshing.said("Element " + std::to_string(e) + " ist kein Tetraeder mit " +
                                         std::to_string(out.nodes_per_element) + " Knoten",
                                     "element " + std::to_string(e) + " is no tetrahedron of " +
                                         std::to_string(out.nodes_per_element) + " nodes"));
        for (int k = 0; k < count; ++k) out.connectivity.push_back(nodes[k] - 1);
    }
    return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, unsigned time_limit_seconds, bool german) {
    // No earlier mesh may pass for this run's (the time limit removes it itself).
    tetmesh::EarlierMesh earlier(file_name::structure);
    MeshingRun meshing;
    meshing.german = german;
    std::string why;
    if (!parse_arguments(args, meshing.request, why)) return fail("netgen: " + why);
    // A FIFO or a device under the name is said to be one, not taken for a missing file.
    const std::string refused = platform::input_refusal_line(meshing.request.stl, meshing.request.stl, german);
    if (!refused.empty()) {
        // A surface that is there but cannot be read meshes nothing new: the last mesh stays.
        if (platform::input_present(meshing.request.stl)) earlier.keep();
        return fail("netgen: " + refused);
    }
    announce(meshing, time_limit_seconds);
    if (time_limit_seconds > 0) start_time_limit(time_limit_seconds, german);

    const auto engine_start = std::chrono::steady_clock::now();
    nglib::Ng_Mesh* mesh = nullptr;
    if (const int status = generate_mesh(meshing, mesh); status != 0) return status;
    const double engine_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - engine_start).count();
    tetmesh::TetMesh out;
    if (const int status = take_mesh(meshing, mesh, out); status != 0) return status;
    nglib::Ng_DeleteMesh(mesh);
    nglib::Ng_Exit();
    tetmesh::reorder_engine_nodes(out, ForeignOrder::netgen);
    tetmesh::orient_positively(out);
    earlier.keep();
    if (!tetmesh::write_structure_file(file_name::structure, out))
        return fail(
            meshing.said("netgen: vyki1.txt kann nicht geschrieben werden: ", "netgen: vyki1.txt cannot be written: ") +
            error_reason(errno));
    // Read by the benchmark in either language.
    std::printf("netgen: engine seconds %.6f\n", engine_seconds);
    std::printf(german ? "netgen: %zu Knoten, %zu Tetraeder mit %d Knoten in vyki1.txt geschrieben\n"
                       : "netgen: %zu nodes, %zu tetrahedra of %d nodes written to vyki1.txt\n",
                out.x.size(), out.element_count(), out.nodes_per_element);
    return 0;
}

}  // namespace netgen_adapter
