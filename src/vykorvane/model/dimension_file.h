// The dimension file "vyk.dyn" of the working directory: the twenty limits that
// size every model array, and the language of the user interface.
#pragma once

#include <cstdint>

struct DimensionLimits {
    std::int32_t MAXK = -1;           // nodes
    std::int32_t MAXE = -1;           // elements
    std::int32_t MAXKOI = -1;         // connectivity entries
    std::int32_t MAXGP = -1;          // Gauss points
    std::int32_t MAXXEPTHE = -1;      // temperature pairs of the material page
    std::int32_t MAXXEPMAT = -1;      // a record array that nothing reads
    std::int32_t MAXMAPAR = -1;       // material parameters
    std::int32_t MAXMAT = -1;         // database materials
    std::int32_t MAXNEG = -1;         // material sets and assignment rows
    std::int32_t MAXSTRUGEOELE = -1;  // structure-creation rows
    std::int32_t MAXMMREG = -1;       // mapped-mesher rules
    std::int32_t MAXLASTF = -1;       // load cases
    std::int32_t MAXSTLK = -1;        // STL records
    std::int32_t MAXSTAT = -1;        // histogram classes
    std::int32_t MAXFREQ = -1;        // eigenfrequencies
    std::int32_t MAXOTE = -1;         // surface faces
    std::int32_t MAXPRT = -1;         // an integer array that nothing reads
    std::int32_t MAXNFG = -1;         // shown and edited only
    std::int32_t MAXRBD = -1;         // shown and edited only
    std::int32_t MAXPR = -1;          // shown and edited only
};

// The limits as last read from "vyk.dyn" (what the options dialog shows).
extern DimensionLimits g_dimension_limits;

// One key of the limits block: its name, where it is kept, whether it must be
// above 0, and the code with which an overflow names it (0: none).
struct DimensionKey {
    const char* name;
    std::int32_t DimensionLimits::*member;
    bool required;
    unsigned overflow_code;
};

// The twenty keys in the order in which the options dialog writes them.
const DimensionKey* dimension_keys(int& count);

// Opens "vyko.log" emptied and reads the language: 0, 3000, 3010 or 3020.
int open_log_and_read_language();

// Reads the twenty limits: 0, 3010 or 3020.
int read_dimension_file();

// Rewrites the language word in place: 0, or 1 when the file cannot be rewritten.
int write_language_setting();

// Rewrites the limits block with `limits`, keeping every line before it: 0, or 1
// when the file cannot be rewritten or has no limits block.
int write_dimension_limits(const DimensionLimits& limits);
