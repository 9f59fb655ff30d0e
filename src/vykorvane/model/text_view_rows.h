// The rows in which the read-only text views show a file: one row per line, a line
// longer than 255 characters continued in the next row.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

constexpr std::size_t text_view_row_length = 255;

// Reads `file` from its start to its end (the caller closes it). Each row holds at
// most 255 characters, without its line end; an empty line gives an empty row and
// a last line without a line end is a row all the same.
std::vector<std::string> read_text_view_rows(std::FILE* file);
