// How long the NETGEN add-on lets nglib mesh a model before it stops it. NETGEN 6.2
// meshes some surfaces on without end (CAD parts of ten thousand facets and more, at
// any element size), so the add-on needs a limit; one figure for every model had a
// user wait ten minutes on a part it could not mesh, and would cut a large one it
// could. The limit follows what nglib has to do: the STL's facets for the surface,
// and the tetrahedra the element size makes of the enclosed volume. The add-on and the
// free meshing panel, which states the figure, both take it from here.
#pragma once

#include <optional>
#include <string>

// What the limit is reckoned from: the facets of the STL and the volume they enclose
// (never more than their bounding box holds, so an open surface counts no more).
struct NetgenModelSize {
    long triangles = 0;
    double volume = 0;
};

// The facts of the STL file at `path`; none when it cannot be read as an STL.
std::optional<NetgenModelSize> read_netgen_model_size(const std::string& path);

// The least and the most seconds of the reckoned limit: the least outlasts the start
// of nglib on a loaded machine, the most is an hour.
constexpr unsigned netgen_least_time_limit = 60;
constexpr unsigned netgen_most_time_limit = 3600;

// The seconds nglib may take on `model` at the maximum element size `maxh`: ten times
// what nglib took on this suite's parts (0.5 s, 1 s per 20,000 facets, 1 s per 8,000
// regular tetrahedra of edge maxh that fit into the volume: nglib makes a third to
// a half as many, about 5,000 a second), rounded up to 10 s, between the least and
// the most. A size that is no number above 0 gives the most.
unsigned netgen_default_time_limit(const NetgenModelSize& model, double maxh);

// The seconds the add-on allows for `model` (read from the STL it meshes) and `maxh`:
// the value of VYK_NETGEN_TIME_LIMIT where it is set (0 for none), otherwise the
// default of the model (the least without one: an STL that cannot be read stops
// nglib at once).
unsigned netgen_time_limit(const std::optional<NetgenModelSize>& model, double maxh);
