// Reads the bulk data of a NASTRAN file in small field (8 columns), large field
// (16 columns, names ending in "*") and free field (commas), cards of one kind
// mixed as the file likes. Reals may leave out the "E" of their exponent ("7.-3"
// is 0.007). Without "BEGIN BULK" the whole file is bulk data; "ENDDATA" ends it.
#pragma once

#include "vykg/foreign_model.h"

#include <string>
#include <string_view>

namespace vykg {

// A NASTRAN real or integer field: "7.-3", "1.5+2", "-2.D-1", "3", " 4.0 ". False
// for an empty field or text that is no number.
bool parse_nastran_real(std::string_view field, double& value);

void read_nastran_text(std::string_view text, ForeignModel& model);

// False when the file cannot be read. `model.ended` tells whether "ENDDATA" was met.
bool read_nastran_file(const std::string& path, ForeignModel& model);

}  // namespace vykg
