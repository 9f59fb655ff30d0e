// STL surfaces for the mesher tests, written as ASCII STL, and their binary form.
#pragma once

#include <string>

// A box [0, a] x [0, b] x [0, c] of twelve facets with outward normals.
std::string box_stl(double a, double b, double c);

// The same box with its top face missing: an open surface no mesher can fill.
std::string open_box_stl(double a, double b, double c);

// The facets of an ASCII STL as a binary STL (empty when the text is no STL).
std::string binary_stl(const std::string& text);
