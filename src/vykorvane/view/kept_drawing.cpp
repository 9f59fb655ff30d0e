#define GL_GLEXT_PROTOTYPES 1
#include "vykorvane/view/kept_drawing.h"

#include "vykorvane/model/display_settings.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_file.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/element_drawing.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/view/visible_faces.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

bool g_kept_on = true;
long g_geometry_builds = 0;
long g_colour_builds = 0;
std::uint64_t g_invalidations = 0;
// The context the buffers were made in; names of another context mean nothing here.
GLXContext g_buffer_context = nullptr;

std::uint64_t hash_bytes(const void* data, std::size_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    std::uint64_t lane[4] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x9ce484222325cbf2ULL, 0x2325cbf29ce48422ULL};
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ word) * 0x100000001b3ULL;
        }
    for (; i < bytes; ++i) lane[0] = (lane[0] ^ p[i]) * 0x100000001b3ULL;
    return ((lane[0] * 31 + lane[1]) * 31 + lane[2]) * 31 + lane[3] + bytes;
}

// What the faces and edges of the drawn set are made from.
struct StructureKey {
    const void* connectivity = nullptr;
    const void* starts = nullptr;
    const void* types = nullptr;
    std::int32_t elements = -1, nodes = -1, surface_state = -1, filter = -1;
    std::uint64_t marks = 0, extent_generation = 0, invalidations = 0;

    auto tied() const {
        return std::tie(connectivity, starts, types, elements, nodes, surface_state, filter, marks, extent_generation,
                        invalidations);
    }
    bool operator==(const StructureKey& other) const { return tied() == other.tied(); }
};

StructureKey current_structure_key() {
    StructureKey key;
    key.connectivity = g_connectivity;
    key.starts = g_connectivity_start;
    key.types = g_element_types;
    key.elements = g_element_count;
    key.nodes = g_node_count;
    key.surface_state = g_surface_view_state;
    key.filter = g_bad_element_filter == 1 || g_bad_element_filter == 2 ? g_bad_element_filter : 0;
    // The marks decide what is drawn only while the filter is on.
    if (key.filter != 0 && g_element_selected && g_element_count > 0)
        key.marks = hash_bytes(g_element_selected, static_cast<std::size_t>(g_element_count));
    key.extent_generation = g_model_extent_generation;
    key.invalidations = g_invalidations;
    return key;
}

// A buffer object of floats.
struct FloatBuffer {
    GLuint name = 0;
    void upload(const std::vector<float>& values) {
        if (name == 0) glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(values.size() * sizeof(float)),
                     values.empty() ? nullptr : values.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
};

// The positions (and normals) of a stream at one set of drawn coordinates. Two are
// kept: the deformed display over the undeformed one draws both every frame.
struct PositionSlot {
    bool filled = false;
    std::uint64_t coordinates = 0;
    std::uint64_t stream_version = 0;
    long used = 0;
    FloatBuffer positions, normals;
};

struct KeptStream {
    FaceStream stream;
    std::uint64_t version = 0;
    PositionSlot slots[2];
    long uses = 0;

    void replace(FaceStream&& s) {
        stream = std::move(s);
        ++version;
        ++g_geometry_builds;
    }
    PositionSlot& positions(bool with_normals) {
        const std::uint64_t coordinates = g_draw_coordinates_signature;
        ++uses;
        for (PositionSlot& slot : slots)
            if (slot.filled && slot.coordinates == coordinates && slot.stream_version == version) {
                slot.used = uses;
                return slot;
            }
        PositionSlot& slot = slots[0].used <= slots[1].used ? slots[0] : slots[1];
        std::vector<float> positions, normals;
        stream_positions_and_normals(stream, positions, with_normals ? &normals : nullptr);
        slot.positions.upload(positions);
        if (with_normals) slot.normals.upload(normals);
        slot.filled = true;
        slot.coordinates = coordinates;
        slot.stream_version = version;
        slot.used = uses;
        ++g_geometry_builds;
        return slot;
    }
};

// The seen faces of the drawn set, shared by the face passes.
struct SeenFaces {
    bool valid = false;
    StructureKey key;
    std::vector<std::uint8_t> seen;
    std::vector<std::int32_t> partners;
};

// Where the near clipping plane cuts the drawn model, the faces it opens are drawn.
struct CutState {
    bool cut = false;
    double plane[4] = {0, 0, 0, 0};
    std::uint64_t coordinates = 0;
    bool operator==(const CutState& o) const {
        if (cut != o.cut) return false;
        if (!cut) return true;
        return coordinates == o.coordinates && std::equal(plane, plane + 4, o.plane);
    }
};

// The faces of one pass with their edges and result colours.
struct KeptFaces {
    explicit KeptFaces(ElementPass p) : pass(p) {}
    ElementPass pass;
    bool valid = false;
    StructureKey key;
    CutState cut;
    KeptStream faces, edges;
    bool colours_valid = false;
    std::uint64_t colour_key = 0, colour_stream_version = 0;
    FloatBuffer colours;
};

struct KeptOutlines {
    bool valid = false;
    StructureKey key;
    KeptStream edges;
};

SeenFaces g_seen;
KeptFaces g_shaded(ElementPass::shaded);
KeptFaces g_mesh(ElementPass::mesh);
KeptOutlines g_outlines;

// The bounding box of the drawn coordinates, for the one signature it was made at.
struct DrawnBox {
    bool valid = false;
    std::uint64_t coordinates = 0;
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};
DrawnBox g_box;

const DrawnBox& drawn_box() {
    if (g_box.valid && g_box.coordinates == g_draw_coordinates_signature) return g_box;
    const double* axis[3] = {g_draw_x, g_draw_y, g_draw_z};
    for (int a = 0; a < 3; ++a) {
        g_box.low[a] = g_node_count > 0 ? axis[a][1] : 0.0;
        g_box.high[a] = g_box.low[a];
        for (std::int32_t i = 2; i <= g_node_count; ++i) {
            g_box.low[a] = std::min(g_box.low[a], axis[a][i]);
            g_box.high[a] = std::max(g_box.high[a], axis[a][i]);
        }
    }
    g_box.coordinates = g_draw_coordinates_signature;
    g_box.valid = true;
    return g_box;
}

void forget_all() {
    g_seen = SeenFaces{};
    g_shaded = KeptFaces(ElementPass::shaded);
    g_mesh = KeptFaces(ElementPass::mesh);
    g_outlines = KeptOutlines{};
    g_box = DrawnBox{};
}

void check_context() {
    const GLXContext context = glXGetCurrentContext();
    if (context != g_buffer_context) {
        forget_all();
        g_buffer_context = context;
    }
}

// In clip coordinates the near plane lies at z = -1 (an orthographic projection keeps
// w at 1): the model side of it is P10 * z_eye + P14 + 1 >= 0, a plane in drawn
// coordinates through the model-view matrix.
CutState current_cut() {
    CutState state;
    double m[16], p[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    const double plane[4] = {p[10] * m[2], p[10] * m[6], p[10] * m[10], p[10] * m[14] + p[14] + 1.0};
    // A margin well above float rounding in clip space: an element this close to the
    // plane counts as cut, and drawing its faces is never wrong.
    const double margin = 1e-4;
    const DrawnBox& box = drawn_box();
    double lowest = 0;
    bool first = true;
    for (int corner = 0; corner < 8; ++corner) {
        const double x = corner & 1 ? box.high[0] : box.low[0];
        const double y = corner & 2 ? box.high[1] : box.low[1];
        const double z = corner & 4 ? box.high[2] : box.low[2];
        const double d = plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
        lowest = first ? d : std::min(lowest, d);
        first = false;
    }
    if (lowest > margin) return state;
    state.cut = true;
    std::copy(plane, plane + 4, state.plane);
    state.coordinates = g_draw_coordinates_signature;
    return state;
}

const SeenFaces& seen_faces(const StructureKey& key) {
    if (!g_seen.valid || !(g_seen.key == key)) {
        g_seen.seen = seen_volume_faces(true, &g_seen.partners);
        g_seen.key = key;
        g_seen.valid = true;
    }
    return g_seen;
}

KeptFaces& kept_faces(KeptFaces& kept, bool with_edges) {
    check_context();
    const StructureKey key = current_structure_key();
    const CutState cut = current_cut();
    if (!kept.valid || !(kept.key == key) || !(kept.cut == cut)) {
        const SeenFaces& seen = seen_faces(key);
        std::vector<std::uint8_t> cut_elements, opened;
        if (cut.cut && elements_cut_by_plane(cut.plane, 1e-4, true, cut_elements))
            opened = faces_opened_by_cut(cut_elements, seen.partners);
        kept.faces.replace(build_face_stream(kept.pass, true, seen.seen, opened.empty() ? nullptr : opened.data()));
        if (with_edges) kept.edges.replace(line_stream(stream_edges(kept.faces.stream)));
        kept.key = key;
        kept.cut = cut;
        kept.valid = true;
    }
    return kept;
}

GLenum gl_mode(PrimitiveKind kind) {
    switch (kind) {
    case PrimitiveKind::lines: return GL_LINES;
    case PrimitiveKind::line_strip: return GL_LINE_STRIP;
    case PrimitiveKind::triangles: return GL_TRIANGLES;
    case PrimitiveKind::quads: return GL_QUADS;
    }
    return GL_LINES;
}

enum class Runs { faces, lines, all };

bool has_runs(const FaceStream& stream, Runs which) {
    for (const FaceRun& run : stream.runs)
        if (which == Runs::all || (run.kind == PrimitiveKind::lines) == (which == Runs::lines)) return true;
    return false;
}

void draw_runs(const FaceStream& stream, Runs which) {
    for (const FaceRun& run : stream.runs)
        if (which == Runs::all || (run.kind == PrimitiveKind::lines) == (which == Runs::lines))
            glDrawArrays(gl_mode(run.kind), run.first, run.count);
}

// Vertex (and normal) arrays of `slot` bound for the draws that follow; undone by
// the ArrayScope's end.
class ArrayScope {
public:
    ArrayScope() { glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT); }
    ~ArrayScope() {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPopClientAttrib();
    }
    ArrayScope(const ArrayScope&) = delete;
    ArrayScope& operator=(const ArrayScope&) = delete;
    void positions(const PositionSlot& slot) {
        glBindBuffer(GL_ARRAY_BUFFER, slot.positions.name);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
    }
    void normals(const PositionSlot& slot) {
        glBindBuffer(GL_ARRAY_BUFFER, slot.normals.name);
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    void colours(const FloatBuffer& buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
        glColorPointer(3, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_COLOR_ARRAY);
    }
};

enum class BandSource { nodes, elements };

// The band colours of every vertex, built again only when the bands or the band
// colours changed: a new result or range leaves positions and faces alone.
void update_colours(KeptFaces& kept, BandSource source) {
    const std::int32_t* bands = source == BandSource::nodes ? g_node_band : g_element_band;
    const std::int32_t count = source == BandSource::nodes ? g_node_count : g_element_count;
    std::uint64_t key = hash_bytes(bands, static_cast<std::size_t>(std::max(0, count) + 1) * sizeof(std::int32_t));
    key = key * 31 + hash_bytes(g_band_color_red, sizeof g_band_color_red);
    key = key * 31 + hash_bytes(g_band_color_green, sizeof g_band_color_green);
    key = key * 31 + hash_bytes(g_band_color_blue, sizeof g_band_color_blue);
    key = key * 2 + (source == BandSource::nodes ? 1 : 0);
    if (kept.colours_valid && kept.colour_key == key && kept.colour_stream_version == kept.faces.version) return;
    const FaceStream& stream = kept.faces.stream;
    std::vector<float> colours(3 * stream.nodes.size());
    for (std::size_t v = 0; v < stream.nodes.size(); ++v) {
        std::int32_t band = source == BandSource::nodes ? bands[stream.nodes[v]] : bands[stream.elements[v]];
        if (band < 0 || band > 11) band = 0;
        colours[3 * v] = g_band_color_red[band];
        colours[3 * v + 1] = g_band_color_green[band];
        colours[3 * v + 2] = g_band_color_blue[band];
    }
    kept.colours.upload(colours);
    kept.colour_key = key;
    kept.colour_stream_version = kept.faces.version;
    kept.colours_valid = true;
    ++g_colour_builds;
}

void draw_band_faces(BandSource source) {
    KeptFaces& kept = kept_faces(g_shaded, false);
    const PositionSlot& slot = kept.faces.positions(false);
    update_colours(kept, source);
    ArrayScope arrays;
    arrays.positions(slot);
    arrays.colours(kept.colours);
    draw_runs(kept.faces.stream, Runs::all);
}

bool element_labels_on() { return g_label_mode == label_elements || g_label_mode == label_all; }

}  // namespace

void set_kept_drawing(bool on) { g_kept_on = on; }
bool kept_drawing() { return g_kept_on; }
long kept_geometry_builds() { return g_geometry_builds; }
long kept_colour_builds() { return g_colour_builds; }

void forget_kept_buffers() {
    forget_all();
    g_buffer_context = nullptr;
}

void invalidate_kept_drawing() { ++g_invalidations; }

void keep_frame_memory() {
    // Each frame GL bins the whole scene into fresh memory and frees it again. Handed
    // back to the kernel at the end of a frame, the next frame has it cleared page by
    // page anew (huge pages at that), which on a large model costs more than drawing.
    // The limits are those the allocator reaches by itself once a large block was
    // freed; set here, they hold from the first frame on.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

void draw_elements_shaded_kept() {
    if (!g_kept_on) return draw_elements_shaded();
    KeptFaces& kept = kept_faces(g_shaded, false);
    const PositionSlot& slot = kept.faces.positions(true);
    const FaceStream& stream = kept.faces.stream;
    ArrayScope arrays;
    arrays.positions(slot);
    arrays.normals(slot);
    draw_runs(stream, Runs::faces);
    // Lines have no face to catch the light: unlit, in the edge colour, after the faces.
    if (!has_runs(stream, Runs::lines)) return;
    glDisableClientState(GL_NORMAL_ARRAY);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glLineWidth(std::max(1.0f, g_hidden_line_width));
    glColor3fv(g_hidden_line_color);
    draw_runs(stream, Runs::lines);
    glPopAttrib();
}

void draw_node_band_faces_kept() {
    if (!g_kept_on) return draw_node_band_faces();
    draw_band_faces(BandSource::nodes);
}

void draw_element_band_faces_kept() {
    if (!g_kept_on) return draw_element_band_faces();
    draw_band_faces(BandSource::elements);
}

void draw_mesh_edges_kept() {
    if (!g_kept_on || g_mesh_marked_red == 1) return draw_mesh_lines();
    KeptFaces& kept = kept_faces(g_mesh, true);
    const PositionSlot& slot = kept.edges.positions(false);
    ArrayScope arrays;
    arrays.positions(slot);
    draw_runs(kept.edges.stream, Runs::all);
}

void draw_mesh_fill_kept() {
    if (!g_kept_on || g_mesh_marked_red == 1) return draw_mesh_lines();
    KeptFaces& kept = kept_faces(g_mesh, true);
    const PositionSlot& slot = kept.faces.positions(false);
    ArrayScope arrays;
    arrays.positions(slot);
    draw_runs(kept.faces.stream, Runs::all);
}

void draw_element_outlines_kept() {
    if (!g_kept_on || element_labels_on()) return draw_element_outlines();
    clamp_label_range(g_element_label_first, g_element_label_last,
                      g_surface_view_state == 1 ? g_alt_element_count : g_element_count);
    check_context();
    const StructureKey key = current_structure_key();
    if (!g_outlines.valid || !(g_outlines.key == key)) {
        g_outlines.edges.replace(line_stream(outline_edges(true)));
        g_outlines.key = key;
        g_outlines.valid = true;
    }
    const PositionSlot& slot = g_outlines.edges.positions(false);
    glColor3fv(g_hidden_line_color);
    ArrayScope arrays;
    arrays.positions(slot);
    draw_runs(g_outlines.edges.stream, Runs::all);
}
