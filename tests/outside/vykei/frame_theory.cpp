#include "frame_theory.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

using Vector3 = std::array<double, 3>;

// A square matrix of n rows, row after row.
struct Square {
    std::size_t n = 0;
    std::vector<double> a;
    explicit Square(std::size_t size) : n(size), a(size * size, 0.0) {}
    double& operator()(std::size_t i, std::size_t j) { return a[i * n + j]; }
    double operator()(std::size_t i, std::size_t j) const { return a[i * n + j]; }
};

Vector3 unit_of(const Vector3& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

Vector3 cross_of(const Vector3& a, const Vector3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The element's stiffness and mass in its own axes x (along it), y and z, in the
// order u, v, w, turn about x, y and z at each end: v bends with the second moment
// about z (the section's Iyy, whose y lies along the element's y), w with the one
// about y (the section's Izz); v' is the turn about z, w' minus the turn about y.
void element_matrices(double length, const FrameSection& s, const FrameMaterial& m, double k[12][12],
                      double mass[12][12]) {
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) k[i][j] = mass[i][j] = 0.0;
    const double l = length, shear = m.young / (2 * (1 + m.poisson));
    const auto pair = [&](int a, int b, double stiffness, double inertia) {
        k[a][a] += stiffness;
        k[b][b] += stiffness;
        k[a][b] -= stiffness;
        k[b][a] -= stiffness;
        mass[a][a] += inertia * l / 3;
        mass[b][b] += inertia * l / 3;
        mass[a][b] += inertia * l / 6;
        mass[b][a] += inertia * l / 6;
    };
    pair(0, 6, m.young * s.area / l, m.density * s.area);
    pair(3, 9, shear * s.it / l, m.density * (s.iyy + s.izz));
    const double kb[4][4] = {{12, 6 * l, -12, 6 * l},
                             {6 * l, 4 * l * l, -6 * l, 2 * l * l},
                             {-12, -6 * l, 12, -6 * l},
                             {6 * l, 2 * l * l, -6 * l, 4 * l * l}};
    const double mb[4][4] = {{156, 22 * l, 54, -13 * l},
                             {22 * l, 4 * l * l, 13 * l, -3 * l * l},
                             {54, 13 * l, 156, -22 * l},
                             {-13 * l, -3 * l * l, -22 * l, 4 * l * l}};
    const int along_y[4] = {1, 5, 7, 11}, along_z[4] = {2, 4, 8, 10};
    const double sign_y[4] = {1, 1, 1, 1}, sign_z[4] = {1, -1, 1, -1};
    const double rho_a = m.density * s.area;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            k[along_y[a]][along_y[b]] += m.young * s.iyy / (l * l * l) * kb[a][b] * sign_y[a] * sign_y[b];
            k[along_z[a]][along_z[b]] += m.young * s.izz / (l * l * l) * kb[a][b] * sign_z[a] * sign_z[b];
            mass[along_y[a]][along_y[b]] += rho_a * l / 420 * mb[a][b] * sign_y[a] * sign_y[b];
            mass[along_z[a]][along_z[b]] += rho_a * l / 420 * mb[a][b] * sign_z[a] * sign_z[b];
        }
}

// The number of eigenvalues below x of the symmetric matrix of three diagonals
// (diagonal d, off-diagonal e), by Sturm's sequence.
std::size_t count_below(const std::vector<double>& d, const std::vector<double>& e, double x) {
    std::size_t below = 0;
    double q = 1.0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const double off = i == 0 ? 0.0 : e[i - 1] * e[i - 1];
        q = d[i] - x - (i == 0 ? 0.0 : off / q);
        if (q == 0.0) q = -1e-300;
        if (q < 0.0) ++below;
    }
    return below;
}

}  // namespace

std::vector<double> space_frame_frequencies(const std::vector<std::array<double, 3>>& corners,
                                            const std::vector<std::array<int, 2>>& members,
                                            const std::vector<int>& clamped, int pieces, const FrameSection& section,
                                            const FrameMaterial& material, int count) {
    // Nodes: the corners, then the inner nodes of each member; elements between them.
    std::vector<Vector3> nodes(corners.begin(), corners.end());
    std::vector<std::array<int, 2>> elements;
    for (const auto& member : members) {
        const Vector3 a = corners[static_cast<std::size_t>(member[0])],
                      b = corners[static_cast<std::size_t>(member[1])];
        int previous = member[0];
        for (int k = 1; k <= pieces; ++k) {
            int next = member[1];
            if (k < pieces) {
                const double t = static_cast<double>(k) / pieces;
                nodes.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
                next = static_cast<int>(nodes.size()) - 1;
            }
            elements.push_back({previous, next});
            previous = next;
        }
    }
    std::vector<int> first(nodes.size(), -1);
    std::size_t size = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (std::find(clamped.begin(), clamped.end(), static_cast<int>(i)) != clamped.end()) continue;
        first[i] = static_cast<int>(size);
        size += 6;
    }
    Square K(size), M(size);
    for (const auto& el : elements) {
        const Vector3 a = nodes[static_cast<std::size_t>(el[0])], b = nodes[static_cast<std::size_t>(el[1])];
        const Vector3 d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const Vector3 x = unit_of(d);
        // A member leaning by at most 0.002 of its length counts as vertical.
        Vector3 y = std::hypot(x[0], x[1]) <= 0.002 ? Vector3{1.0 - x[0] * x[0], -x[0] * x[1], -x[0] * x[2]}
                                                    : Vector3{x[2] * x[0], x[2] * x[1], -1.0 + x[2] * x[2]};
        y = unit_of(y);
        const Vector3 z = cross_of(x, y);
        const Vector3 axes[3] = {x, y, z};
        double k[12][12], m[12][12], T[12][12] = {};
        element_matrices(length, section, material, k, m);
        for (int block = 0; block < 4; ++block)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) T[3 * block + r][3 * block + c] = axes[r][static_cast<std::size_t>(c)];
        int index[12];
        for (int end = 0; end < 2; ++end)
            for (int dof = 0; dof < 6; ++dof) {
                const int f = first[static_cast<std::size_t>(el[static_cast<std::size_t>(end)])];
                index[6 * end + dof] = f < 0 ? -1 : f + dof;
            }
        // Global = T^T local T.
        double kt[12][12] = {}, mt[12][12] = {};
        for (int p = 0; p < 12; ++p)
            for (int j = 0; j < 12; ++j)
                for (int q = 0; q < 12; ++q) {
                    kt[p][j] += k[p][q] * T[q][j];
                    mt[p][j] += m[p][q] * T[q][j];
                }
        for (int i = 0; i < 12; ++i) {
            if (index[i] < 0) continue;
            for (int j = 0; j < 12; ++j) {
                if (index[j] < 0) continue;
                double kg = 0, mg = 0;
                for (int p = 0; p < 12; ++p) {
                    kg += T[p][i] * kt[p][j];
                    mg += T[p][i] * mt[p][j];
                }
                K(static_cast<std::size_t>(index[i]), static_cast<std::size_t>(index[j])) += kg;
                M(static_cast<std::size_t>(index[i]), static_cast<std::size_t>(index[j])) += mg;
            }
        }
    }

    // M = L L^T, L in M's lower triangle.
    const std::size_t n = size;
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t p = 0; p < j; ++p) M(j, j) -= M(j, p) * M(j, p);
        M(j, j) = std::sqrt(M(j, j));
        for (std::size_t i = j + 1; i < n; ++i) {
            for (std::size_t p = 0; p < j; ++p) M(i, j) -= M(i, p) * M(j, p);
            M(i, j) /= M(j, j);
        }
    }
    // A = L^-1 K L^-T: L^-1 on K row by row, the result turned over, and again.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            double* row = &K(i, 0);
            for (std::size_t p = 0; p < i; ++p) {
                const double factor = M(i, p);
                const double* done = &K(p, 0);
                for (std::size_t j = 0; j < n; ++j) row[j] -= factor * done[j];
            }
            for (std::size_t j = 0; j < n; ++j) row[j] /= M(i, i);
        }
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) std::swap(K(i, j), K(j, i));
    }
    // Householder: A = H A H column by column until three diagonals are left.
    std::vector<double> v(n), p(n);
    for (std::size_t c = 0; c + 2 < n; ++c) {
        double norm = 0;
        for (std::size_t i = c + 1; i < n; ++i) norm += K(i, c) * K(i, c);
        norm = std::sqrt(norm);
        if (norm == 0.0) continue;
        const double alpha = K(c + 1, c) > 0 ? -norm : norm;
        double vv = 0;
        for (std::size_t i = c + 1; i < n; ++i) {
            v[i] = K(i, c) - (i == c + 1 ? alpha : 0.0);
            vv += v[i] * v[i];
        }
        const double scale = 1.0 / std::sqrt(vv);
        for (std::size_t i = c + 1; i < n; ++i) v[i] *= scale;
        // p = A v, then q = p - (v . p) v and A -= 2 (v q^T + q v^T) on the rows and
        // columns from c on.
        double vp = 0;
        for (std::size_t i = c; i < n; ++i) {
            double s = 0;
            for (std::size_t j = c + 1; j < n; ++j) s += K(i, j) * v[j];
            p[i] = s;
            if (i > c) vp += v[i] * s;
        }
        v[c] = 0.0;
        for (std::size_t i = c; i < n; ++i) p[i] -= vp * v[i];
        for (std::size_t i = c; i < n; ++i) {
            double* row = &K(i, 0);
            for (std::size_t j = c; j < n; ++j) row[j] -= 2 * (v[i] * p[j] + p[i] * v[j]);
        }
    }
    std::vector<double> d(n), e(n > 0 ? n - 1 : 0);
    for (std::size_t i = 0; i < n; ++i) d[i] = K(i, i);
    for (std::size_t i = 0; i + 1 < n; ++i) e[i] = K(i + 1, i);
    // Bisection for each of the lowest eigenvalues within Gershgorin's bounds.
    double low = 0, high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = (i > 0 ? std::fabs(e[i - 1]) : 0.0) + (i + 1 < n ? std::fabs(e[i]) : 0.0);
        low = std::min(low, d[i] - r);
        high = std::max(high, d[i] + r);
    }
    std::vector<double> frequencies;
    for (std::size_t k = 0; k < static_cast<std::size_t>(count) && k < n; ++k) {
        double a = low, b = high;
        for (int step = 0; step < 200 && b - a > 1e-15 * std::max(1.0, std::fabs(b)); ++step) {
            const double middle = 0.5 * (a + b);
            if (count_below(d, e, middle) > k)
                b = middle;
            else
                a = middle;
        }
        frequencies.push_back(std::sqrt(std::max(0.0, 0.5 * (a + b))) / (2 * M_PI));
    }
    return frequencies;
}
