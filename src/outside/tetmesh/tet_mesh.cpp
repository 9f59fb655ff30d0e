/*
 * Brings a tetrahedral mesh from an engine's node order into that of the structure file and writes
 * it there as text. reorder_engine_nodes has to run before orient_positively, whose exchange of
 * mid-edge nodes counts on the structure file's positions. Node indices start at 0 in memory and
 * become 1-based while the records are written. Beside that stand the helpers for a run that
 * fails: the look at the STL surface, the removal of an earlier mesh and the "###" line.
 */
#include "tetmesh/tet_mesh.h"

#include "formats/element_types.h"
#include "formats/stl_file.h"
#include "formats/structure_file.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/processors.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace tetmesh {

// Row k belongs to connectivity index k + 4 of an element; the exchanges in orient_positively
// follow these rows.
const int structure_tet10_edges[6][2] = {{1, 2}, {2, 3}, {3, 1}, {2, 4}, {3, 4}, {1, 4}};

void reorder_engine_nodes(TetMesh& mesh, ForeignOrder engine) {
    const std::vector<int>& order = structure_from_foreign(
        engine, mesh.nodes_per_element == 10 ? element_type::tetrahedron10 : element_type::tetrahedron4);
    const std::size_t count = static_cast<std::size_t>(mesh.nodes_per_element);
    // The permuted nodes need a place of their own, as writing them straight back would overwrite
    // entries still to be read. Ten slots hold the larger of the two elements.
    std::int32_t nodes[10];
    for (std::size_t e = 0; e < mesh.element_count(); ++e) {
        std::int32_t* n = &mesh.connectivity[e * count];
        reorder_nodes(order, n, nodes);
        std::copy(nodes, nodes + count, n);
    }
}

double corner_determinant(const TetMesh& mesh, std::size_t e) {
    const std::int32_t* n = &mesh.connectivity[e * static_cast<std::size_t>(mesh.nodes_per_element)];
    double a[3][3];
    for (int k = 0; k < 3; ++k) {
        a[k][0] = mesh.x[n[k + 1]] - mesh.x[n[0]];
        a[k][1] = mesh.y[n[k + 1]] - mesh.y[n[0]];
        a[k][2] = mesh.z[n[k + 1]] - mesh.z[n[0]];
    }
    // Expanded along the first row. Corners (0,0,0), (1,0,0), (0,1,0), (0,0,1) give 1, hence a
    // volume of 1/6; with the last two exchanged the result is -1.
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
        a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

std::size_t orient_positively(TetMesh& mesh) {
    std::size_t turned = 0;
    for (std::size_t e = 0; e < mesh.element_count(); ++e) {
        // A flat element (determinant 0) stays as it is, since no exchange of corners gives it a
        // volume.
        if (corner_determinant(mesh, e) >= 0) continue;
        std::int32_t* n = &mesh.connectivity[e * static_cast<std::size_t>(mesh.nodes_per_element)];
        std::swap(n[2], n[3]);
        if (mesh.nodes_per_element == 10) {
            // Corners 3 and 4 change places: edge 2-3 becomes 2-4 and 3-1 becomes 4-1.
            std::swap(n[5], n[7]);
            // Indices 4 and 8 stay put: edge 1-2 does not touch the exchanged corners, and edge
            // 3-4 holds both.
            std::swap(n[6], n[9]);
        }
        ++turned;
    }
    return turned;
}

double corner_volume(const TetMesh& mesh) {
    double volume = 0;
    // The sum is signed, so an element still turned the wrong way is subtracted; mid-edge nodes do
    // not enter it.
    for (std::size_t e = 0; e < mesh.element_count(); ++e) volume += corner_determinant(mesh, e) / 6;
    return volume;
}

bool write_structure_file(const std::string& path, const TetMesh& mesh) {
    StructureHeader header;
    header.dimension = 3;
    header.node_count = static_cast<std::int32_t>(mesh.x.size());
    header.element_count = static_cast<std::int32_t>(mesh.element_count());
    header.dof_count = 3 * header.node_count;
    header.material_set_count = 1;
    const bool quadratic = mesh.nodes_per_element == 10;
    const std::size_t node_count = mesh.x.size(), element_count = mesh.element_count();
    // Record r is node r + 1, then element r + 1 - node_count.
    const auto put = [&](StructureTextWriter& text, std::size_t r) {
        if (r < node_count) {
            text.node(static_cast<std::int32_t>(r + 1), 3, mesh.x[r], mesh.y[r], mesh.z[r]);
            return;
        }
        const std::size_t e = r - node_count;
        std::int32_t nodes[10];
        for (int k = 0; k < mesh.nodes_per_element; ++k)
            nodes[k] = mesh.connectivity[e * static_cast<std::size_t>(mesh.nodes_per_element) + k] + 1;
        text.element(static_cast<std::int32_t>(e + 1),
                     quadratic ? element_type::tetrahedron10 : element_type::tetrahedron4, nodes,
                     mesh.nodes_per_element);
    };

    AtomicFileWriter out;
    if (!out.open(path)) return false;
    StructureTextWriter text;
    text.header(header);
    out.write(text.text());

    // A mesh of millions of elements spends most of its writing time turning
    // numbers into text: the records go in waves, each formatted in pieces side by
    // side and written in order. The pieces' buffers serve every wave, so the memory
    // they take is touched once.
    const std::size_t workers = static_cast<std::size_t>(std::min(8, platform::usable_processors()));
    // With 8 workers a wave covers 160000 records.
    const std::size_t piece = 20000;
    std::vector<std::unique_ptr<StructureTextWriter>> pieces;
    for (std::size_t k = 0; k < workers; ++k) pieces.push_back(std::make_unique<StructureTextWriter>());
    const std::size_t records = node_count + element_count;
    for (std::size_t at = 0; at < records; at += workers * piece) {
        std::vector<std::thread> formatting;
        for (std::size_t k = 0; k < workers; ++k) {
            // Both bounds stop at the record count, so surplus workers get an empty range: of
            // 50000 records, worker 2 takes 40000 to 49999 and worker 3 starts and ends at 50000.
            const std::size_t first = std::min(records, at + k * piece), last = std::min(records, first + piece);
            // k, first and last are copied because they change while the threads run. A thread
            // writes to its own buffer alone and just reads the mesh, so no lock is needed.
            formatting.emplace_back([&, k, first, last] {
                pieces[k]->restart(StructureLayout{});
                for (std::size_t r = first; r < last; ++r) put(*pieces[k], r);
            });
        }
        // The buffers may be read, and restarted by the next wave, once their threads have ended.
        for (std::thread& t : formatting) t.join();
        for (const auto& p : pieces) {
            // An empty piece would otherwise leave a blank line in the file.
            if (p->size() == 0) continue;
            out.write("\n");
            out.write(p->text());
        }
    }

    MaterialSetLine set;
    set.fields = 6;
    set.first_element = 1;
    set.last_element = header.element_count;
    set.young = 206000;
    set.poisson = 0.3;
    set.integration_order = quadratic ? 4 : 1;
    set.more = {0.0};
    text.clear();
    text.material_set(set);
    text.finish();
    out.write(text.text());
    return out.commit();
}

std::string stl_surface_fault(const std::string& path, const std::string& name, bool german) {
    const ReadResult<StlSolid> stl = read_stl(path);
    if (!stl) return name + ": " + stl.error().message;
    const long open = open_edge_count(*stl);
    if (open == 0) return "";
    if (german)
        return name + ": die Oberflaeche ist nicht geschlossen: " + std::to_string(open) +
            (open == 1 ? " Kante begrenzt" : " Kanten begrenzen") + " nur ein Dreieck";
    return name + ": the surface is not closed: " + std::to_string(open) +
        (open == 1 ? " edge borders" : " edges border") + " one facet only";
}

EarlierMesh::~EarlierMesh() {
    if (!kept_) platform::delete_file(path_);
}

int fail(const std::string& message) {
    std::printf("### %s\n", message.c_str());
    // Flushed at once, because output into a pipe is buffered and the caller looks for this line.
    std::fflush(stdout);
    return 1;
}

}  // namespace tetmesh
