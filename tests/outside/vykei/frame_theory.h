// The natural frequencies of a frame of straight Euler-Bernoulli members in space,
// worked out apart from the solver programs, for the vibration tests to compare with.
#pragma once

#include <array>
#include <vector>

struct FrameSection {
    double area = 0, iyy = 0, izz = 0, it = 0;
};

struct FrameMaterial {
    double young = 0, poisson = 0, density = 0;
};

// Each member (a pair of corner indices) is cut into `pieces` elements with the
// consistent mass of its stretch, deflection and twist (density times area, and
// density times Iyy + Izz for the twist; no rotary inertia of bending); the corners in
// `clamped` are held in all six degrees of freedom. The section's y axis (with Iyy)
// is global -z square to the member, global +x square to it for a member along z
// (leaning by at most 0.002 of its length), its z axis the member's direction times
// y. K x = w^2 M x is solved through M's Cholesky factor, a Householder reduction to
// three diagonals and bisection. The lowest `count` frequencies, rising, in Hz.
std::vector<double> space_frame_frequencies(const std::vector<std::array<double, 3>>& corners,
                                            const std::vector<std::array<int, 2>>& members,
                                            const std::vector<int>& clamped, int pieces, const FrameSection& section,
                                            const FrameMaterial& material, int count);
