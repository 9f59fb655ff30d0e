/*
 * Surfaces are built up as text, from corner to facet to quadrilateral to box, and the binary form
 * is made by parsing such text back, so both forms describe the same triangles.
 */
#include "stl_shapes.h"

#include "binary_stl.h"

#include <cstdint>
#include <cstdio>

namespace {

struct P {
    double x, y, z;
};

std::string facet(P p, P q, P r) {
    char text[512];
    // The normal is written as zero, so the order of the three corners alone tells inside from
    // outside; %.17g brings every double back unchanged when read.
    std::snprintf(text, sizeof text,
                  " facet normal 0 0 0\n  outer loop\n   vertex %.17g %.17g %.17g\n   vertex %.17g %.17g %.17g\n"
                  "   vertex %.17g %.17g %.17g\n  endloop\n endfacet\n",
                  p.x, p.y, p.z, q.x, q.y, q.z, r.x, r.y, r.z);
    return text;
}

// Two facets of a quadrilateral whose corners turn counter-clockwise seen from outside.
std::string quad(P a, P b, P c, P d) { return facet(a, b, c) + facet(a, c, d); }

std::string box(double a, double b, double c, bool with_top) {
    std::string s = "solid box\n";
    s += quad({0, 0, 0}, {0, b, 0}, {a, b, 0}, {a, 0, 0});
    // Without these two facets ten remain, and the four edges at height c border one facet each:
    // the "4 edges" the failure tests expect.
    if (with_top) s += quad({0, 0, c}, {a, 0, c}, {a, b, c}, {0, b, c});
    s += quad({0, 0, 0}, {a, 0, 0}, {a, 0, c}, {0, 0, c});
    s += quad({0, b, 0}, {0, b, c}, {a, b, c}, {a, b, 0});
    s += quad({0, 0, 0}, {0, 0, c}, {0, b, c}, {0, b, 0});
    s += quad({a, 0, 0}, {a, b, 0}, {a, b, c}, {a, 0, c});
    return s + "endsolid box\n";
}

}  // namespace

std::string box_stl(double a, double b, double c) { return box(a, b, c, true); }

std::string open_box_stl(double a, double b, double c) { return box(a, b, c, false); }

std::string binary_stl(const std::string& text) {
    const ReadResult<StlSolid> solid = parse_ascii_stl(text, "text.stl");
    return solid ? binary_stl_bytes(*solid, static_cast<std::uint32_t>(solid->facets.size())) : "";
}
