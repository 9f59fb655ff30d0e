// The element passes of the scene, drawn from vertex buffers kept between frames.
// Each routine draws the same picture as its element-by-element counterpart of
// element_drawing.h (same GL state expected from the caller, same state left), but
// only from the faces that can be seen (visible_faces.h), each edge once, and builds
// its buffers again only when what they were made from changed: the structure (a
// load, the element and node counts, the surface/solid switch, the mesh-check filter
// and, while it is on, the marks), the drawn coordinates (deformation, magnification),
// the near clipping plane where it cuts the model (only the faces it opens, kept while
// the plane stays near where they were built for), and for the result colours the
// bands. A change of result or range alone builds the colours again, not the geometry.
#pragma once

#include <cstddef>

// On by default. Off, every routine calls its element-by-element counterpart: the
// pictures of the two paths can be compared.
void set_kept_drawing(bool on);
bool kept_drawing();

// On by default: where the model is not cut open, the band faces (by node, of
// triangles) that look away from the viewer and the mesh edges only such faces meet
// are left out (visible_faces.h). Off, they are drawn: the pictures can be compared.
void set_kept_culling(bool on);

// How often geometry (faces, edges, positions, normals) and result colours were built
// into buffers since the program started.
long kept_geometry_builds();
long kept_colour_builds();
// Of the geometry builds, those of the faces a cutting near plane opens (their lists
// and positions): they depend on the camera, and are built again only when a turn or
// zoom moves the plane out of the slab around the plane they were built for.
long kept_cut_builds();

// The edges the last kept pass of the mesh edges drew as lines (draw_mesh_edges_kept):
// where the model is not cut open, the edges only faces turned away from the viewer
// meet are left out.
long kept_mesh_edges_drawn();
// The band faces the last kept pass of node band faces drew where it left out those
// turned away from the viewer (draw_node_band_faces_kept on a stream of triangles),
// else -1.
long kept_band_faces_drawn();

// Forgets every buffer without deleting it: the GL context they belonged to is gone
// (the realize handler of a new GL area calls it).
void forget_kept_buffers();

// Keeps the memory GL takes for each frame in the process from one frame to the
// next instead of handing it back to the kernel (the realize handler calls it).
void keep_frame_memory();

// The bytes of the heap in use now, to measure what a frame's drawing hands to GL.
std::size_t heap_bytes_in_use();

// GL (Mesa's llvmpipe) bins each frame into blocks it takes from the heap and frees once
// the frame is filled, and a step of a turn that chooses anew which faces look towards
// the viewer hands GL their new list while the old one is still held. The first time
// the heap grows that far, its pages come fresh from the kernel, a fault each (on a
// virtual machine tens of microseconds each): the first turn of a large model stutters
// for a tenth of a second and more. make_room_for_frames grows the heap once and touches
// it so that it holds frame_room(frame_bytes), `frame_bytes` being what the frame that
// built the drawing handed to GL; keep_frame_memory keeps the room from frame to frame.
// A room as large or larger made before is not made again.
void make_room_for_frames(std::size_t frame_bytes);
// One and a half times `frame_bytes`, at most 256 MB. Measured on turns of a million
// hexahedra, shaded and in hidden lines: with room for one such frame some steps still
// took 1,700 pages from the kernel, with 1.25 frames none did; twice, as the room once
// was, left the program a third larger a second after its first frame than at it.
std::size_t frame_room(std::size_t frame_bytes);
// The same once the main loop has nothing else to do, a few megabytes at a time: after a
// frame that built the drawing anew, so that the frame is shown first and neither its
// time nor the memory of a load grows by the room, and a drag that starts meanwhile
// waits for one small step only.
void make_room_for_frames_when_idle(std::size_t frame_bytes);

// Builds everything again on the next frame: for code that rewrites the connectivity
// in place without a structure load.
void invalidate_kept_drawing();

// draw_elements_shaded, draw_node_band_faces, draw_element_band_faces.
void draw_elements_shaded_kept();
void draw_node_band_faces_kept();
void draw_element_band_faces_kept();
// draw_node_band_lines, draw_element_band_lines.
void draw_node_band_lines_kept();
void draw_element_band_lines_kept();

// draw_mesh_lines in polygon mode GL_LINE (the edges, each once, as lines; where the
// model is not cut open and the frame is drawn depth tested under an orthographic
// projection, only those a face turned towards the viewer meets) and in polygon mode
// GL_FILL. With g_mesh_marked_red set, both draw element by element.
void draw_mesh_edges_kept();
void draw_mesh_fill_kept();

// draw_element_outlines; element by element while element labels are on.
void draw_element_outlines_kept();
