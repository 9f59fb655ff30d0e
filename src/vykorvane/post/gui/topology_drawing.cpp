/*
 * Turns element densities into OpenGL faces in the current context. The fill pass colours each
 * element it accepts by the band its density falls into, and the outline pass sends the mesh faces
 * of the elements that topology_outlined admits. Both collect corner nodes with element_corners
 * and emit them through corner_faces at the drawn coordinates. draw_topology_view sets the GL
 * state around the two passes and runs the fill before the outlines.
 */
#include "vykorvane/post/gui/topology_drawing.h"
#include "formats/element_types.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/view_commands.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

namespace {

// The corner nodes of element e (corner[1] on) for the solids the view fills: 4 for a
// tetrahedron, 8 for a hexahedron and the 16-node shell; 0 for any other type.
int element_corners(long e, std::array<long, 9>& corner) {
    const int type = g_element_types[e];
    const ElementFamily family = element_family(type);
    if (family != ElementFamily::tetrahedron && family != ElementFamily::hexahedron) return 0;
    // Element node k (from 1) is nodes[k - 1].
    const std::int32_t* nodes = g_connectivity + g_connectivity_start[e];
    int positions[8];
    const int count = element_corner_nodes(type, positions);
    // The positions count from 1, hence the - 1 into the node list. Corners are stored from index
    // 1 because corner_faces indexes this array directly with the numbers in a face group; entry 0
    // stays unused.
    for (int k = 0; k < count; ++k) corner[static_cast<std::size_t>(k + 1)] = nodes[positions[k] - 1];
    return count;
}

// The faces `pass` draws of element e, through its corners.
void corner_faces(long e, const std::array<long, 9>& corner, ElementPass pass) {
    FaceGroup groups[2];
    const int group_count = element_face_groups(g_element_types[e], pass, groups);
    for (int g = 0; g < group_count; ++g) {
        const FaceGroup& group = groups[g];
        glBegin(group.kind == PrimitiveKind::quads ? GL_QUADS : GL_TRIANGLES);
        // One glBegin covers the whole group: GL starts a new face after every four or three
        // vertices, so six quadrilaterals need 6 * 4 = 24.
        for (int k = 0; k < group.face_count * group.vertices_per_face; ++k)
            glVertex3d(g_draw_x[corner[static_cast<std::size_t>(group.corners[k])]],
                       g_draw_y[corner[static_cast<std::size_t>(group.corners[k])]],
                       g_draw_z[corner[static_cast<std::size_t>(group.corners[k])]]);
        glEnd();
    }
}

// The highest element number that has both an element and a density. Entry 0 of the vector is
// unused, so 101 entries reach element 100; an empty vector gives -1 or less and the loops from 1
// never run.
long densities_held(const std::vector<double>& density) {
    return std::min<long>(g_element_count, static_cast<long>(density.size()) - 1);
}

}  // namespace

int draw_topology_elements(const std::vector<double>& density, const TopologyLimits& limits) {
    std::array<long, 9> corner{};
    for (long e = 1; e <= densities_held(density); ++e) {
        const int band = topology_fill_band(density[e], limits);
        if (band == 0) continue;
        const int corners = element_corners(e, corner);
        if (corners == 0) continue;
        glColor3f(g_band_color_red[band], g_band_color_green[band], g_band_color_blue[band]);
        corner_faces(e, corner, ElementPass::shaded);
    }
    return 0;
}

int draw_topology_outlines(const std::vector<double>& density, const TopologyLimits& limits) {
    std::array<long, 9> corner{};
    for (long e = 1; e <= densities_held(density); ++e) {
        if (!topology_outlined(density[e], limits)) continue;
        if (element_corners(e, corner) != 0) corner_faces(e, corner, ElementPass::mesh);
    }
    return 0;
}

void draw_topology_view(const std::vector<double>& density) {
    const TopologyLimits limits = current_topology_limits();
    // Saves every state group changed below, including colour, line width and polygon mode, so
    // that glPopAttrib hands the caller's settings back.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    // The outlines lie on the faces' edges: the faces step back a little.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    draw_topology_elements(density, limits);
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (g_dimension == space_model && (g_post_mesh_overlay == post_mesh_on || g_topology_show_both == flag_on)) {
        glLineWidth(g_hidden_line_width);
        glEnable(GL_DEPTH_TEST);
        // Line mode turns the same face polygons into edges. It has to follow the fill pass, which
        // would otherwise draw wires instead of surfaces.
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor3fv(g_hidden_line_color);
        draw_topology_outlines(density, limits);
    }
    glPopAttrib();
}
