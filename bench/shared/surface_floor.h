// The least any renderer must do to show a volume model: its outer-surface triangles
// at the drawn coordinates from one vertex buffer, under the camera of the last pass.
// The frame benchmarks measure the scene pass against it.
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_model.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <chrono>
#include <vector>

// The outer-surface triangles of the model (extracted from the whole model: build it
// before switching to the surface set) at the drawn coordinates in one vertex
// buffer, drawn under the camera of the last pass with the same lights on (or with a
// colour per vertex).
class SurfaceFloor {
public:
    explicit SurfaceFloor(bool coloured) : coloured_(coloured) {
        extract_surface();
        std::vector<float> data;
        for (std::int32_t t = 0; t < g_surface_triangle_count; ++t) {
            for (int v = 0; v < 3; ++v) {
                const std::int32_t node = g_surface_node_list[g_surface_triangles[3 * t + v]];
                const float position[3] = {static_cast<float>(g_draw_x[node]), static_cast<float>(g_draw_y[node]),
                                           static_cast<float>(g_draw_z[node])};
                data.insert(data.end(), position, position + 3);
                for (int k = 0; k < 3; ++k) data.push_back(static_cast<float>(g_surface_triangle_normals[3 * t + k]));
                const float colour[3] = {g_band_color_red[node % 12], g_band_color_green[node % 12], 0.5f};
                data.insert(data.end(), colour, colour + 3);
            }
        }
        vertices_ = 3 * g_surface_triangle_count;
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~SurfaceFloor() { glDeleteBuffers(1, &buffer_); }
    SurfaceFloor(const SurfaceFloor&) = delete;
    SurfaceFloor& operator=(const SurfaceFloor&) = delete;

    long triangles() const { return vertices_ / 3; }

    double frame() const {
        const auto start = std::chrono::steady_clock::now();
        glClearColor(g_background_color[0], g_background_color[1], g_background_color[2], g_background_color[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(g_ortho_left, g_ortho_right, g_ortho_bottom, g_ortho_top, g_ortho_near + g_origin_depth,
                g_ortho_far + g_origin_depth);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (!coloured_) {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glEnable(GL_NORMALIZE);
        } else {
            glDisable(GL_LIGHTING);
            glShadeModel(GL_SMOOTH);
        }
        gluLookAt(g_camera.eye[0], g_camera.eye[1], g_camera.eye[2], g_camera.centre[0], g_camera.centre[1],
                  g_camera.centre[2], g_camera.up[0], g_camera.up[1], g_camera.up[2]);
        glScaled(g_zoom_scale, g_zoom_scale, g_zoom_scale);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        const GLsizei stride = 9 * sizeof(float);
        glVertexPointer(3, GL_FLOAT, stride, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        if (coloured_) {
            glColorPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
            glEnableClientState(GL_COLOR_ARRAY);
        } else {
            glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
            glEnableClientState(GL_NORMAL_ARRAY);
        }
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    bool coloured_;
    GLuint buffer_ = 0;
    long vertices_ = 0;
};
