// The two drawing passes of the topology view over element densities (one per
// element, indexed from 1 by element number): tetrahedra (types 16, 17), hexahedra
// (types 1, 10) and type-21 elements (nodes 1 to 4 and 9 to 12 as corners); other
// types are not drawn. Both draw at the drawn coordinates into the current GL
// context; the caller sets shading, lighting and polygon mode. This system holds no
// densities (there is no topology optimiser), so the main view never calls them: it
// returns to the unoptimised model instead (topology_view.h).
#pragma once

#include <vector>

// Elements whose density reaches `lower` as triangles: in band colour 1 from `upper`
// on, else in band colour 6. Returns 0.
int draw_topology_elements(const std::vector<double>& density, double lower, double upper);

// The outlines of the elements whose density reaches `lower`, of every element with
// `plot_all`: tetrahedra as their four triangles, the others as their six
// quadrilaterals, in the caller's colour and line mode. Returns 0.
int draw_topology_outlines(const std::vector<double>& density, double lower, bool plot_all);
