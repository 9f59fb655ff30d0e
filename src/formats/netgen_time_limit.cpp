/*
 * Turns the facet count and enclosed volume of an STL into a number of seconds for meshing. The
 * model size is read first and then combined with the element size into an estimate, which is
 * multiplied by ten and kept between two bounds. A value in the environment takes precedence over
 * all of this.
 */
#include "formats/netgen_time_limit.h"

#include "formats/stl_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::optional<NetgenModelSize> read_netgen_model_size(const std::string& path) {
    const ReadResult<StlSolid> stl = read_stl(path);
    if (!stl) return std::nullopt;
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    double volume = 0;
    for (const StlFacet& f : stl->facets) {
        const float* a = f.vertex[0];
        const float* b = f.vertex[1];
        const float* c = f.vertex[2];
        // The divergence theorem: each facet spans a tetrahedron with the origin.
        volume += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                   double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                   double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
            6;
        for (const float* p : {a, b, c})
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], double(p[k]));
                high[k] = std::max(high[k], double(p[k]));
            }
    }
    const double box = (high[0] - low[0]) * (high[1] - low[1]) * (high[2] - low[2]);
    NetgenModelSize size;
    size.triangles = static_cast<long>(stl->facets.size());
    // Facets wound inwards give a negative sum, hence the absolute value. For an open surface the
    // sum depends on where the origin lies, so the bounding box caps it.
    size.volume = std::min(std::fabs(volume), box);
    return size;
}

unsigned netgen_default_time_limit(const NetgenModelSize& model, double maxh) {
    if (!(maxh > 0) || !std::isfinite(maxh)) return netgen_most_time_limit;
    // A regular tetrahedron of edge h holds h^3 / (6 sqrt 2).
    const double tetrahedra = 6 * std::sqrt(2.0) * model.volume / (maxh * maxh * maxh);
    // For 100,000 facets and 80,000 tetrahedra this is 0.5 + 5 + 10 = 15.5, which gives a limit of
    // 160 s.
    const double seconds = 0.5 + model.triangles / 20000.0 + tetrahedra / 8000.0;
    const double limit = 10 * std::ceil(seconds);  // ten times, in whole 10 s
    // Written as a negation so that a NaN also ends here, before the conversion to unsigned.
    if (!(limit < netgen_most_time_limit)) return netgen_most_time_limit;
    return std::max(netgen_least_time_limit, static_cast<unsigned>(limit));
}

unsigned netgen_time_limit(const std::optional<NetgenModelSize>& model, double maxh) {
    // An empty value counts as unset; a number given here is not held to the least and the most.
    if (const char* set = std::getenv("VYK_NETGEN_TIME_LIMIT"); set && *set)
        return static_cast<unsigned>(std::strtoul(set, nullptr, 10));
    return model ? netgen_default_time_limit(*model, maxh) : netgen_least_time_limit;
}
