// The two drawing passes of the topology view over element densities (one per
// element, indexed from 1 by element number): tetrahedra (types 16, 17), hexahedra
// (types 1, 10) and type-21 elements (nodes 1 to 4 and 9 to 12 as corners); other
// types are not drawn. Both draw at the drawn coordinates into the current GL
// context. This system holds no densities (there is no topology optimiser), so the
// main view never calls them: it returns to the unoptimised model instead
// (topology_view.h).
#pragma once

#include "vykorvane/post/topology_view.h"

#include <vector>

// The filled elements of `limits` (topology_fill_band) as triangles in their band
// colour; the caller sets shading and lighting. Returns 0.
int draw_topology_elements(const std::vector<double>& density, const TopologyLimits& limits);

// The outlined elements of `limits`: tetrahedra as their four triangles, the others as
// their six quadrilaterals, in the caller's colour and line mode. Returns 0.
int draw_topology_outlines(const std::vector<double>& density, const TopologyLimits& limits);

// Both passes as the optimised view draws them with the panel's limits: the elements
// flat and unlit; over them, for solid models with the mesh overlay on or both models
// shown, the outlines in the hidden-line colour and width with the depth test on.
void draw_topology_view(const std::vector<double>& density);
