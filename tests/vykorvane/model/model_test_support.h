// Small builders of the settings files for the model tests.
#pragma once

#include "vykorvane/model/dimension_file.h"

#include <string>

// A "vyk.dyn" with the language word and a limits block of every key set to
// `value`, with `extra` lines placed inside the limits block after the keys.
std::string dimension_file_text(const char* language, long value, const std::string& extra = "");

// Writes a "vyk.dyn" with small limits (each 1000, MAXK/MAXE/MAXKOI as given), reads
// it and allocates the model, so a test can load structures. The log is open.
void set_up_small_model(long maxk = 1000, long maxe = 1000, long maxkoi = 1000);

// Loads `text` as "vyki1.txt" through the protocol of every caller of
// read_structure_file (open, clear the loaded flag, read, close); returns its result.
int load_structure(const std::string& text);
