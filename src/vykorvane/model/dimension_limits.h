// The dimension file "vyk.dyn" of the working directory: the twenty limits that
// size every model array, and the language of the user interface. The file itself
// is read and written by the formats library; this side keeps the program's state.
#pragma once

#include "formats/dimension_file.h"
#include "platform/input_file.h"

#include <cstdint>

// The limits as last read from "vyk.dyn" (what the options dialog shows).
extern DimensionLimits g_dimension_limits;

// Opens "vyko.log" emptied and reads the language: 0, 3000, 3010 or 3020.
int open_log_and_read_language();

// Reads the twenty limits: 0, 3010 or 3020.
int read_dimension_file();

// Rewrites the language word in place: 0, or 1 when the file cannot be rewritten.
int write_language_setting();

// Rewrites the limits block with `limits`, keeping every line before it: 0, 1 when
// the file cannot be read or rewritten, 2 when it has no "COMMON START" line (it is
// then left as it is).
int write_dimension_limits(const DimensionLimits& limits);

// The largest structure file the model arrays can take: the nodes, elements and
// material sets of the limits they were allocated with.
platform::InputBound structure_input_bound();
