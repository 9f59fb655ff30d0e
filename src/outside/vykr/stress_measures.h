// Reduced stresses of a stress tensor and the extrapolation of integration-point
// stresses to the nodes of an element.
#pragma once

#include <cstdint>

namespace vykr {

// Stress criterion ISFLAG as the result files carry it.
enum StressCriterion : int32_t {
    criterion_none = 0,
    criterion_von_mises = 1,
    criterion_principal = 2,  // the principal stress of largest magnitude, with its sign
    criterion_tresca = 3,     // largest minus smallest principal stress
};

// The criterion that the result files hold for an ISFLAG: 1 to 3 stand for
// themselves; 0 (no criterion chosen) and the numbers the result readers do not
// know give von Mises, which the files then name.
int32_t effective_criterion(int32_t isflag);

// Components in the order sxx, syy, szz, sxy, sxz, syz.
void principal_stresses(const double s[6], double p[3]);  // p[0] >= p[1] >= p[2]
double reduced_stress(const double s[6], int32_t criterion);

// Fits the six components given at `count` points (coordinates xyz, three per
// point) with a polynomial in the global coordinates (constant for one point,
// linear for four, trilinear for eight, quadratic for ten and more; a smaller one
// when the points do not determine it) and evaluates it at `targets` positions.
// out receives six components per target.
void extrapolate_stresses(const double* points_xyz, const double* stresses, int count, const double* targets_xyz,
                          int targets, double* out);

}  // namespace vykr
