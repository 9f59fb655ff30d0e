#include "vykr/stress_measures.h"

#include <algorithm>
#include <cmath>

namespace vykr {

int32_t effective_criterion(int32_t isflag) {
    return (isflag >= criterion_von_mises && isflag <= criterion_tresca) ? isflag : criterion_von_mises;
}

void principal_stresses(const double s[6], double p[3]) {
    // Cyclic Jacobi rotations: accurate also for repeated principal stresses, where
    // the closed form of the cubic loses half of the digits.
    double a[3][3] = {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        const double diagonal = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
        if (off <= 1e-32 * diagonal || off == 0.0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            for (int j = i + 1; j < 3; ++j) {
                if (a[i][j] == 0.0) continue;
                const double theta = (a[j][j] - a[i][i]) / (2.0 * a[i][j]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double aki = a[k][i], akj = a[k][j];
                    a[k][i] = c * aki - sn * akj;
                    a[k][j] = sn * aki + c * akj;
                }
                for (int k = 0; k < 3; ++k) {
                    const double aik = a[i][k], ajk = a[j][k];
                    a[i][k] = c * aik - sn * ajk;
                    a[j][k] = sn * aik + c * ajk;
                }
            }
        }
    }
    p[0] = a[0][0];
    p[1] = a[1][1];
    p[2] = a[2][2];
    if (p[1] > p[0]) std::swap(p[0], p[1]);
    if (p[2] > p[1]) std::swap(p[1], p[2]);
    if (p[1] > p[0]) std::swap(p[0], p[1]);
}

double reduced_stress(const double s[6], int32_t criterion) {
    switch (effective_criterion(criterion)) {
    case criterion_principal: {
        double p[3];
        principal_stresses(s, p);
        return std::fabs(p[0]) >= std::fabs(p[2]) ? p[0] : p[2];
    }
    case criterion_tresca: {
        double p[3];
        principal_stresses(s, p);
        return p[0] - p[2];
    }
    default: {
        const double a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
        const double v = 0.5 * (a * a + b * b + c * c) + 3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]);
        return std::sqrt(v > 0.0 ? v : 0.0);
    }
    }
}

namespace {

constexpr int max_terms = 10;

int basis(int terms, const double x[3], double* f) {
    f[0] = 1.0;
    if (terms == 1) {
        return 1;
    }
    f[1] = x[0];
    f[2] = x[1];
    f[3] = x[2];
    if (terms == 4) {
        return 4;
    }
    f[4] = x[0] * x[1];
    f[5] = x[1] * x[2];
    f[6] = x[2] * x[0];
    if (terms == 8) {
        f[7] = x[0] * x[1] * x[2];
        return 8;
    }
    f[7] = x[0] * x[0];
    f[8] = x[1] * x[1];
    f[9] = x[2] * x[2];
    return 10;
}

// Solves the normal equations of the least-squares fit; false when they are
// singular for the chosen basis.
bool fit(const double* xyz, const double* stresses, int count, int terms, const double centre[3], double scale,
         double coefficients[max_terms][6]) {
    double a[max_terms][max_terms] = {};
    double b[max_terms][6] = {};
    for (int i = 0; i < count; ++i) {
        double x[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = (xyz[3 * i + k] - centre[k]) / scale;
        }
        double f[max_terms];
        (void)basis(terms, x, f);
        for (int r = 0; r < terms; ++r) {
            for (int c = 0; c < terms; ++c) {
                a[r][c] += f[r] * f[c];
            }
            for (int j = 0; j < 6; ++j) {
                b[r][j] += f[r] * stresses[6 * i + j];
            }
        }
    }
    double largest = 0.0;
    for (int r = 0; r < terms; ++r) {
        largest = std::max(largest, std::fabs(a[r][r]));
    }
    for (int col = 0; col < terms; ++col) {
        int pivot = col;
        for (int r = col + 1; r < terms; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) {
                pivot = r;
            }
        }
        if (!(std::fabs(a[pivot][col]) > 1e-10 * largest)) {
            return false;
        }
        if (pivot != col) {
            for (int c = 0; c < terms; ++c) std::swap(a[col][c], a[pivot][c]);
            for (int j = 0; j < 6; ++j) std::swap(b[col][j], b[pivot][j]);
        }
        for (int r = col + 1; r < terms; ++r) {
            const double factor = a[r][col] / a[col][col];
            for (int c = col; c < terms; ++c) a[r][c] -= factor * a[col][c];
            for (int j = 0; j < 6; ++j) b[r][j] -= factor * b[col][j];
        }
    }
    for (int r = terms - 1; r >= 0; --r) {
        for (int j = 0; j < 6; ++j) {
            double sum = b[r][j];
            for (int c = r + 1; c < terms; ++c) sum -= a[r][c] * coefficients[c][j];
            coefficients[r][j] = sum / a[r][r];
        }
    }
    return true;
}

}  // namespace

void extrapolate_stresses(const double* points_xyz, const double* stresses, int count, const double* targets_xyz,
                          int targets, double* out) {
    for (int i = 0; i < 6 * targets; ++i) {
        out[i] = 0.0;
    }
    if (count < 1) {
        return;
    }
    double centre[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) centre[k] += points_xyz[3 * i + k] / count;
    }
    double scale = 0.0;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            scale = std::max(scale, std::fabs(points_xyz[3 * i + k] - centre[k]));
        }
    }
    if (!(scale > 0.0)) {
        scale = 1.0;
    }

    const int candidates[] = {10, 8, 4, 1};
    double coefficients[max_terms][6] = {};
    int terms = 1;
    bool fitted = false;
    for (int t : candidates) {
        const bool enough = (t == 10 && count >= 10) || (t == 8 && count == 8) || (t == 4 && count >= 4) || t == 1;
        if (enough && fit(points_xyz, stresses, count, t, centre, scale, coefficients)) {
            terms = t;
            fitted = true;
            break;
        }
    }
    if (!fitted) {
        return;
    }
    for (int i = 0; i < targets; ++i) {
        double x[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = (targets_xyz[3 * i + k] - centre[k]) / scale;
        }
        double f[max_terms];
        (void)basis(terms, x, f);
        for (int j = 0; j < 6; ++j) {
            double sum = 0.0;
            for (int r = 0; r < terms; ++r) sum += coefficients[r][j] * f[r];
            out[6 * i + j] = sum;
        }
    }
}

}  // namespace vykr
