// The results of a free-vibration run:
//
// file_name::eigen_results, the eigenfrequencies: a title line, the count of frequencies, then
//   one line per mode "mode frequency" (cycles per unit time), modes from 1.
// file_name::mode_shapes_binary, the mode shapes: one record per mode without file header or padding,
//   all little-endian: the mode number (int32), its frequency (double), then n x,
//   n y and n z values of the shape (doubles, node 1 first in each run).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/format_error.h"

// ---- file_name::eigen_results ----

struct EigenfrequencyFile {
    std::string title;
    std::vector<double> frequencies;  // mode m at index m-1
};

ReadResult<EigenfrequencyFile> read_eigenfrequency_file(FILE* file, const std::string& name);
ReadResult<EigenfrequencyFile> read_eigenfrequency_file(const std::string& path);
std::string eigenfrequency_file_text(const EigenfrequencyFile& value);
bool write_eigenfrequency_file(const std::string& path, const EigenfrequencyFile& value);

// ---- file_name::mode_shapes_binary ----

struct ModeShape {
    std::int32_t mode = 0;
    double frequency = 0.0;
    std::vector<double> x, y, z;  // node i at index i-1
};

ReadResult<std::vector<ModeShape>> read_mode_shape_file(FILE* file, const std::string& name, long node_count);
ReadResult<std::vector<ModeShape>> read_mode_shape_file(const std::string& path, long node_count);
std::string mode_shape_file_bytes(const std::vector<ModeShape>& shapes);
bool write_mode_shape_file(const std::string& path, const std::vector<ModeShape>& shapes);
