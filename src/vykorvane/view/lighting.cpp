/*
 * Computes the colour of a lit surface from its normal, the lights and a material, and from that a
 * factor that keeps the lights from exceeding a colour ceiling. The factor comes from searching
 * many normals for the brightest channel at scale 1. This works because every term of the colour
 * grows in proportion to the scale.
 */
#include "vykorvane/view/lighting.h"

#include <algorithm>
#include <cmath>

namespace {

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Returns false and leaves `out` alone for a zero vector; the negated test also catches NaN.
bool unit(const float v[3], double out[3]) {
    const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    if (!(length > 0)) return false;
    for (int k = 0; k < 3; ++k) out[k] = v[k] / length;
    return true;
}

}  // namespace

// `normal` must have length 1, as it is not normalised here. The result is not clamped, so
// channels may exceed 1.
void lit_colour(const ViewLight* lights, int count, const ViewMaterial& material, const double normal[3], double scale,
                double colour[3]) {
    for (int c = 0; c < 3; ++c) colour[c] = scale * scene_ambient * material.ambient_and_diffuse[c];
    for (int i = 0; i < count; ++i) {
        const ViewLight& light = lights[i];
        double l[3];
        const bool has_direction = unit(light.direction, l);
        // A light without a direction still adds its ambient part.
        const double diffuse = has_direction ? std::max(0.0, dot(normal, l)) : 0.0;
        double highlight = 0.0;
        if (diffuse > 0) {
            // The half-way vector of the light and the far viewer on +z.
            const float half[3] = {float(l[0]), float(l[1]), float(l[2] + 1.0)};
            double h[3];
            // A light straight behind, l = (0, 0, -1), gives a zero half vector and so no
            // highlight.
            if (unit(half, h)) highlight = std::pow(std::max(0.0, dot(normal, h)), material.shininess);
        }
        for (int c = 0; c < 3; ++c)
            colour[c] += scale *
                (light.ambient[c] * material.ambient_and_diffuse[c] +
                 diffuse * light.diffuse[c] * material.ambient_and_diffuse[c] +
                 highlight * light.specular[c] * material.specular[c]);
    }
}

double brightest_lit_channel(const ViewLight* lights, int count, const ViewMaterial& material) {
    double brightest = 0.0;
    auto take = [&](const double n[3]) {
        double colour[3];
        lit_colour(lights, count, material, n, 1.0, colour);
        brightest = std::max({brightest, colour[0], colour[1], colour[2]});
    };
    // The peaks lie where the normal points at a light or half-way to the viewer:
    // those normals first, then a fine net over the sphere for the mixed ones.
    for (int i = 0; i < count; ++i) {
        double l[3];
        if (!unit(lights[i].direction, l)) continue;
        take(l);
        const float half[3] = {float(l[0]), float(l[1]), float(l[2] + 1.0)};
        double h[3];
        if (unit(half, h)) take(h);
    }
    // 180 steps over pi make the net one degree wide; azimuth stops before 360 degrees, which
    // would repeat 0.
    constexpr int steps = 180;
    const double pi = std::acos(-1.0);
    for (int a = 0; a <= steps; ++a) {
        const double polar = pi * a / steps;
        for (int b = 0; b < 2 * steps; ++b) {
            const double azimuth = pi * b / steps;
            const double n[3] = {std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                                 std::cos(polar)};
            take(n);
        }
    }
    return brightest;
}

// With a peak 1.25 times the ceiling the factor is 0.8; a peak at or below it gives 1, so dim
// lights are not brightened.
double light_dimming(const ViewLight* lights, int count, const ViewMaterial& material) {
    const double brightest = brightest_lit_channel(lights, count, material);
    return brightest > lit_colour_ceiling ? lit_colour_ceiling / brightest : 1.0;
}
