// The bad-element file of the mesh check: one line per marked element in element
// order, each holding the element number, its type and the node numbers the type
// writes, every number followed by one blank, then a line break.
#pragma once

#include <cstdint>
#include <string>

// Appends the element's line, which names all the nodes of its type
// (element_node_count); false, with nothing appended, for a number that is no type.
bool append_bad_element_line(std::string& text, std::int32_t number, std::int32_t type, const std::int32_t* nodes);

// Writes the file whole through a temporary file beside it: false when it could
// not be written (the file at `path` is then as it was).
bool write_bad_elements_file(const std::string& path, const std::string& text);
