#include "vykorvane/view/display_coordinates.h"

#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/condition_symbol_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

double g_ortho_left = -100.0, g_ortho_right = 100.0;
double g_ortho_bottom_base = -100.0, g_ortho_top_base = 100.0;
double g_ortho_near = -100.0, g_ortho_far = 100.0;

double g_model_bounds[6] = {-1e-10, 1e-10, -1e-10, 1e-10, -1e-10, 1e-10};
double g_model_max_abs = 0.0;
double g_model_centre[3] = {0.0, 0.0, 0.0};
double g_display_scale[3] = {1.0, 1.0, 1.0};
double g_magnification[3] = {100.0, 100.0, 100.0};
double g_mode_shape_scale = 1.0;
std::int32_t g_bounds_computed = 0;
std::int32_t g_gauss_point_count = 0;
std::uint64_t g_draw_coordinates_signature = 0;
std::uint64_t g_model_extent_generation = 0;
std::uint64_t g_draw_coordinates_computed = 0;

namespace {

void check_node_count() {
    if (!fits_limit(g_node_count, allocated_limits().MAXK)) report_memory_overflow(1);
}

// Bounds over nodes 1 to g_node_count, starting from node 1; a plane model leaves z.
void widen_bounds(bool plane) {
    double* b = g_model_bounds;
    b[0] = b[1] = g_node_x[1];
    b[2] = b[3] = g_node_y[1];
    if (!plane) b[4] = b[5] = g_node_z[1];
    for (std::int32_t i = 1; i <= g_node_count; ++i) {
        b[0] = std::fmin(b[0], g_node_x[i]);
        b[1] = std::fmax(b[1], g_node_x[i]);
        b[2] = std::fmin(b[2], g_node_y[i]);
        b[3] = std::fmax(b[3], g_node_y[i]);
        if (plane) continue;
        b[4] = std::fmin(b[4], g_node_z[i]);
        b[5] = std::fmax(b[5], g_node_z[i]);
    }
}

// The largest absolute bound of the first `count` bounds, a later one replacing the
// current only when strictly larger.
double largest_absolute_bound(int count) {
    double m = std::fabs(g_model_bounds[0]);
    for (int k = 1; k < count; ++k)
        if (std::fabs(g_model_bounds[k]) > m) m = std::fabs(g_model_bounds[k]);
    return m;
}

// A signature of the drawn coordinates, taken while they are written: multiply-xor
// chains, four per axis taking the nodes in turn (node i into chain i mod 4), so that
// twelve run side by side and a million nodes a frame cost little more than writing
// them. The chains stay in registers over whole groups of four nodes.
constexpr std::uint64_t signature_prime = 0x100000001b3ULL;
constexpr std::uint64_t signature_start[12] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x9ce484222325cbf2ULL,
                                               0x2325cbf29ce48422ULL, 0xcbf29ce484222326ULL, 0x84222325cbf29ce5ULL,
                                               0x9ce484222325cbf3ULL, 0x2325cbf29ce48423ULL, 0xcbf29ce484222327ULL,
                                               0x84222325cbf29ce6ULL, 0x9ce484222325cbf4ULL, 0x2325cbf29ce48424ULL};

inline void chain(std::uint64_t& lane, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    lane = (lane ^ bits) * signature_prime;
}

// Writes g_draw_x/y/z of nodes 1 to g_node_count from position(i, x, y, z) and returns
// the signature of what it wrote.
template <class Position>
std::uint64_t write_drawn_coordinates(Position position) {
    std::uint64_t lane[12];
    std::copy(signature_start, signature_start + 12, lane);
    const std::int32_t count = g_node_count;
    auto one = [&](std::int32_t i) {
        double x, y, z;
        position(i, x, y, z);
        g_draw_x[i] = x;
        g_draw_y[i] = y;
        g_draw_z[i] = z;
        chain(lane[i & 3], x);
        chain(lane[4 + (i & 3)], y);
        chain(lane[8 + (i & 3)], z);
    };
    std::int32_t i = 1;
    for (; i <= count && (i & 3) != 0; ++i) one(i);
    std::uint64_t x0 = lane[0], x1 = lane[1], x2 = lane[2], x3 = lane[3];
    std::uint64_t y0 = lane[4], y1 = lane[5], y2 = lane[6], y3 = lane[7];
    std::uint64_t z0 = lane[8], z1 = lane[9], z2 = lane[10], z3 = lane[11];
    for (; i + 3 <= count; i += 4) {
        double x[4], y[4], z[4];
        for (int k = 0; k < 4; ++k) {
            position(i + k, x[k], y[k], z[k]);
            g_draw_x[i + k] = x[k];
            g_draw_y[i + k] = y[k];
            g_draw_z[i + k] = z[k];
        }
        chain(x0, x[0]), chain(x1, x[1]), chain(x2, x[2]), chain(x3, x[3]);
        chain(y0, y[0]), chain(y1, y[1]), chain(y2, y[2]), chain(y3, y[3]);
        chain(z0, z[0]), chain(z1, z[1]), chain(z2, z[2]), chain(z3, z[3]);
    }
    const std::uint64_t registers[12] = {x0, x1, x2, x3, y0, y1, y2, y3, z0, z1, z2, z3};
    std::copy(registers, registers + 12, lane);
    for (; i <= count; ++i) one(i);
    std::uint64_t v = 0;
    for (std::uint64_t l : lane) v = v * 31 + l;
    return v * 31 + static_cast<std::uint64_t>(count);
}

}  // namespace

int compute_model_extent() {
    ++g_model_extent_generation;
    check_node_count();
    const bool plane = g_dimension == plane_model;
    widen_bounds(plane);
    const double* b = g_model_bounds;
    double& sx = g_display_scale[0];
    double& sy = g_display_scale[1];
    double& sz = g_display_scale[2];
    if (plane) {
        // A plane model lies in z = 0, whatever model was open before.
        g_model_bounds[4] = g_model_bounds[5] = 0.0;
        const double m = largest_absolute_bound(4);
        g_model_max_abs = m;
        if (m == 0.0) {
            // Every node at the origin: no size to fit, draw it unscaled.
            sx = sy = 1.0;
        } else if (std::fabs(b[3] - b[2]) > 1e-10) {
            sx = (g_ortho_right - g_ortho_left) * 0.5 / (2.0 * m);
            sy = (g_ortho_top_base - g_ortho_bottom_base) * 0.5 / (2.0 * m);
            sx = sy = std::fmin(sx, sy);
        } else {
            sx = sy = (g_ortho_right - g_ortho_left) * 0.5 / (2.0 * m);
        }
        sz = 0.0;
        g_model_centre[0] = (b[0] + b[1]) / 2.0;
        g_model_centre[1] = (b[2] + b[3]) / 2.0;
        g_model_centre[2] = 0.0;
    } else {
        const double m = largest_absolute_bound(6);
        g_model_max_abs = m;
        if (m == 0.0) {
            sx = sy = sz = 1.0;
        } else if (std::fabs(b[3] - b[2]) > 1e-10 && std::fabs(b[5] - b[4]) > 1e-10) {
            sx = (g_ortho_right - g_ortho_left) * 0.5 / (2.0 * m);
            sy = (g_ortho_top_base - g_ortho_bottom_base) * 0.5 / (2.0 * m);
            sz = (g_ortho_far - g_ortho_near) * 0.5 / (2.0 * m);
            if (sx <= sy && sx <= sz)
                sy = sz = sx;
            else if (sy <= sx && sy <= sz)
                sx = sz = sy;
            else
                sx = sy = sz;
        } else {
            sx = sy = sz = (g_ortho_right - g_ortho_left) * 0.5 / (2.0 * m);
        }
        g_model_centre[0] = (b[0] + b[1]) / 2.0;
        g_model_centre[1] = (b[2] + b[3]) / 2.0;
        g_model_centre[2] = (b[4] + b[5]) / 2.0;
    }
    g_extent_state = extent_computed;
    return 0;
}

int compute_undeformed_display_coordinates() {
    check_node_count();
    ++g_draw_coordinates_computed;
    if (g_node_count == 1) g_display_scale[0] = g_display_scale[1] = g_display_scale[2] = 1.0;
    const double c[3] = {g_model_centre[0], g_model_centre[1], g_model_centre[2]};
    const double s[3] = {g_display_scale[0], g_display_scale[1], g_display_scale[2]};
    const double *nx = g_node_x, *ny = g_node_y, *nz = g_node_z;
    g_draw_coordinates_signature = write_drawn_coordinates([&](std::int32_t i, double& x, double& y, double& z) {
        x = (nx[i] - c[0]) * s[0];
        y = (ny[i] - c[1]) * s[1];
        z = (nz[i] - c[2]) * s[2];
    });
    return 0;
}

int compute_deformed_display_coordinates() {
    check_node_count();
    ++g_draw_coordinates_computed;
    const double c[3] = {g_model_centre[0], g_model_centre[1], g_model_centre[2]};
    const double s[3] = {g_display_scale[0], g_display_scale[1], g_display_scale[2]};
    const double k = g_mode_shape_scale;
    const double m[3] = {k * g_magnification[0], k * g_magnification[1], k * g_magnification[2]};
    const double *nx = g_node_x, *ny = g_node_y, *nz = g_node_z, *dx = g_disp_x, *dy = g_disp_y, *dz = g_disp_z;
    g_draw_coordinates_signature = write_drawn_coordinates([&](std::int32_t i, double& x, double& y, double& z) {
        x = (nx[i] + m[0] * dx[i] - c[0]) * s[0];
        y = (ny[i] + m[1] * dy[i] - c[1]) * s[1];
        z = (nz[i] + m[2] * dz[i] - c[2]) * s[2];
    });
    return 0;
}

int compute_gauss_display_coordinates() {
    if (!fits_limit(g_gauss_point_count, allocated_limits().MAXGP)) report_memory_overflow(4);
    const double* c = g_model_centre;
    const double* s = g_display_scale;
    for (std::int32_t i = 1; i <= g_gauss_point_count; ++i) {
        g_draw_gauss_x[i] = (g_gauss_x[i] - c[0]) * s[0];
        g_draw_gauss_y[i] = (g_gauss_y[i] - c[1]) * s[1];
        g_draw_gauss_z[i] = (g_gauss_z[i] - c[2]) * s[2];
    }
    return 0;
}

int compute_model_bounds() {
    check_node_count();
    widen_bounds(g_dimension == plane_model);
    if (g_dimension == plane_model) g_model_bounds[4] = g_model_bounds[5] = 0.0;
    g_bounds_computed = 1;
    return 0;
}

namespace {

// The bounds of one set of drawn coordinates and what it was told apart by.
struct KeptBounds {
    bool filled = false;
    std::uint64_t signature = 0;
    std::int32_t node_count = 0;
    const double *x = nullptr, *y = nullptr, *z = nullptr;
    long used = 0;
    double bounds[6] = {};
};

KeptBounds g_kept_bounds[2];
long g_bound_uses = 0;
long g_bound_walks = 0;

}  // namespace

void current_drawn_node_bounds(double bounds[6]) {
    ++g_bound_uses;
    KeptBounds* slot = nullptr;
    for (KeptBounds& kept : g_kept_bounds)
        if (kept.filled && kept.signature == g_draw_coordinates_signature && kept.node_count == g_node_count &&
            kept.x == g_draw_x && kept.y == g_draw_y && kept.z == g_draw_z)
            slot = &kept;
    if (!slot) {
        // The one used longer ago (or never) makes way.
        slot = g_kept_bounds[0].used <= g_kept_bounds[1].used ? &g_kept_bounds[0] : &g_kept_bounds[1];
        drawn_node_bounds(g_node_count, g_draw_x, g_draw_y, g_draw_z, slot->bounds);
        ++g_bound_walks;
        slot->filled = true;
        slot->signature = g_draw_coordinates_signature;
        slot->node_count = g_node_count;
        slot->x = g_draw_x;
        slot->y = g_draw_y;
        slot->z = g_draw_z;
    }
    slot->used = g_bound_uses;
    std::copy(slot->bounds, slot->bounds + 6, bounds);
}

long drawn_node_bound_walks() { return g_bound_walks; }
