// The solid of NAFEMS LE10 built with Open CASCADE and written as STEP: a quarter of
// an elliptic annulus (inner ellipse with half-axes 2000 and 1000 mm, outer 3250 and
// 2750 mm) in the first quadrant, from z = -300 to z = 300 mm.
#pragma once

#include <string>
#include <vector>

namespace verification {

// `refinement`: half-sides of cubes about D (2000, 0, 300) along which the faces
// there are split, so that a mesher keeping the surface's facets grades towards D.
// false when the file cannot be written.
bool write_le10_step(const std::string& path, const std::vector<double>& refinement);

}  // namespace verification
